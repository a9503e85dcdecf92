// SPDX-License-Identifier: MIT
// translateNumbers, in its AVX2 lanes and as a plain loop, against a loop of
// translateNumber: on the fuzz corpus and on a generated corpus.
#include <fraclit/number.hpp>

#include "generated_literals.hpp"
#include "kernels/continued_fraction.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "reader/reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {

std::ostream& operator<<(std::ostream& out, NumberStatus status);
std::ostream& operator<<(std::ostream& out, const Fraction& fraction);

namespace {

// Each way of the batch against the loop, on the same texts.
void expectSameAsLoop(const std::vector<std::string>& texts) {
    initNumber();
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<Fraction> loopResults(views.size());
    std::vector<NumberStatus> loopStatuses(views.size());
    std::size_t loopOk = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        loopResults[i] = translateNumber(views[i], loopStatuses[i]);
        loopOk += loopStatuses[i] == NumberStatus::ok ? 1 : 0;
    }
    using Batch =
        std::size_t (*)(const std::string_view*, std::size_t, Fraction*, NumberStatus*) noexcept;
    std::vector<Batch> batches = {translateNumbers, detail::translateNumbersOneByOne};
    if (detail::hasAvx2Lanes()) {
        batches.push_back(detail::translateNumbersInLanes);
    }
    for (const Batch batch : batches) {
        std::vector<Fraction> results(views.size(), Fraction{-1, 1});
        std::vector<NumberStatus> statuses(views.size(), NumberStatus::noMemory);
        EXPECT_EQ(batch(views.data(), views.size(), results.data(), statuses.data()), loopOk);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (statuses[i] != loopStatuses[i] || results[i] != loopResults[i]) {
                if (wrong++ < 5) {
                    ADD_FAILURE() << '"' << texts[i] << "\": " << statuses[i] << ' ' << results[i]
                                  << " against " << loopStatuses[i] << ' ' << loopResults[i];
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(TranslateNumbers, MatchesTheLoopOnTheFuzzCorpus) {
    const std::vector<std::string> corpus = fuzzCorpus();
    ASSERT_GT(corpus.size(), 50u);
    expectSameAsLoop(corpus);
}

TEST(TranslateNumbers, MatchesTheLoopOnAGeneratedCorpus) {
    expectSameAsLoop(generatedCorpus(20261223, 200000));
}

// The edges of each kind of a block: integers near 2^53, 2^63 and 2^64 (the
// double's rounding, -2^63 alone fitting), trailing zeros, exponents at and
// past 19 either way, zeros with signs and exponents, shortcut quotients and
// expansions, mantissas past the exact quotient, and texts that are no
// literal; every length of a plain integer, signed or not.
TEST(TranslateNumbers, MatchesTheLoopAtTheEdgesOfEachKind) {
    std::vector<std::string> texts = {
        "9007199254740992",
        "9007199254740993",
        "9007199254740995",
        "-9007199254740993",
        "900719925474099300",
        "90071992547409930e1",
        "9223372036854775807",
        "-9223372036854775808",
        "9223372036854775808",
        "-9223372036854775809",
        "-9223372036854776832",
        "-9223372036854776833",
        "18446744073709551615",
        "18446744073709551616",
        "12300000000000000000",
        "123e17",
        "123e16",
        "-123e16",
        "1e19",
        "1e20",
        "1e-19",
        "1e-20",
        "5e-19",
        "0",
        "-0",
        "0e-5",
        "-0e5",
        "0.000",
        "-.0e-30",
        "007",
        "-007",
        "1.5",
        "-2.25e3",
        "0.1",
        "0.3333333333",
        "3.14159265358979",
        "1e-22",
        "1e-23",
        "12345678901234567.5",
        "0.12345678901234567",
        "1234567890.123456789",
        "-",
        "--1",
        "1-",
        "1e",
        "",
        " ",
        "1 2",
        "+5",
        " 5 ",
        "5\n",
        "1.2.3",
        "e5",
        ".5",
        "5.",
        "99999999999999999999",
        "1234567890123456789012345",
        "0.1234567890123456789012",
    };
    std::string digits = "9876543210123456789012";
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        texts.push_back(digits.substr(0, length));
        texts.push_back("-" + digits.substr(0, length));
        texts.push_back(digits.substr(0, length) + "0");
    }
    expectSameAsLoop(texts);
}

// Quotients S / 10^k, each way of their shortcut: digits with twos, fives or
// neither in common with 10^k (powers of 2 and of 5, and their multiples by
// 3), near the product of the shortcut's bound, with 1 to 22 decimals (past
// 19 the shortcut never holds), signed, with an exponent or none.
TEST(TranslateNumbers, MatchesTheLoopOnQuotients) {
    std::vector<std::string> digits = {"1",
                                       "3",
                                       "7",
                                       "9",
                                       "11",
                                       "99",
                                       "99499",
                                       "99500",
                                       "99501",
                                       "9949999",
                                       "9950000",
                                       "123456789",
                                       "9007199254740991"};
    for (uint64_t two = 2, five = 5; two < (uint64_t{1} << 53); two *= 2) {
        digits.push_back(std::to_string(two));
        digits.push_back(std::to_string(3 * two));
        if (five < (uint64_t{1} << 51)) {
            digits.push_back(std::to_string(five));
            digits.push_back(std::to_string(3 * five));
            five *= 5;
        }
    }
    std::vector<std::string> texts;
    for (const std::string& value : digits) {
        for (std::size_t decimals = 1; decimals <= 22; ++decimals) {
            const std::string padded = value.size() > decimals
                                           ? value
                                           : std::string(decimals - value.size() + 1, '0') + value;
            const std::string text = padded.substr(0, padded.size() - decimals) + "." +
                                     padded.substr(padded.size() - decimals);
            texts.insert(texts.end(), {text, "-" + text, text + "e3", "-" + text + "e-4"});
        }
    }
    expectSameAsLoop(texts);
}

// Mantissas of more than 19 significant digits, whose double the batch takes
// from the two ends of their first 19 digits: exactly halfway between two
// doubles but for a last digit either way, and random ones of 20 to 40
// digits with the point anywhere and an exponent or none.
TEST(TranslateNumbers, MatchesTheLoopOnLongMantissas) {
    std::vector<std::string> texts = {
        "9007199254740993.0000000000000000001",
        "9007199254740992.9999999999999999999",
        "9007199254740993.00000000000000000000",
        "-9007199254740993.0000000000000000001",
        "0.10000000000000000555111512312578270211815834045410156250001",
        "0.1000000000000000055511151231257827021181583404541015624999",
        "99999999999999999999",
        "9999999999999999999.5",
        "1.00000000000000000001",
        "0.99999999999999999999e-300",
        "1.00000000000000000001e308",
        "123456789012345678901e-330",
    };
    std::mt19937_64 random(20270104);
    for (int n = 0; n < 20000; ++n) {
        const auto count = static_cast<std::size_t>(20 + random() % 21);
        std::string digits;
        for (std::size_t k = 0; k < count; ++k) {
            digits.push_back(static_cast<char>('0' + random() % 10));
        }
        digits[0] = static_cast<char>('1' + random() % 9);
        const std::size_t point = random() % (count + 1);
        std::string text =
            (random() % 3 == 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        if (random() % 2 == 0) {
            text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        }
        texts.push_back(text);
    }
    expectSameAsLoop(texts);
}

// Digits of every length to 16 with the separator at every place (before
// the first digit, after the last, which is no literal), signed or not, with
// zeros at either end; with a full stop through translateNumbers, and with
// a comma through the batch under rules, each against its text one by one.
TEST(TranslateNumbers, PlainDecimalsWithTheirPointAnywhere) {
    std::vector<std::string> texts;
    for (const std::string digits : {"9876543210123456", "1000000000000000", "0000000000000001",
                                     "5050505050505050", "0000000000000000", "9999999999999999"}) {
        for (std::size_t length = 1; length <= digits.size(); ++length) {
            for (std::size_t point = 0; point <= length; ++point) {
                const std::string text =
                    digits.substr(0, point) + "." + digits.substr(point, length - point);
                texts.push_back(text);
                texts.push_back("-" + text);
            }
        }
    }
    texts.insert(texts.end(), {".", "-.", "..5", "5..", ".5.", "1.2.3", "-5.", "--.5", "+.5"});
    expectSameAsLoop(texts);
    std::vector<std::string> commas = texts;
    for (std::string& text : commas) {
        std::replace(text.begin(), text.end(), '.', ',');
    }
    commas.insert(commas.end(), {"1.5", "-0.25", "12.5,5"});
    const detail::ReadRules rules{Syntax::strict, ','};
    const std::vector<std::string_view> views(commas.begin(), commas.end());
    std::vector<Fraction> results(views.size());
    std::vector<NumberStatus> statuses(views.size());
    detail::continuedFractionOfEach(views.data(), views.size(), rules, results.data(),
                                    statuses.data());
    for (std::size_t i = 0; i < views.size(); ++i) {
        Fraction expected{0, 0};
        const NumberStatus status = detail::continuedFractionOfText(views[i], rules, expected);
        EXPECT_EQ(statuses[i], status) << commas[i];
        const Fraction wanted = status == NumberStatus::ok ? expected : Fraction{0, 0};
        EXPECT_EQ(results[i], wanted) << commas[i];
    }
}

// Counts that leave a partial block and a partial group of four, and none.
TEST(TranslateNumbers, EveryCountUpToTwoBlocks) {
    const std::vector<std::string> texts = generatedCorpus(7, 130);
    for (std::size_t count = 0; count <= texts.size(); ++count) {
        expectSameAsLoop(
            std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(count)));
    }
    EXPECT_EQ(translateNumbers(nullptr, 0, nullptr, nullptr), 0u);
}

} // namespace
} // namespace fraclit
