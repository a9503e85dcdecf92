// SPDX-License-Identifier: MIT
#include <fraclit/number.hpp>

#include "arithmetic/reduce.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace fraclit {
namespace {

// Checks the reduction of fractions to lowest terms, from the signed divisor up to whole arrays.
// simplifyFraction and gcd work on signed pairs, and their tables pin down the signs that
// truncating division leaves behind. reduceFraction takes a signed numerator over an unsigned
// denominator, so its sign can only sit on top. Once its own table has been checked, it serves as
// the reference for reduceTranslations, which reduces an array in place. Many rows sit at the ends
// of the 64-bit range, where a negation or a quotient can overflow.
constexpr int64_t LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t HIGHEST = std::numeric_limits<int64_t>::max();

// The expected parts are compared one by one, sign included, so 3/-2 and -3/2 count as different
// answers.
struct ReduceCase {
    int64_t numerator;
    int64_t denominator;
    int64_t expectedNumerator;
    int64_t expectedDenominator;
};

// GoogleTest prints a failing parameter through this operator. It has to stay in the namespace of
// ReduceCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ReduceCase& c) {
    return out << c.numerator << '/' << c.denominator << " -> " << c.expectedNumerator << '/'
               << c.expectedDenominator;
}

class SimplifyFraction : public testing::TestWithParam<ReduceCase> {};

TEST_P(SimplifyFraction, DividesBothByTheirDivisor) {
    const ReduceCase& c = GetParam();
    // Copies, because simplifyFraction writes its results through the pointers and the parameter
    // is const.
    int64_t numerator = c.numerator;
    int64_t denominator = c.denominator;
    simplifyFraction(&numerator, &denominator);
    EXPECT_EQ(numerator, c.expectedNumerator);
    EXPECT_EQ(denominator, c.expectedDenominator);
}

// For 4/-6 the signed divisor is -2, which gives -2/3; for -9/6 it is -3, which gives 3/-2.
// 4294967296 is 2^32, which would become 0 if any step were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimplifyFraction,
    testing::Values(ReduceCase{12, 18, 2, 3}, ReduceCase{10, 4, 5, 2}, ReduceCase{5, 10, 1, 2},
                    ReduceCase{6, 5, 6, 5},
                    // The divisor's sign isn't normalised, so the sign moves.
                    ReduceCase{4, -6, -2, 3}, ReduceCase{-4, 6, -2, 3}, ReduceCase{-4, -6, 2, 3},
                    ReduceCase{-9, 6, 3, -2}, ReduceCase{9, -6, 3, -2},
                    // A zero side.
                    ReduceCase{0, 5, 0, 1}, ReduceCase{7, 0, 1, 0}, ReduceCase{-7, 0, 1, 0},
                    // The full 64-bit width is used throughout.
                    ReduceCase{6000000000, 4000000000, 3, 2}, ReduceCase{4294967296, 0, 1, 0},
                    ReduceCase{HIGHEST, HIGHEST, 1, 1}, ReduceCase{LOWEST, LOWEST, 1, 1},
                    ReduceCase{LOWEST, 2, LOWEST / 2, 1}, ReduceCase{0, LOWEST, 0, 1}));

// Pairs for which the plain algorithm would divide by 0 or overflow a
// quotient stay as they are.
INSTANTIATE_TEST_SUITE_P(Untouched, SimplifyFraction,
                         testing::Values(ReduceCase{0, 0, 0, 0}, ReduceCase{LOWEST, -3, LOWEST, -3},
                                         ReduceCase{LOWEST, -1, LOWEST, -1},
                                         ReduceCase{-3, LOWEST, -3, LOWEST},
                                         ReduceCase{LOWEST, HIGHEST, LOWEST, HIGHEST}));

// The denominator is read again after the numerator is divided: one value
// behind both pointers is divided twice.
TEST(SimplifyFractionAliasing, DividesASharedValueTwice) {
    int64_t shared = 6;
    simplifyFraction(&shared, &shared);
    EXPECT_EQ(shared, 0); // 6 / 6 = 1, then 1 / 6 = 0
}

struct GcdCase {
    int64_t left;
    int64_t right;
    // Can be negative: it is the last non-zero remainder with its sign, not a magnitude.
    int64_t expected;
};

class Gcd : public testing::TestWithParam<GcdCase> {};

// The expected values follow from replacing (left, right) by (right, left % right) until right is
// 0, where % takes the sign of its left operand. 4, -6 goes to -6, 4, then 4, -2, then -2, 0 and
// gives -2. -4, 6 goes to 6, -4, then -4, 2, then 2, 0 and gives 2.
TEST_P(Gcd, FollowsTruncatingEuclid) {
    const GcdCase& c = GetParam();
    EXPECT_EQ(gcd(c.left, c.right), c.expected);
}

// LOWEST % -1 is undefined in C++ because the quotient 2^63 doesn't fit, so that pair has to reach
// -1 without the division. LOWEST with 0 stays negative for a like reason: its magnitude has no
// int64_t.
INSTANTIATE_TEST_SUITE_P(Cases, Gcd,
                         testing::Values(GcdCase{12, 18, 6}, GcdCase{4, -6, -2}, GcdCase{-4, 6, 2},
                                         GcdCase{-4, -6, -2}, GcdCase{7, 0, 7}, GcdCase{0, 7, 7},
                                         GcdCase{0, -7, -7}, GcdCase{0, 0, 0}, GcdCase{17, 5, 1},
                                         GcdCase{6000000000, 4000000000, 2000000000},
                                         GcdCase{LOWEST, -1, -1}, GcdCase{LOWEST, 1, 1},
                                         GcdCase{LOWEST, 0, LOWEST}, GcdCase{0, LOWEST, LOWEST},
                                         GcdCase{LOWEST, LOWEST, LOWEST}, GcdCase{LOWEST, -3, -1},
                                         GcdCase{HIGHEST, LOWEST, -1}));

} // namespace
} // namespace fraclit

namespace fraclit {
namespace {

struct FractionCase {
    Fraction input;
    Fraction expected;
};

std::ostream& operator<<(std::ostream& out, const FractionCase& c) {
    return out << c.input.numerator << '/' << c.input.denominator << " -> " << c.expected.numerator
               << '/' << c.expected.denominator;
}

class ReduceFraction : public testing::TestWithParam<FractionCase> {};

TEST_P(ReduceFraction, GivesLowestTermsWithTheSignOnTheNumerator) {
    const FractionCase& c = GetParam();
    EXPECT_EQ(reduceFraction(c.input), c.expected);
}

constexpr int64_t MOST_NEGATIVE = std::numeric_limits<int64_t>::min();
// The denominator is unsigned and reaches 2^64 - 1, twice as far as the numerator, so neither part
// can simply be cast to the other's type.
constexpr uint64_t LARGEST_DENOMINATOR = std::numeric_limits<uint64_t>::max();

// A zero denominator leaves the fraction as it is, so 7/0 stays 7/0 where simplifyFraction gives
// 1/0. -2^63 over 2^63 needs the divisor 2^63, which only an unsigned type holds. 2^64 - 1 is odd,
// so it shares nothing with -2^63, but it is a multiple of 3, so -6 over it becomes -2 over a
// third of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReduceFraction,
    testing::Values(
        FractionCase{{-50, 4}, {-25, 2}}, FractionCase{{50, 4}, {25, 2}},
        FractionCase{{5, 200}, {1, 40}}, FractionCase{{0, 7}, {0, 1}}, FractionCase{{0, 0}, {0, 0}},
        FractionCase{{7, 0}, {7, 0}}, FractionCase{{3, 5}, {3, 5}},
        // 2e-19 translates to 2 over 10^19, beyond int64.
        FractionCase{{2, 10000000000000000000ULL}, {1, 5000000000000000000ULL}},
        FractionCase{{MOST_NEGATIVE, 1}, {MOST_NEGATIVE, 1}},
        FractionCase{{MOST_NEGATIVE, LARGEST_DENOMINATOR}, {MOST_NEGATIVE, LARGEST_DENOMINATOR}},
        FractionCase{{MOST_NEGATIVE, 1ULL << 63}, {-1, 1}},
        FractionCase{{MOST_NEGATIVE, 1ULL << 62}, {-2, 1}},
        FractionCase{{INT64_MAX, LARGEST_DENOMINATOR}, {INT64_MAX, LARGEST_DENOMINATOR}},
        FractionCase{{-6, LARGEST_DENOMINATOR}, {-2, LARGEST_DENOMINATOR / 3}}));

// reduceTranslations against reduceFraction, at each test that lets it pass
// a fraction by: parts both even, or both multiples of 5, or neither; zero
// over 1 and over anything else; parts of 2^53 and just past it, with a
// common factor besides 2 and 5 past it; signed and not.
TEST(ReduceTranslations, GivesReduceFractionAtEachTest) {
    // Up to 2^53 every whole number has an exact double; 2^53 + 1 is the first that has none. It
    // is also a multiple of 3, so the row with 3 below it does reduce.
    constexpr int64_t TWO_TO_53 = int64_t{1} << 53;
    const std::vector<Fraction> inputs = {
        {7, 3},
        {-7, 3},
        {12, 8},
        {-12, 7},
        {15, 10},
        {-15, 4},
        {25, 125},
        {-75, 1000},
        {3, 5},
        {10, 1},
        {0, 1},
        {0, 3},
        {0, 10},
        {0, 0},
        {TWO_TO_53, 7},
        {-TWO_TO_53, 2},
        {7, uint64_t{1} << 53},
        {TWO_TO_53 + 1, 3},
        {3 * (TWO_TO_53 + 1), 9},
        {-3 * (TWO_TO_53 + 1), 15},
        {MOST_NEGATIVE, 1},
        {MOST_NEGATIVE, 1ULL << 63},
        {HIGHEST, LARGEST_DENOMINATOR},
        {-6, LARGEST_DENOMINATOR},
    };
    // A copy, since the call overwrites its array and the loop still needs the unreduced inputs.
    std::vector<Fraction> reduced = inputs;
    // One call takes all the rows, so fractions that need reducing lie next to ones that don't,
    // and each must come out as if reduced alone.
    detail::reduceTranslations(reduced.data(), reduced.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(reduced[i], reduceFraction(inputs[i]))
            << inputs[i].numerator << '/' << inputs[i].denominator;
    }
}

} // namespace
} // namespace fraclit
