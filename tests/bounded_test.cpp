// SPDX-License-Identifier: MIT
// closestWithinBounds and closestFitting against an exhaustive search written
// here: every denominator up to the bound, the two numerators either side of
// the value at each, the nearest kept; a tie goes to the later convergent of
// the value's continued fraction.
#include <fraclit/number.hpp>

#include "methods/bounded.hpp"
#include "methods/number_internal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fraclit {
namespace {

// Checks the library's closest fractions under bounds on numerator and denominator against a
// brute-force search. A Value holds a decimal as exact integers; textOf turns it into the literal
// that bounded and fitting hand to the library, while search works on the integers themselves, so
// both sides start from the same number. Each side yields an Outcome, and the tests compare the
// two. Cross products are taken in 128 bits, which keeps comparisons exact where 64 bits could
// overflow.
__extension__ typedef __int128 SignedWide;

// x = n / 10^places exactly.
struct Value {
    int64_t n;
    // At most 18, since 10^19 no longer fits the int64 that scaleOf returns.
    int places;
};

int64_t scaleOf(const Value& x) {
    int64_t scale = 1;
    for (int i = 0; i < x.places; ++i) {
        scale *= 10;
    }
    return scale;
}

// Pads with zeros until there is one digit more than `places`, so that the point always has a
// digit before it: n = -5 with 2 places becomes "005", then "-0.05".
std::string textOf(const Value& x) {
    std::string digits = std::to_string(x.n < 0 ? -x.n : x.n);
    while (static_cast<int>(digits.size()) <= x.places) {
        digits.insert(digits.begin(), '0');
    }
    if (x.places > 0) {
        digits.insert(digits.end() - x.places, '.');
    }
    return (x.n < 0 ? "-" : "") + digits;
}

SignedWide absolute(SignedWide value) {
    return value < 0 ? -value : value;
}

// Whether p1 / q1 is strictly nearer x than p2 / q2: |n q1 - p1 s| q2 against
// |n q2 - p2 s| q1, the common 1 / (s q1 q2) dropped.
int compareDistance(const Value& x, SignedWide p1, SignedWide q1, SignedWide p2, SignedWide q2) {
    // The result is -1 when the first fraction is nearer, 1 when the second is, and 0 at a tie.
    // Both denominators must be positive for the dropped factor not to turn the order round. For
    // 0.5 (n = 5, s = 10), 0/1 gives |5 - 0| = 5 and 1/1 gives |5 - 10| = 5, a tie.
    const SignedWide s = scaleOf(x);
    const SignedWide left = absolute(x.n * q1 - p1 * s) * q2;
    const SignedWide right = absolute(x.n * q2 - p2 * s) * q1;
    return left < right ? -1 : (left > right ? 1 : 0);
}

int64_t floorDivide(SignedWide n, SignedWide d) {
    SignedWide quotient = n / d;
    // C++ division truncates towards zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3, lowered here to -4.
    if (n % d != 0 && (n < 0) != (d < 0)) {
        --quotient;
    }
    return static_cast<int64_t>(quotient);
}

// The convergents of x's continued fraction, floor by floor as Python's
// limit_denominator takes them.
std::vector<Fraction> convergentsOf(const Value& x) {
    std::vector<Fraction> convergents;
    SignedWide n = x.n;
    SignedWide d = scaleOf(x);
    // The seeds 0/1 and 1/0 make the first convergent the floor over 1. For 2.5, 25/10 gives a = 2
    // and 2/1, then 10/5 gives a = 2 and (1 + 2 * 2)/(0 + 2 * 1) = 5/2, and the remainder 0 ends
    // the loop.
    SignedWide p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    while (d != 0) {
        const SignedWide a = floorDivide(n, d);
        const SignedWide p2 = p0 + a * p1;
        const SignedWide q2 = q0 + a * q1;
        convergents.push_back({static_cast<int64_t>(p2), static_cast<uint64_t>(q2)});
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        // With a floored quotient the remainder lies in [0, d), so only the first n can be
        // negative, later terms are at least 1, and the denominators stay positive.
        const SignedWide remainder = n - a * d;
        n = d;
        d = remainder;
    }
    return convergents;
}

int64_t gcdOf(int64_t a, int64_t b) {
    a = a < 0 ? -a : a;
    while (b != 0) {
        const int64_t next = a % b;
        a = b;
        b = next;
    }
    return a;
}

// Needs q > 0: the common divisor is then at least 1 and the sign stays on the numerator. Since
// 2/4 and 1/2 come out the same, fractions can be compared field by field, with each other and
// with the convergents.
Fraction lowest(int64_t p, int64_t q) {
    const int64_t common = gcdOf(p, q);
    return p == 0 ? Fraction{0, 1} : Fraction{p / common, static_cast<uint64_t>(q / common)};
}

struct Outcome {
    NumberStatus status;
    // 0/0 whenever the status isn't ok, so that failures compare equal too.
    Fraction fraction;
};

// The exhaustive search: |p| <= maxNumerator, 1 <= q <= maxDenominator.
Outcome search(const Value& x, int64_t maxDenominator, int64_t maxNumerator) {
    const SignedWide s = scaleOf(x);
    // A value beyond the numerator bound is refused, not clamped: under a bound of 3, 3.5 fails
    // (35 > 30) although 3/1 is available, while 2.9 passes and may round up to 3/1.
    if (absolute(x.n) > static_cast<SignedWide>(maxNumerator) * s) {
        return {NumberStatus::outOfRange, {0, 0}};
    }
    std::vector<Fraction> nearest; // in lowest terms, each value once
    int64_t bestP = 0, bestQ = 0;
    // The bound must be at least 1. At q = 1 the floor of an x in range is itself within the
    // numerator bound, so `nearest` is never empty after the loop.
    for (int64_t q = 1; q <= maxDenominator; ++q) {
        const int64_t below = floorDivide(static_cast<SignedWide>(x.n) * q, s);
        for (const int64_t p : {below, below + 1}) {
            if (p > maxNumerator || p < -maxNumerator) {
                continue;
            }
            // bestQ is 0 until a first candidate is taken, and that one wins without a comparison.
            const int order = bestQ == 0 ? -1 : compareDistance(x, p, q, bestP, bestQ);
            const Fraction candidate = lowest(p, q);
            // A strictly nearer fraction discards the earlier ones; an equally near one joins them
            // unless it is the same value met again at a multiple of its denominator. No more than
            // two values can be equally far from x, one on each side, so checking the front and
            // the back is enough.
            if (order < 0) {
                nearest = {candidate};
                bestP = p;
                bestQ = q;
            } else if (order == 0 && candidate != nearest.front() &&
                       (nearest.size() == 1 || candidate != nearest.back())) {
                nearest.push_back(candidate);
            }
        }
    }
    if (nearest.size() == 1) {
        return {NumberStatus::ok, nearest.front()};
    }
    // A tie between the two neighbours: the later convergent wins.
    const std::vector<Fraction> convergents = convergentsOf(x);
    // Goes from the last convergent backwards. With both bounds 1, 0.5 ties 0/1 with 1/1; its
    // convergents are 0/1 and 1/2, so 0/1 wins. For -0.5 they are -1/1 and -1/2, so -1/1 wins over
    // 0/1.
    for (auto it = convergents.rbegin(); it != convergents.rend(); ++it) {
        for (const Fraction& candidate : nearest) {
            if (candidate == *it) {
                return {NumberStatus::ok, candidate};
            }
        }
    }
    ADD_FAILURE() << textOf(x) << ": a tie with neither side a convergent";
    return {NumberStatus::ok, nearest.front()};
}

Outcome bounded(const std::string& text, uint64_t maxDenominator, uint64_t maxNumerator) {
    detail::Literal literal;
    NumberStatus status = detail::admitLiteral(std::string_view(text), literal);
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = detail::closestWithinBounds(literal, maxDenominator, maxNumerator, result);
    }
    // Blanks whatever a failed call left in `result`, to match what search returns on failure.
    return {status, status == NumberStatus::ok ? result : Fraction{0, 0}};
}

Outcome fitting(const std::string& text, Fit fit) {
    detail::Literal literal;
    NumberStatus status = detail::admitLiteral(std::string_view(text), literal);
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = detail::closestFitting(literal, fit, 0, 0, result);
    }
    return {status, status == NumberStatus::ok ? result : Fraction{0, 0}};
}

// Values that put many of them midway between two small fractions, and others.
std::vector<Value> values(std::size_t count, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Value> result;
    while (result.size() < count) {
        const int places = static_cast<int>(random() % 5);
        // Half of the draws stay below 100 before scaling, which gives short decimals such as 0.5
        // that often tie under small bounds. The engine's raw output is fixed by the standard, so
        // a seed gives the same values on every run.
        const int64_t span = random() % 2 == 0 ? 100 : 10'000'000;
        auto n = static_cast<int64_t>(random() % static_cast<uint64_t>(span));
        result.push_back({random() % 2 == 0 ? -n : n, places});
    }
    return result;
}

void expectAsSearch(const Value& x, int64_t maxDenominator, int64_t maxNumerator) {
    const std::string text = textOf(x);
    const Outcome expected = search(x, maxDenominator, maxNumerator);
    const Outcome actual =
        bounded(text, static_cast<uint64_t>(maxDenominator), static_cast<uint64_t>(maxNumerator));
    EXPECT_EQ(actual.status, expected.status)
        << text << " D=" << maxDenominator << " M=" << maxNumerator;
    EXPECT_EQ(actual.fraction, expected.fraction)
        << text << " D=" << maxDenominator << " M=" << maxNumerator << ": "
        << actual.fraction.numerator << "/" << actual.fraction.denominator << " against "
        << expected.fraction.numerator << "/" << expected.fraction.denominator;
}

TEST(BothBounds, AgreeWithTheExhaustiveSearchForEveryBoundUpToAThousand) {
    // Each value with a different pair of bounds, so that together they run
    // through every denominator and numerator bound from 0 to 1000.
    const std::vector<Value> all = values(4004, 7);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto maxDenominator = static_cast<int64_t>(i % 1000 + 1);
        const auto maxNumerator = static_cast<int64_t>((i * 7) % 1001);
        expectAsSearch(all[i], maxDenominator, maxNumerator);
    }
}

TEST(BothBounds, AgreeWithTheExhaustiveSearchOnSmallBoundsEverywhere) {
    const std::vector<Value> all = values(300, 11);
    for (const Value& x : all) {
        for (int64_t maxDenominator = 1; maxDenominator <= 12; ++maxDenominator) {
            // At a numerator bound of 0 only zero itself is in range, and its answer is 0/1.
            for (int64_t maxNumerator = 0; maxNumerator <= 12; ++maxNumerator) {
                expectAsSearch(x, maxDenominator, maxNumerator);
            }
        }
    }
}

TEST(BothBounds, AWideNumeratorBoundIsLimitDenominator) {
    for (const Value& x : values(2000, 13)) {
        const std::string text = textOf(x);
        for (const uint64_t maxDenominator : {1u, 2u, 7u, 100u, 1000u, 65536u}) {
            NumberStatus status = NumberStatus::ok;
            const Fraction expected = approximateNumber(text, maxDenominator, status);
            // No int64 numerator reaches UINT64_MAX, so the denominator bound alone decides, as it
            // does in approximateNumber.
            const Outcome actual = bounded(text, maxDenominator, UINT64_MAX);
            EXPECT_EQ(actual.status, status) << text;
            EXPECT_EQ(actual.fraction, expected) << text << " D=" << maxDenominator;
        }
    }
}

TEST(BothBounds, Examples) {
    struct Case {
        const char* text;
        uint64_t maxDenominator;
        uint64_t maxNumerator;
        NumberStatus status;
        Fraction fraction;
    };
    // In the first row the numerator bound is the one that limits, in the second the denominator
    // bound, and both lead to 355/113. With 100 for both, 311/99 would be nearer but its numerator
    // is too large, leaving 22/7. The int64 limits hold even under UINT64_MAX: -2^63 fits, 2^63
    // doesn't.
    const Case cases[] = {
        {"3.14159265358979", UINT64_MAX, 1000, NumberStatus::ok, {355, 113}},
        {"3.14159265358979", 1000, UINT64_MAX, NumberStatus::ok, {355, 113}},
        {"3.14159265358979", 100, 100, NumberStatus::ok, {22, 7}},
        {"0.5", 1, 1, NumberStatus::ok, {0, 1}},
        {"-0.5", 1, 1, NumberStatus::ok, {-1, 1}},
        {"3.5", 10, 3, NumberStatus::outOfRange, {0, 0}},
        {"3", 10, 3, NumberStatus::ok, {3, 1}},
        {"2.9", 10, 3, NumberStatus::ok, {3, 1}},
        {"0.3", 10, 0, NumberStatus::outOfRange, {0, 0}},
        {"0", 10, 0, NumberStatus::ok, {0, 1}},
        {"1e-999999999", 10, 5, NumberStatus::ok, {0, 1}},
        {"1e999999999", 10, 5, NumberStatus::outOfRange, {0, 0}},
        {"-9223372036854775808", 1, UINT64_MAX, NumberStatus::ok, {INT64_MIN, 1}},
        {"9223372036854775808", 1, UINT64_MAX, NumberStatus::outOfRange, {0, 0}},
        // Past 60 fraction digits: the window's two ends agree or a midpoint decides.
        {"0.333333333333333333333333333333333333333333333333333333333333333333",
         1000,
         1000,
         NumberStatus::ok,
         {1, 3}},
        {"0.5", 0, 10, NumberStatus::invalid, {0, 0}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = bounded(c.text, c.maxDenominator, c.maxNumerator);
        EXPECT_EQ(outcome.status, c.status) << c.text;
        EXPECT_EQ(outcome.fraction, c.fraction)
            << c.text << ": " << outcome.fraction.numerator << "/" << outcome.fraction.denominator;
    }
}

TEST(Fit, Int16IsTheNearestOfAllPairsThatFit) {
    std::vector<Value> all = values(300, 17);
    all.push_back({32767, 0});
    all.push_back({-32768, 0});
    // -32767.5 lies midway between -32768/1 and -32767/1, as -65535/2 doesn't fit; 32767.5 is
    // already out of range.
    all.push_back({-327675, 1});
    all.push_back({327675, 1});
    all.push_back({1, 4});
    for (const Value& x : all) {
        // int16 reaches one further below zero. search applies its bound to both signs, but the
        // candidates for a negative x are never above 0, so 32768 can't let a positive numerator
        // through.
        const int64_t maxNumerator = x.n < 0 ? 32768 : 32767;
        const Outcome expected = search(x, 32767, maxNumerator);
        const Outcome actual = fitting(textOf(x), Fit::int16);
        EXPECT_EQ(actual.status, expected.status) << textOf(x);
        EXPECT_EQ(actual.fraction, expected.fraction) << textOf(x);
    }
}

TEST(Fit, ThirtyTwoBitPairsFitAndAreNoFartherThanLimitDenominator) {
    std::mt19937_64 random(19);
    const char* const fixed[] = {
        "3.14159265358979", "12345678.901", "-2147483648", "2147483647", "4294967295",
        "4294967295.5",     "0.0000000001", "1e-30",       "-0.5",       "2718281828.459045"};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 2000; ++i) {
        const int places = static_cast<int>(random() % 16);
        const Value x{static_cast<int64_t>(random() % 100'000'000'000'000) - 50'000'000'000'000,
                      places};
        texts.push_back(textOf(x));
    }
    for (const std::string& text : texts) {
        for (const Fit fit : {Fit::int32, Fit::uint32}) {
            const bool isSigned = fit == Fit::int32;
            const int64_t low = isSigned ? INT32_MIN : 0;
            const int64_t high = isSigned ? INT32_MAX : UINT32_MAX;
            const uint64_t maxDenominator = isSigned ? INT32_MAX : UINT32_MAX;
            const Outcome actual = fitting(text, fit);
            NumberStatus status = NumberStatus::ok;
            const Fraction limited = approximateNumber(text, maxDenominator, status);
            // Trying every 32-bit denominator would take too long, so approximateNumber serves as
            // the reference. Its answer is the nearest under the denominator bound alone; if its
            // numerator fits the type as well, no pair that fits can be nearer, and fitting must
            // return the same. Otherwise only the ranges or an outOfRange status are checked.
            if (status == NumberStatus::ok && limited.numerator >= low &&
                limited.numerator <= high) {
                EXPECT_EQ(actual.status, NumberStatus::ok) << text;
                EXPECT_EQ(actual.fraction, limited) << text;
            }
            if (actual.status == NumberStatus::ok) {
                EXPECT_GE(actual.fraction.numerator, low) << text;
                EXPECT_LE(actual.fraction.numerator, high) << text;
                EXPECT_GE(actual.fraction.denominator, 1u) << text;
                EXPECT_LE(actual.fraction.denominator, maxDenominator) << text;
            } else {
                EXPECT_EQ(actual.status, NumberStatus::outOfRange) << text;
            }
        }
    }
    // A negative value is refused for uint32 even where 0/1 would be as near as any pair, but "-0"
    // counts as zero.
    EXPECT_EQ(fitting("-0.5", Fit::uint32).status, NumberStatus::outOfRange);
    EXPECT_EQ(fitting("-0", Fit::uint32).fraction, (Fraction{0, 1}));
    EXPECT_EQ(fitting("2147483648", Fit::int32).status, NumberStatus::outOfRange);
    EXPECT_EQ(fitting("-2147483648", Fit::int32).fraction, (Fraction{INT32_MIN, 1}));
    EXPECT_EQ(fitting("4294967295", Fit::uint32).fraction, (Fraction{UINT32_MAX, 1}));
}

} // namespace
} // namespace fraclit
