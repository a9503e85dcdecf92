// SPDX-License-Identifier: MIT
// gridFraction against a reference of its own: the literal's digits as a
// decimal string multiplied by D by hand, the point moved, the cut-off digits
// read against a half.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include "methods/bounded.hpp"
#include "methods/number_internal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fraclit {
namespace {

// Wide holds products of a digit and a 64-bit factor with their carry, and scaled values up to
// 2^128 - 1. The __extension__ keyword keeps pedantic builds from warning about the non-standard
// 128-bit type.
__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t TWO_TO_32 = uint64_t{1} << 32;
constexpr uint64_t TWO_TO_63 = uint64_t{1} << 63;
// Each entry has no prime factor but 2 and 5, which tie() relies on: only then does half a step
// end as a decimal. 100 brings in the fives, and 2^63 makes the doubled denominator 2^64, one more
// than 64 bits hold.
const std::vector<uint64_t> DENOMINATORS = {2, 8, 16, 32, 64, 100, TWO_TO_32, TWO_TO_63};
const std::vector<Rounding> ROUNDINGS = {Rounding::halfEven, Rounding::halfUp, Rounding::down,
                                         Rounding::up, Rounding::towardZero};

// The fraction is 0/0 whenever the status isn't ok, in grid() and reference() alike, so two
// outcomes can be compared field by field, refusals included.
struct Outcome {
    NumberStatus status;
    Fraction fraction;
};

// Runs the code under test in its two steps: the text is admitted as a literal first, and only an
// admitted one goes to gridFraction. A refusal from either step ends up in the status.
Outcome grid(const std::string& text, uint64_t denominator, Rounding rounding, bool keep = false) {
    detail::Literal literal;
    NumberStatus status = detail::admitLiteral(std::string_view(text), literal);
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = detail::gridFraction(literal, denominator, rounding, keep, result);
    }
    // A failed call's result is replaced by 0/0, so the comparisons don't depend on what
    // gridFraction left in it.
    return {status, status == NumberStatus::ok ? result : Fraction{0, 0}};
}

// A decimal number as its digits (most significant first) and a sign.
struct Decimal {
    // The sign is kept apart from the digits, so the arithmetic works on the magnitude and the
    // sign matters again only in the directed roundings and the range check.
    bool negative = false;
    std::vector<int> digits; // the value's digits, `scale` of them after the point
    int64_t scale = 0;
};

// Long multiplication from the last digit up. The carry stays below the factor, so value fits Wide
// for any 64-bit factor. Leading zeros are kept and the result never gets shorter, so the caller's
// scale stays valid. {1, 2} times 16: 32 leaves 2 and carries 3, 19 leaves 9 and carries 1, giving
// {1, 9, 2}.
std::vector<int> times(const std::vector<int>& digits, uint64_t factor) {
    std::vector<int> product(digits.size(), 0);
    Wide carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const Wide value = static_cast<Wide>(digits[i]) * factor + carry;
        product[i] = static_cast<int>(value % 10);
        carry = value / 10;
    }
    // What is left of the carry can be many digits long, so it is written out in front digit by
    // digit.
    while (carry != 0) {
        product.insert(product.begin(), static_cast<int>(carry % 10));
        carry /= 10;
    }
    return product;
}

// The reference: round(|x| D) by `rounding`, over D, reduced unless kept.
Outcome reference(const Decimal& x, uint64_t denominator, Rounding rounding, bool keep) {
    // Multiplying by an integer doesn't move the point: the last x.scale digits of the product are
    // the ones to cut off.
    std::vector<int> scaled = times(x.digits, denominator);
    // |x| D = whole + cut / 10^scale.
    const int64_t wholeCount = static_cast<int64_t>(scaled.size()) - x.scale;
    Wide whole = 0;
    for (int64_t i = 0; i < wholeCount; ++i) {
        // Stops before whole * 10 + 9 could pass 2^128 - 1. Out of range is right even when the
        // fraction is to be reduced: the full value would be close to 2^128 or more, and dividing
        // it by a common factor below 2^64 still leaves more than 2^63.
        if (whole > (~Wide{0} - 9) / 10) {
            return {NumberStatus::outOfRange, {0, 0}};
        }
        whole = whole * 10 + static_cast<unsigned>(scaled[static_cast<std::size_t>(i)]);
    }
    // The cut-off digits against 5000...: -1, 0 or 1; and whether any is nonzero.
    int againstHalf = 0;
    bool rest = false;
    // The first digit that differs from 5, 0, 0, ... settles the comparison, and later ones only
    // matter for rest. For 0.15625 * 16 = 2.50000 no digit differs and it stays 0, a tie; for 0.01
    // * 16 = 0.16 the 1 is below 5 and gives -1.
    for (int64_t i = 0; i < x.scale; ++i) {
        const int64_t position = wholeCount + i;
        // A position before the first digit reads as 0, as for a value with fewer digits than its
        // scale.
        const int digit = position < 0 ? 0 : scaled[static_cast<std::size_t>(position)];
        const int half = i == 0 ? 5 : 0;
        rest = rest || digit != 0;
        if (againstHalf == 0 && digit != half) {
            againstHalf = digit < half ? -1 : 1;
        }
    }
    // Rounding is done on the magnitude: away means one step further from zero, whatever the sign.
    // So down moves away only for negative values and up only for positive ones, and both only if
    // something nonzero was cut off.
    bool away = false;
    switch (rounding) {
    case Rounding::halfEven:
        // With a scale of 0 nothing is cut off, yet againstHalf is still 0 and would look like a
        // tie; the test of x.scale keeps whole values as they are. In a real tie an odd whole
        // moves: 2.5 stays at 2 and 3.5 goes to 4.
        away = againstHalf > 0 || (againstHalf == 0 && x.scale > 0 && whole % 2 == 1);
        break;
    case Rounding::halfUp:
        // A tie moves away from zero for both signs, so -2.5 steps become -3 and not -2.
        away = againstHalf >= 0 && x.scale > 0;
        break;
    case Rounding::down:
        away = x.negative && rest;
        break;
    case Rounding::up:
        away = !x.negative && rest;
        break;
    case Rounding::towardZero:
        break;
    }
    Wide numerator = whole + (away ? 1 : 0);
    // Euclid's algorithm on the rounded numerator, since rounding can change the common factor.
    // For 0.75 over 16, 12 and 16 share 4 and give 3/4. A numerator of 0 skips the loop and leaves
    // common at the denominator, which gives 0/1.
    Wide common = denominator;
    for (Wide other = numerator; other != 0;) {
        const Wide next = common % other;
        common = other;
        other = next;
    }
    // A kept denominator divides nothing out, so the range check below sees the full count of
    // steps.
    if (keep) {
        common = 1;
    }
    numerator /= common;
    // The check comes after the division, because a count of steps far beyond 64 bits may still
    // reduce to a numerator that fits. Negative values reach one further, to 2^63, the magnitude
    // of INT64_MIN.
    const Wide limit = x.negative ? Wide{TWO_TO_63} : Wide{TWO_TO_63 - 1};
    if (numerator > limit) {
        return {NumberStatus::outOfRange, {0, 0}};
    }
    const auto magnitude = static_cast<uint64_t>(numerator);
    // The negation is done unsigned, since 2^63 has no positive int64_t to negate: 0 - 2^63 wraps
    // to 2^63, which converts to INT64_MIN.
    const int64_t signedNumerator =
        x.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return {NumberStatus::ok, {signedNumerator, static_cast<uint64_t>(denominator / common)}};
}

// Needs at least as many digits as the scale, or the point is never written. With exactly as many,
// "0." goes in front; with a scale of 0 no point appears, so the text never ends in one.
std::string textOf(const Decimal& x) {
    std::string text = x.negative ? "-" : "";
    const int64_t count = static_cast<int64_t>(x.digits.size());
    for (int64_t i = 0; i < count; ++i) {
        if (i == count - x.scale) {
            text += i == 0 ? "0." : ".";
        }
        text += static_cast<char>('0' + x.digits[static_cast<std::size_t>(i)]);
    }
    return text;
}

// (2j + 1) / (2D) exactly, for 2D = 2^a 5^b: j/D plus half a step.
Decimal tie(uint64_t j, uint64_t denominator, bool negative) {
    // Starts at 1 to count the 2 of 2D without computing 2D, which would overflow for 2^63.
    int twos = 1; // of 2D
    int fives = 0;
    uint64_t rest = denominator;
    // The denominator must not be 0, which would keep this loop going forever, and must come down
    // to 1 after both loops, or the digits below would not be the exact tie.
    for (; rest % 2 == 0; rest /= 2) {
        ++twos;
    }
    for (; rest % 5 == 0; rest /= 5) {
        ++fives;
    }
    // The smallest power of ten that 2D divides. Multiplying 2j + 1 by the missing twos and fives
    // puts it over 10^places: for j = 2 and D = 16, 2D is 2^5, so 5 * 5^5 = 15625 over 10^5, or
    // 0.15625.
    const int places = std::max(twos, fives);
    std::vector<int> digits = times({1}, 2 * j + 1);
    for (int i = twos; i < places; ++i) {
        digits = times(digits, 2);
    }
    for (int i = fives; i < places; ++i) {
        digits = times(digits, 5);
    }
    // Pads until at least one digit stands before the point: 15625 with five places becomes
    // 015625, which textOf writes as 0.15625.
    while (static_cast<int64_t>(digits.size()) <= places) {
        digits.insert(digits.begin(), 0);
    }
    return {negative, digits, places};
}

// Checks one value in all five roundings, reduced and kept. The text must spell the same number as
// x, since the reference reads only x and the tested code only the text.
void expectAgrees(const Decimal& x, const std::string& text, uint64_t denominator) {
    for (const Rounding rounding : ROUNDINGS) {
        for (const bool keep : {false, true}) {
            const Outcome expected = reference(x, denominator, rounding, keep);
            const Outcome actual = grid(text, denominator, rounding, keep);
            EXPECT_EQ(actual.status, expected.status)
                << text << " D=" << denominator << " rounding " << static_cast<int>(rounding);
            EXPECT_EQ(actual.fraction, expected.fraction)
                << text << " D=" << denominator << " rounding " << static_cast<int>(rounding)
                << " keep " << keep << ": " << actual.fraction.numerator << "/"
                << actual.fraction.denominator << " against " << expected.fraction.numerator << "/"
                << expected.fraction.denominator;
        }
    }
}

TEST(Grid, EveryTieAgreesWithTheReference) {
    std::mt19937_64 random(31);
    for (const uint64_t denominator : DENOMINATORS) {
        std::vector<uint64_t> steps;
        // Consecutive small j give even and odd lower multiples by turns, so half-even is seen
        // going both ways; the random ones below 2^40 add long numerators, and 2j + 1 can't
        // overflow.
        for (uint64_t j = 0; j < 40; ++j) {
            steps.push_back(j);
        }
        for (int i = 0; i < 40; ++i) {
            steps.push_back(random() % (uint64_t{1} << 40));
        }
        for (const uint64_t j : steps) {
            for (const bool negative : {false, true}) {
                const Decimal x = tie(j, denominator, negative);
                expectAgrees(x, textOf(x), denominator);
            }
        }
    }
}

TEST(Grid, TiesRoundAsTheirNamesSay) {
    // 2.5/16 and 3.5/16 from both sides of zero.
    struct Case {
        const char* text;
        Rounding rounding;
        int64_t numerator; // over 16
    };
    // The expected numerators are written out by hand, which checks the meaning of each rounding
    // without going through reference().
    const Case cases[] = {
        {"0.15625", Rounding::halfEven, 2},   {"0.21875", Rounding::halfEven, 4},
        {"-0.15625", Rounding::halfEven, -2}, {"0.15625", Rounding::halfUp, 3},
        {"-0.15625", Rounding::halfUp, -3},   {"0.15625", Rounding::down, 2},
        {"-0.15625", Rounding::down, -3},     {"0.15625", Rounding::up, 3},
        {"-0.15625", Rounding::up, -2},       {"-0.15625", Rounding::towardZero, -2},
        {"0.15625", Rounding::towardZero, 2},
    };
    for (const Case& c : cases) {
        // Kept over 16, so that a result of 2 steps stays 2/16 and isn't reduced to 1/8.
        const Outcome outcome = grid(c.text, 16, c.rounding, true);
        EXPECT_EQ(outcome.status, NumberStatus::ok) << c.text;
        EXPECT_EQ(outcome.fraction, (Fraction{c.numerator, 16})) << c.text;
    }
}

TEST(Grid, GeneratedLiteralsAgreeWithTheReference) {
    std::mt19937_64 random(1931);
    for (int i = 0; i < 3000; ++i) {
        Decimal x;
        x.negative = random() % 2 == 0;
        const int64_t wholeDigits = static_cast<int64_t>(random() % 21);
        const int64_t lengths[] = {1, 3, 8, 19, 20, 38, 45, 60, 61, 75};
        // The scale runs from 0 to 75. With up to 20 digits before the point and denominators up
        // to 2^63, the values fall both inside and outside the result's range.
        x.scale = lengths[random() % 10] - static_cast<int64_t>(random() % 2);
        // The first digit may be 0, so literals with leading zeros are among the texts, and the
        // reference takes them as valid.
        for (int64_t k = 0; k < wholeDigits + x.scale; ++k) {
            x.digits.push_back(static_cast<int>(random() % 10));
        }
        // No whole digits and a scale of 0 would give an empty text, which is no number.
        if (x.digits.empty()) {
            x.digits.push_back(static_cast<int>(random() % 10));
        }
        // Every third denominator is drawn from 1 to 2^63 with its bit length varied too, so odd
        // ones and ones with other prime factors occur. The 8 must match the size of DENOMINATORS,
        // as the 10 above matches lengths.
        const uint64_t denominator = i % 3 == 0 ? 1 + random() % (uint64_t{1} << (random() % 64))
                                                : DENOMINATORS[random() % 8];
        expectAgrees(x, textOf(x), denominator);
    }
}

TEST(Grid, NearTiesPastTheExactWindow) {
    // Half a step of 2^63 below and above by one unit in the 70th place.
    const Decimal half = tie(5, TWO_TO_63, false);
    // 11 / 2^64 has 64 decimal places; zeros fill it up to 70, so that the change sits behind a
    // run of digits that look like a tie.
    for (const int change : {-1, 1}) {
        Decimal x = half;
        while (x.scale < 70) {
            x.digits.push_back(0);
            ++x.scale;
        }
        x.digits.back() = change > 0 ? 1 : 0;
        if (change < 0) { // the tie minus 10^-70: borrow through the zeros
            std::size_t i = x.digits.size() - 1;
            x.digits[i] = 10;
            // The loop needs a nonzero digit to borrow from and finds it at the 64th place, a 5.
            // That becomes 4 and the six places after it become 9, so the value ends in 4999999.
            while (x.digits[--i] == 0) {
                x.digits[i] = 9;
            }
            --x.digits[i];
            x.digits.back() = 9;
        }
        expectAgrees(x, textOf(x), TWO_TO_63);
    }
}

TEST(Grid, Examples) {
    struct Case {
        const char* text;
        uint64_t denominator;
        bool keep;
        Rounding rounding;
        NumberStatus status;
        Fraction fraction;
    };
    // Being odd, 2^64 - 1 makes 0.5 a tie at 2^63 - 1/2 steps: half-even goes to 2^63, which
    // doesn't fit, and toward zero stays at INT64_MAX.
    const uint64_t most = UINT64_MAX;
    // Worked by hand: 5.19 * 16 = 83.04 gives 83, and 1.8 * 16 = 28.8 gives 29. A value as small
    // as 1e-999999999 must still count as nonzero, so up gives it a whole step of 1/16 while
    // half-up gives 0.
    const Case cases[] = {
        {"5.19", 16, false, Rounding::halfEven, NumberStatus::ok, {83, 16}},
        {"22.345", 32, false, Rounding::halfEven, NumberStatus::ok, {715, 32}},
        {"1.8", 16, false, Rounding::halfEven, NumberStatus::ok, {29, 16}},
        {"0.75", 16, false, Rounding::halfEven, NumberStatus::ok, {3, 4}},
        {"0.75", 16, true, Rounding::halfEven, NumberStatus::ok, {12, 16}},
        {"0", 16, true, Rounding::halfEven, NumberStatus::ok, {0, 16}},
        {"-0.01", 16, false, Rounding::halfEven, NumberStatus::ok, {0, 1}},
        {"-0.01", 16, false, Rounding::down, NumberStatus::ok, {-1, 16}},
        {"2", 16, false, Rounding::up, NumberStatus::ok, {2, 1}},
        {"1e-999999999", 16, false, Rounding::up, NumberStatus::ok, {1, 16}},
        {"1e-999999999", 16, false, Rounding::halfUp, NumberStatus::ok, {0, 1}},
        {"-1e-999999999", 16, false, Rounding::down, NumberStatus::ok, {-1, 16}},
        {"1e999999999", 16, false, Rounding::halfEven, NumberStatus::outOfRange, {0, 0}},
        {"1e19", 1, false, Rounding::halfEven, NumberStatus::outOfRange, {0, 0}},
        {"9223372036854775807", 1, false, Rounding::halfEven, NumberStatus::ok, {INT64_MAX, 1}},
        {"9223372036854775807.4", 1, false, Rounding::up, NumberStatus::outOfRange, {0, 0}},
        {"-9223372036854775808", 1, false, Rounding::halfEven, NumberStatus::ok, {INT64_MIN, 1}},
        {"4611686018427387904",
         most,
         false,
         Rounding::halfEven,
         NumberStatus::ok,
         {4611686018427387904, 1}},
        {"0.5", most, true, Rounding::halfEven, NumberStatus::outOfRange, {0, 0}},
        {"0.5", most, true, Rounding::towardZero, NumberStatus::ok, {INT64_MAX, most}},
        {"1", 3, true, Rounding::halfEven, NumberStatus::ok, {3, 3}},
        {"1.5", 0, false, Rounding::halfEven, NumberStatus::invalid, {0, 0}},
        {"1.", 16, false, Rounding::halfEven, NumberStatus::invalid, {0, 0}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = grid(c.text, c.denominator, c.rounding, c.keep);
        EXPECT_EQ(outcome.status, c.status) << c.text << " D=" << c.denominator;
        EXPECT_EQ(outcome.fraction, c.fraction)
            << c.text << " D=" << c.denominator << ": " << outcome.fraction.numerator << "/"
            << outcome.fraction.denominator;
    }
}

// Ties under odd denominators, where the tie's lower multiple may be even or
// odd, from both sides of zero, in every rounding: the steps of 1 / D for
// half-even, half-up, down, up and toward zero, the result kept over D.
TEST(Grid, TiesUnderOddDenominators) {
    struct Case {
        const char* text;
        Syntax syntax;
        uint64_t denominator;
        // Read by the same index as roundings below, so the two orders must change together.
        int64_t steps[5]; // by Rounding's order
    };
    const Case cases[] = {
        {"0.5", Syntax::strict, 3, {2, 2, 1, 2, 1}},       // 1.5 steps
        {"-0.5", Syntax::strict, 3, {-2, -2, -2, -1, -1}}, // -1.5
        {"0.3", Syntax::strict, 5, {2, 2, 1, 2, 1}},       // 1.5
        {"0.1", Syntax::strict, 5, {0, 1, 0, 1, 0}},       // 0.5
        {"-0.1", Syntax::strict, 5, {0, -1, -1, 0, 0}},    // -0.5
        {"1.5", Syntax::strict, 7, {10, 11, 10, 11, 10}},  // 10.5
        {"2.5", Syntax::strict, 1, {2, 3, 2, 3, 2}},       // 2.5
        {"-2.5", Syntax::strict, 1, {-2, -3, -3, -2, -2}}, // -2.5
        {"1.5", Syntax::strict, 1, {2, 2, 1, 2, 1}},       // 1.5
        {"0.02", Syntax::strict, 25, {0, 1, 0, 1, 0}},     // 0.5
        {"7.5e-1", Syntax::strict, 9, {7, 7, 6, 7, 6}},    // 6.75: no tie
        {"1/6", Syntax::python, 3, {0, 1, 0, 1, 0}},       // 0.5
        {"-5/6", Syntax::python, 3, {-2, -3, -3, -2, -2}}, // -2.5
        {"7/2", Syntax::python, 1, {4, 4, 3, 4, 3}},       // 3.5
    };
    const Rounding roundings[] = {Rounding::halfEven, Rounding::halfUp, Rounding::down,
                                  Rounding::up, Rounding::towardZero};
    for (const Case& c : cases) {
        for (int r = 0; r < 5; ++r) {
            TranslateOptions options;
            options.method = Method::grid;
            options.syntax = c.syntax;
            options.denominator = c.denominator;
            options.rounding = roundings[r];
            // Without this 6/9 would come back as 2/3, and the steps couldn't be compared
            // directly.
            options.keepDenominator = true;
            // Goes through translate rather than grid(), so quotients of the python syntax are
            // covered too: 1/6 has no finite decimal, but over 3 it is exactly half a step.
            const Translation got = translate(c.text, options);
            EXPECT_EQ(got.status, NumberStatus::ok) << c.text << " rounding " << r;
            EXPECT_EQ(got.fraction, (Fraction{c.steps[r], c.denominator}))
                << c.text << " D=" << c.denominator << " rounding " << r << ": "
                << got.fraction.numerator << "/" << got.fraction.denominator;
        }
    }
}

// With reduce, keepDenominator no longer decides the result's range: the
// lowest terms are out of range only when their numerator doesn't fit, as
// without keepDenominator.
TEST(Grid, ReduceWinsOverTheKeptDenominator) {
    struct Case {
        const char* text;
        uint64_t denominator;
        Rounding rounding;
        NumberStatus status;
        Fraction fraction;
    };
    // 2^63 - 1 over 2 is 2^64 - 2 steps, too many for the kept numerator but INT64_MAX/1 in lowest
    // terms. With .75 over 4 the count is 2^64 - 1, odd, so nothing cancels and it stays out of
    // range.
    const Case cases[] = {
        {"9223372036854775807", 2, Rounding::halfEven, NumberStatus::ok, {INT64_MAX, 1}},
        {"-9223372036854775808", 4, Rounding::halfEven, NumberStatus::ok, {INT64_MIN, 1}},
        {"4611686018427387903.5", 4, Rounding::down, NumberStatus::ok, {INT64_MAX, 2}},
        {"4611686018427387903.75", 4, Rounding::down, NumberStatus::outOfRange, {0, 0}},
        {"0.5", UINT64_MAX, Rounding::halfEven, NumberStatus::outOfRange, {0, 0}}, // 2^63 steps
        {"0.75", 16, Rounding::halfEven, NumberStatus::ok, {3, 4}},
        {"0", 16, Rounding::halfEven, NumberStatus::ok, {0, 1}},
        {"9223372036854775807.6", 2, Rounding::up, NumberStatus::outOfRange, {0, 0}},
    };
    for (const Case& c : cases) {
        TranslateOptions options;
        options.method = Method::grid;
        options.denominator = c.denominator;
        options.rounding = c.rounding;
        options.keepDenominator = true;
        options.reduce = true;
        const Translation got = translate(c.text, options);
        EXPECT_EQ(got.status, c.status) << c.text << " D=" << c.denominator;
        EXPECT_EQ(got.fraction, c.fraction)
            << c.text << " D=" << c.denominator << ": " << got.fraction.numerator << "/"
            << got.fraction.denominator;
    }
    // The same rule through the C interface, whose options are a separate record. 19 is the length
    // of the text, and the 7/7 below would show a result that was never written.
    fraclit_options record = FRACLIT_OPTIONS_INIT;
    record.method = FRACLIT_METHOD_GRID;
    record.denominator = 2;
    record.keep_denominator = 1;
    record.reduce = 1;
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("9223372036854775807", 19, &record, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == INT64_MAX && result.denominator == 1);
}

} // namespace
} // namespace fraclit
