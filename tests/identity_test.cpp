// SPDX-License-Identifier: MIT
// Every fast path against the general one it stands for, on the fuzz corpus
// and on generated literals (a sample of IDENTITY_GENERATED of them; the
// bench workflow builds these tests again for the whole million, once per
// clone the processor has): the small-quotient shortcut and the
// other mantissa paths against from_chars and the expansion, translateExact
// on one word against the wide accumulator, and the reducing batch against
// reduceFraction.
#include <fraclit/number.hpp>

#include "arithmetic/magnitude.hpp"
#include "generated_literals.hpp"
#include "kernels/continued_fraction.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fraclit {

namespace {

// How many generated literals the identities run on, beside the fuzz corpus:
// the first of the same sequence whatever the count, so a sample is a prefix
// of the million.
#ifndef FRACLIT_IDENTITY_GENERATED
#define FRACLIT_IDENTITY_GENERATED 100'000
#endif
constexpr int IDENTITY_GENERATED = FRACLIT_IDENTITY_GENERATED;

// 10^k for k up to 19, the bound of a k-digit number.
constexpr uint64_t POWERS_OF_TEN_19[] = {1,
                                         10,
                                         100,
                                         1'000,
                                         10'000,
                                         100'000,
                                         1'000'000,
                                         10'000'000,
                                         100'000'000,
                                         1'000'000'000,
                                         10'000'000'000,
                                         100'000'000'000,
                                         1'000'000'000'000,
                                         10'000'000'000'000,
                                         100'000'000'000'000,
                                         1'000'000'000'000'000,
                                         10'000'000'000'000'000,
                                         100'000'000'000'000'000,
                                         1'000'000'000'000'000'000,
                                         10'000'000'000'000'000'000u};

// A fraction, and a status with it, for the failure messages.
std::string shown(const Fraction& fraction) {
    return std::to_string(fraction.numerator) + '/' + std::to_string(fraction.denominator);
}

std::string shown(NumberStatus status, const Fraction& fraction) {
    return std::string(statusName(status)) + ' ' + shown(fraction);
}

const std::vector<std::string>& identityTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all = fuzzCorpus();
        const std::vector<std::string> generated = generatedCorpus(20261224, IDENTITY_GENERATED);
        all.insert(all.end(), generated.begin(), generated.end());
        return all;
    }();
    return texts;
}

using Stage = NumberStatus (*)(const detail::Literal&, Fraction&);

// `fast` and `general` on every admitted text: the same status, and the same
// fraction where it is ok. Gives how many texts were admitted.
std::size_t expectSameStage(Stage fast, Stage general) {
    initNumber();
    std::size_t admitted = 0;
    std::size_t wrong = 0;
    for (const std::string& text : identityTexts()) {
        detail::Literal literal{};
        if (detail::admitLiteral(std::string_view(text), literal) != NumberStatus::ok) {
            continue;
        }
        ++admitted;
        Fraction fastResult{-1, 1};
        Fraction generalResult{-1, 1};
        const NumberStatus fastStatus = fast(literal, fastResult);
        const NumberStatus generalStatus = general(literal, generalResult);
        if (fastStatus != generalStatus ||
            (generalStatus == NumberStatus::ok && fastResult != generalResult)) {
            if (wrong++ < 5) {
                ADD_FAILURE() << '"' << text << "\": " << shown(fastStatus, fastResult)
                              << " against " << shown(generalStatus, generalResult);
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    return admitted;
}

TEST(Identity, MantissaConvergentMatchesFromCharsAndTheExpansion) {
    EXPECT_GT(expectSameStage(detail::mantissaConvergent, detail::mantissaConvergentByFromChars),
              identityTexts().size() / 2);
}

TEST(Identity, ExactOnOneWordMatchesTheWideAccumulator) {
    EXPECT_GT(expectSameStage(detail::exactValueOf, detail::exactFractionWide),
              identityTexts().size() / 2);
}

// Eisel and Lemire's double of ±digits x 10^power against from_chars of the
// same digits, bit for bit, wherever it decides: random digits of every
// length at every power a double reaches, and the edges (halfway between
// two doubles, either side of 2^53 and of 10^19, the largest double and the
// smallest normal one). Where it declines, from_chars reads the text.
TEST(Identity, EiselLemireMatchesFromChars) {
    std::size_t decided = 0;
    std::size_t wrong = 0;
    const auto check = [&](uint64_t digits, int64_t power, bool negative) {
        double fast = 0.0;
        if (!detail::eiselLemire(digits, power, negative, fast)) {
            return;
        }
        ++decided;
        const std::string text =
            (negative ? "-" : "") + std::to_string(digits) + 'e' + std::to_string(power);
        double general = 0.0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), general);
        const bool same = error == std::errc{} && stop == text.data() + text.size() &&
                          std::bit_cast<uint64_t>(fast) == std::bit_cast<uint64_t>(general);
        if (!same && wrong++ < 5) {
            ADD_FAILURE() << text << ": " << fast << " against " << general;
        }
    };
    const uint64_t edges[][2] = {
        {9007199254740993, 0},
        {9007199254740995, 0},
        {9007199254740993, 1},
        {9007199254740992, 1},
        {9999999999999999999u, 0},
        {9999999999999999999u, 288},
        {17976931348623157, 292},
        {17976931348623159, 292},
        {22250738585072014, 324},
        {22250738585072011, 324},
        {1, 308},
        {1, 309},
        {4940656458412465, 339},
        {7, 0},
        {123456789012345678, 5},
        {5, 22},
        {25, 23},
        {1125899906842624125, 350},
    };
    for (const auto& edge : edges) {
        // Each at its power, and negative at the power negated.
        check(edge[0], static_cast<int64_t>(edge[1]), false);
        check(edge[0], -static_cast<int64_t>(edge[1]), true);
    }
    std::mt19937_64 random(20270104);
    for (int round = 0; round < 400000; ++round) {
        const int length = 1 + static_cast<int>(random() % 19);
        uint64_t digits = random() % POWERS_OF_TEN_19[static_cast<std::size_t>(length)];
        digits += digits == 0 ? 1 : 0;
        const int64_t power = static_cast<int64_t>(random() % 700) - 360;
        check(digits, power, (random() & 1) != 0);
    }
    if (decided == 0) {
        GTEST_SKIP() << "this build reads every such mantissa by from_chars (no fast_float)";
    }
    EXPECT_EQ(wrong, 0u) << decided << " decided";
}

// Each method from the text, which takes the short reading first, against
// the same method on the whole Literal, under every syntax and separator;
// with texts whose first way leaves the short reading (a mantissa that
// overflows, an exponent out of range, 20 significant digits).
using FromText = NumberStatus (*)(std::string_view, detail::ReadRules, Fraction&);

struct MethodPair {
    const char* name;
    FromText fromText;
    Stage onLiteral;
};

TEST(Identity, ShortReadingMatchesTheLiteral) {
    initNumber();
    std::vector<std::string> texts = identityTexts();
    const char* const fallbacks[] = {"99999999999999999999",
                                     "9999999999999999999",
                                     "18446744073709551616",
                                     "9223372036854775808",
                                     "-9223372036854775808",
                                     "1e19",
                                     "9.999999999e18",
                                     "0.1e400",
                                     "1e-400",
                                     "123.456e300",
                                     "1.5e-320",
                                     "0.0000000001e-300",
                                     "12345678901234567890e-5",
                                     "0e999999",
                                     "-0.0e-7",
                                     "3.14159265358979e17",
                                     "1e-63",
                                     "5e-64"};
    texts.insert(texts.end(), std::begin(fallbacks), std::end(fallbacks));
    const detail::ReadRules rules[] = {
        {Syntax::strict, '.'}, {Syntax::strict, ','}, {Syntax::python, '.'}, {Syntax::python, ','}};
    const MethodPair methods[] = {
        {"continued fraction", detail::continuedFractionOfText, detail::continuedFractionOf},
        {"exact", detail::exactValueOfText, detail::exactValueOf}};
    for (const MethodPair& method : methods) {
        std::size_t wrong = 0;
        for (const detail::ReadRules rule : rules) {
            for (const std::string& text : texts) {
                Fraction fromText{-1, 1};
                const NumberStatus textStatus = method.fromText(text, rule, fromText);
                detail::Literal literal{};
                Fraction whole{-2, 1};
                NumberStatus wholeStatus = detail::admitLiteral(text, rule, literal);
                if (wholeStatus == NumberStatus::ok) {
                    wholeStatus = method.onLiteral(literal, whole);
                }
                if ((textStatus != wholeStatus ||
                     (wholeStatus == NumberStatus::ok && fromText != whole)) &&
                    wrong++ < 5) {
                    ADD_FAILURE() << method.name << " \"" << text << "\" separator "
                                  << rule.separator << ": " << shown(textStatus, fromText)
                                  << " against " << shown(wholeStatus, whole);
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << method.name;
    }
}

// The shortcut's lowest terms, found by dividing out twos and fives without a
// branch, against the greatest common divisor, on digits made of powers of
// two and of five (up to 5^27, the most below 10^19) times small odd
// factors, at every count of decimals it takes.
TEST(Identity, ShortcutReducesAsTheGreatestCommonDivisor) {
    std::vector<uint64_t> digits;
    for (const uint64_t odd : {uint64_t{1}, uint64_t{3}, uint64_t{7}, uint64_t{9}, uint64_t{13},
                               uint64_t{999'999'999}}) {
        for (uint64_t power = 1; power <= UINT64_MAX / 5 / odd; power *= 5) {
            digits.push_back(odd * power);
        }
        for (uint64_t power = 1; power <= UINT64_MAX / 2 / odd; power *= 2) {
            digits.push_back(odd * power);
        }
    }
    std::size_t wrong = 0;
    for (const uint64_t value : digits) {
        if (value % 10 == 0 || value >= detail::POWERS_OF_TEN[19]) {
            continue; // the shortcut takes digits without trailing zeros
        }
        for (int64_t decimals = 0; decimals <= 19; ++decimals) {
            const uint64_t power = detail::POWERS_OF_TEN[static_cast<std::size_t>(decimals)];
            const uint64_t common = std::gcd(value, power);
            const uint64_t p = value / common;
            const uint64_t q = power / common;
            uint64_t product = 0;
            const bool small =
                !__builtin_mul_overflow(p, q, &product) && product < detail::SHORTCUT_BOUND;
            int64_t numerator = 0;
            uint64_t denominator = 0;
            const bool taken =
                detail::shortcutFraction(value, decimals, true, &numerator, &denominator);
            if ((taken != small ||
                 (taken && (numerator != -static_cast<int64_t>(p) || denominator != q))) &&
                wrong++ < 5) {
                ADD_FAILURE() << value << " / 10^" << decimals << ": " << taken << ' ' << numerator
                              << '/' << denominator << " against " << small << " -" << p << '/'
                              << q;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// The reducing batch on pairs sharing every count of twos and fives a word
// can hold, against reduceFraction.
TEST(Identity, ReducingBatchTakesEveryCommonFive) {
    std::vector<Fraction> fractions;
    // 3 x 5^a over 7 x 5^b, and twice the one over eight times the other:
    // nothing else in common, as in a translation.
    for (uint64_t top = 3; top <= UINT64_MAX / 10; top *= 5) {
        for (uint64_t bottom = 7; bottom <= UINT64_MAX / 40; bottom *= 5) {
            fractions.push_back({-static_cast<int64_t>(top), bottom});
            fractions.push_back({static_cast<int64_t>(top * 2), bottom * 8});
        }
    }
    std::vector<Fraction> reduced = fractions;
    detail::reduceTranslations(reduced.data(), reduced.size());
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        EXPECT_EQ(reduced[i], reduceFraction(fractions[i]))
            << fractions[i].numerator << '/' << fractions[i].denominator;
    }
}

// The batch's AVX2 lanes (or, without them, the clone FRACLIT_ISA chose)
// against translateNumber one by one.
TEST(Identity, BatchInLanesMatchesOneByOne) {
    initNumber();
    const std::vector<std::string>& texts = identityTexts();
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<Fraction> lanes(views.size(), Fraction{-1, 1});
    std::vector<Fraction> single(views.size(), Fraction{-2, 1});
    std::vector<NumberStatus> laneStatuses(views.size(), NumberStatus::outOfMemory);
    std::vector<NumberStatus> singleStatuses(views.size(), NumberStatus::outOfMemory);
    EXPECT_EQ(detail::translateNumbersInLanes(views.data(), views.size(), lanes.data(),
                                              laneStatuses.data()),
              detail::translateNumbersOneByOne(views.data(), views.size(), single.data(),
                                               singleStatuses.data()));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if ((lanes[i] != single[i] || laneStatuses[i] != singleStatuses[i]) && wrong++ < 5) {
            ADD_FAILURE() << '"' << texts[i] << "\": " << shown(laneStatuses[i], lanes[i])
                          << " against " << shown(singleStatuses[i], single[i]);
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// The reducing batch on every translation of the texts, failures included,
// against reduceFraction one by one.
TEST(Identity, ReducingBatchMatchesReduceFraction) {
    initNumber();
    const std::vector<std::string>& texts = identityTexts();
    std::vector<Fraction> fractions;
    fractions.reserve(texts.size());
    for (const std::string& text : texts) {
        NumberStatus status{};
        fractions.push_back(translateNumber(std::string_view(text), status));
    }
    std::vector<Fraction> reduced = fractions;
    detail::reduceTranslations(reduced.data(), reduced.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        if (reduced[i] != reduceFraction(fractions[i]) && wrong++ < 5) {
            ADD_FAILURE() << '"' << texts[i] << "\": " << shown(reduced[i]) << " against "
                          << shown(reduceFraction(fractions[i]));
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// Its edges: zero over anything, a failure's {0, 0}, INT64_MIN, and a common
// factor other than 2 and 5, found by gcd only past 2^53.
TEST(Identity, ReducingBatchEdges) {
    const int64_t big = int64_t{3} << 55;
    std::vector<Fraction> fractions = {
        {0, 5}, {0, 0}, {-10, 4}, {250, 1000}, {INT64_MIN, uint64_t{1} << 63}, {big, 9}, {-big, 9}};
    const std::vector<Fraction> expected = {
        {0, 1}, {0, 0}, {-5, 2}, {1, 4}, {-1, 1}, {int64_t{1} << 55, 3}, {-(int64_t{1} << 55), 3}};
    detail::reduceTranslations(fractions.data(), fractions.size());
    EXPECT_EQ(fractions, expected);
}

} // namespace
} // namespace fraclit
