// SPDX-License-Identifier: MIT
#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include "failing_heap.hpp"
#include "methods/number_internal.hpp"
#include "pattern/pattern.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>

namespace fraclit {

// Readable failure messages for the tables below.
std::ostream& operator<<(std::ostream& out, NumberStatus status) {
    return out << statusName(status);
}

// Both operators stand in fraclit, outside the unnamed namespace: GoogleTest finds them by
// argument-dependent lookup, which looks in the namespace of the type and doesn't follow the
// using-directive of an unnamed one inside it.
std::ostream& operator<<(std::ostream& out, const Fraction& fraction) {
    return out << '{' << fraction.numerator << ", " << fraction.denominator << '}';
}

namespace {

// Taken from numeric_limits because -9223372036854775808 can't be written as one literal: the
// minus is applied to 9223372036854775808, which doesn't fit int64_t.
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();

// The text is a std::string, not a pointer, so that tables can build literals of hundreds of
// digits.
struct TranslateCase {
    std::string text;
    NumberStatus status;
    int64_t numerator;
    uint64_t denominator;
};

// Without this operator GoogleTest would print a failing parameter as raw bytes. It sits in the
// same unnamed namespace as its type, where the lookup finds it.
std::ostream& operator<<(std::ostream& out, const TranslateCase& c) {
    return out << '"' << c.text << "\" -> " << c.status << " {" << c.numerator << ", "
               << c.denominator << '}';
}

TranslateCase accepted(std::string text, int64_t numerator, uint64_t denominator) {
    return {std::move(text), NumberStatus::ok, numerator, denominator};
}
// A failure is the pair 0 and 0. No translated value has a denominator of 0, so callers without a
// status can test that member.
TranslateCase rejected(std::string text) {
    return {std::move(text), NumberStatus::invalid, 0, 0};
}
// The pair is the same as for a rejected text, so the status alone tells a well-formed number that
// is too large or too small from a text that is no number.
TranslateCase outOfRange(std::string text) {
    return {std::move(text), NumberStatus::outOfRange, 0, 0};
}

class TranslateNumber : public testing::TestWithParam<TranslateCase> {
protected:
    // Compiles the pattern once for the whole suite. A call without it would work too, since
    // translateNumber compiles on first use.
    static void SetUpTestSuite() { initNumber(); }
};

TEST_P(TranslateNumber, GivesFractionAndStatus) {
    const TranslateCase& c = GetParam();
    // A status the call must overwrite, so that a forgotten store shows.
    NumberStatus status = NumberStatus::noMemory;
    const Fraction result = translateNumber(c.text.c_str(), status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(result.numerator, c.numerator);
    EXPECT_EQ(result.denominator, c.denominator);

    // The overload without a status must give the same pair, failures included.
    const Fraction plain = translateNumber(c.text.c_str());
    EXPECT_EQ(plain.numerator, c.numerator);
    EXPECT_EQ(plain.denominator, c.denominator);
}

// A positive exponent multiplies the numerator and nothing is reduced afterwards: the mantissa of
// "-1.5e1" becomes -3/2, then -30/2, not -15/1. White space may surround the literal, zeros may
// lead it, and the sign of a negative zero is lost because the numerator is an integer.
INSTANTIATE_TEST_SUITE_P(Shapes, TranslateNumber,
                         testing::Values(accepted("1.2", 6, 5), accepted("  12  ", 12, 1),
                                         accepted("\t-3.5\n", -7, 2), accepted(".5", 1, 2),
                                         accepted("00012", 12, 1), accepted("0", 0, 1),
                                         accepted("-0", 0, 1), accepted("-.5e2", -100, 2),
                                         accepted("-1.5e1", -30, 2), accepted("1e+2", 100, 1),
                                         accepted("3e0", 3, 1), accepted("1e-0", 1, 1),
                                         accepted("\r\f\v 7 \v\f\r", 7, 1)));

// translateNumber doesn't reduce: the scaled pair stands as it comes.
INSTANTIATE_TEST_SUITE_P(Unreduced, TranslateNumber,
                         testing::Values(accepted("2.5e-2", 5, 200), accepted("5e-1", 5, 10),
                                         accepted("0.1e1", 10, 10), accepted("1.25e1", 50, 4)));

// The mantissa is first rounded to a double, then expanded in double
// arithmetic step by step, to a relative tolerance of 1e-10.
INSTANTIATE_TEST_SUITE_P(ContinuedFraction, TranslateNumber,
                         testing::Values(accepted("0.30000000000000000001", 3, 10),
                                         accepted("0.333333333", 333333355, 1000000066),
                                         accepted("3.14159265358979", 208341, 66317),
                                         accepted("0.75", 3, 4),
                                         accepted("1000000000.01", 1000000000, 1),
                                         accepted("1000000000.5", 2000000001, 2),
                                         accepted("10000000000.5", 10000000000, 1)));

// A pair that passes 64 bits when scaled is tried in lowest terms. "2.5e-19" is 5/2 over 10^19; 2
// × 10^19 passes 2^64, about 1.84 × 10^19, but 1 over 4 × 10^18 fits. Zero goes the same way:
// "0e-19" keeps 10^19, which fits, while "0e-30" falls back to 0/1. A zero at the head of an
// exponent doesn't make it octal: "1e010" is 10^10.
INSTANTIATE_TEST_SUITE_P(
    Exponents, TranslateNumber,
    testing::Values(
        accepted("1e010", 10000000000, 1), accepted("1e18", 1000000000000000000, 1),
        accepted("-1e18", -1000000000000000000, 1), accepted("0.75e19", 7500000000000000000, 1),
        accepted("2.5e-19", 1, 4000000000000000000), accepted("1e-19", 1, 10000000000000000000ULL),
        accepted("-9223372036854775808", INT64_LOWEST, 1),
        // Rounded to the nearest double, -2^63, before anything else.
        accepted("-9223372036854775809", INT64_LOWEST, 1), accepted("0e4294967296", 0, 1),
        accepted("0e-30", 0, 1), accepted("0e-19", 0, 10000000000000000000ULL),
        accepted("0e99999999999999999999999999", 0, 1),
        accepted("-0e-99999999999999999999999999", 0, 1),
        // 3/4 × 10^-18: the plain 3 over 4 × 10^18 fits.
        accepted("0.75e-18", 3, 4000000000000000000),
        // 25 over 10^20 only fits in lowest terms.
        accepted("25e-20", 1, 4000000000000000000)));

// When the mantissa's convergent can't be scaled exactly within 64 bits, the
// whole value is read as a double and expanded instead; only a value that no
// pair can hold is out of range.
INSTANTIATE_TEST_SUITE_P(
    WholeValue, TranslateNumber,
    testing::Values(
        accepted("9.99999999e12", 9999999990000, 1), accepted("1.234568e15", 1234568000000000, 1),
        accepted("4.274021376e15", 4274021376000000, 1),
        accepted("1.00000007e13", 10000000700000, 1), accepted("10000000000000000000e-19", 1, 1),
        accepted("0.0000000000000000000000225e025", 225, 1),
        accepted("6e-20", 1, 16666666666666665984ULL),
        accepted("1.2e-19", 1, 8333333333333332992ULL),
        // Doubles round the mantissa: the value is not exact beyond 53 bits.
        accepted("123456789012345678", 123456789012345680, 1),
        accepted("12345678901234567890e-10", 1234567890, 1),
        accepted("0.00000000000000000000123456789012345678901234567890e21", 1371679, 1111060),
        // Mantissas of hundreds of digits that the exponent brings back.
        accepted("1" + std::string(399, '0') + "e-390", 1000000000, 1),
        accepted("-1" + std::string(399, '0') + "e-399", -1, 1),
        accepted("0." + std::string(399, '0') + "25e401", 25, 1),
        accepted("0." + std::string(19, '0') + "5e20", 5, 1)));

// Either side of 2^63 and of 2^-64, the largest numerator and the smallest
// nonzero magnitude a pair can hold.
INSTANTIATE_TEST_SUITE_P(Boundaries, TranslateNumber,
                         testing::Values(accepted("9223372036854775295", 9223372036854774784, 1),
                                         outOfRange("9223372036854775296"),
                                         accepted("9.223372036854775e18", 9223372036854774784, 1),
                                         outOfRange("9.2233720368547758e18"),
                                         accepted("-9.223372036854775808e18", INT64_LOWEST, 1),
                                         outOfRange("-9.223372036854777e18"),
                                         accepted("92233720368547747840e-1", 9223372036854774784,
                                                  1),
                                         outOfRange("92233720368547758070e-1"),
                                         // The first way fits though the double
                                         // of the whole value would not.
                                         accepted("92233720368547.75807e5", 9223372036854700000, 1),
                                         accepted("5.43e-20", 1, 18416206261510129664ULL),
                                         accepted("-0.543e-19", -1, 18416206261510129664ULL),
                                         outOfRange("5.42e-20"), outOfRange("5e-20")));

// Some of these fit as integers but not as doubles: 9223372036854775807 rounds up to 2^63, one
// past the largest numerator. Below -2^63 doubles are 2048 apart, so -9223372036854776833, which
// is 1025 further down, rounds away from the limit. The exponent 4294967296 is 2^32: cut to 32
// bits it would be 0 and "1e4294967296" would pass as 1.
INSTANTIATE_TEST_SUITE_P(OutOfRange, TranslateNumber,
                         testing::Values(outOfRange("1.2e20"), outOfRange("1e-20"),
                                         outOfRange("9223372036854775807"),
                                         outOfRange("-9223372036854776833"), outOfRange("1e19"),
                                         outOfRange("0.125e20"), outOfRange("1e4294967296"),
                                         outOfRange("1e-4294967296"),
                                         outOfRange("1e99999999999999999999999999"),
                                         outOfRange("0.00000000000000000005"),
                                         outOfRange("0." + std::string(400, '0') + "1"),
                                         outOfRange("1" + std::string(400, '0')),
                                         outOfRange("-1" + std::string(400, '0') + "e-380")));

// The grammar is narrower than strtod's, which would take "+5", "1E5", "1.", "inf", "nan" and
// "0x10". A plus is allowed in the exponent but not before the mantissa, and a point needs a digit
// after it though not before it.
INSTANTIATE_TEST_SUITE_P(Rejected, TranslateNumber,
                         testing::Values(rejected("+5"), rejected("1E5"), rejected("1."),
                                         rejected("."), rejected("1e"), rejected("1 2"),
                                         rejected("abc"), rejected(""), rejected("   "),
                                         rejected("inf"), rejected("nan"), rejected("0x10"),
                                         rejected("--1"), rejected("1e+-2"), rejected("1.2.3"),
                                         rejected("1e2.5"), rejected("- 1"), rejected("1,5"),
                                         rejected("1e2e3")));

// The exact decimal value in lowest terms: every digit counts.
class TranslateExact : public testing::TestWithParam<TranslateCase> {
protected:
    static void SetUpTestSuite() { initNumber(); }
};

TEST_P(TranslateExact, GivesTheExactValueInLowestTerms) {
    const TranslateCase& c = GetParam();
    NumberStatus status = NumberStatus::noMemory;
    const Fraction result = translateExact(c.text.c_str(), status);
    EXPECT_EQ(status, c.status);
    // Compares member by member, so an equal fraction that isn't in lowest terms fails.
    EXPECT_EQ(result, (Fraction{c.numerator, c.denominator}));
}

// "0.333333333" keeps its nine digits here, where translateNumber gives 333333355/1000000066.
// "-2.5e-2" is -25/1000, reduced to -1/40, and zero is 0/1 whatever its exponent. Long runs of
// zeros must cancel against the exponent before any size is judged: in the last case the 5 is the
// 1003rd decimal, so an exponent of 1002 leaves 5/10, or 1/2.
INSTANTIATE_TEST_SUITE_P(
    Values, TranslateExact,
    testing::Values(accepted("0.333333333", 333333333, 1000000000), accepted("-2.5e-2", -1, 40),
                    accepted("0.10000000000000000000000", 1, 10), accepted("12", 12, 1),
                    accepted(" .5 ", 1, 2), accepted("1200", 1200, 1), accepted("120e-1", 12, 1),
                    accepted("3.14159265358979", 314159265358979, 100000000000000),
                    accepted("0", 0, 1), accepted("-0.000e-5", 0, 1),
                    accepted("0e99999999999999999999", 0, 1), accepted("-0e-999999999", 0, 1),
                    accepted("0." + std::string(1000, '0'), 0, 1),
                    accepted("1" + std::string(1000, '0') + "e-1000", 1, 1),
                    accepted("0.00" + std::string(1000, '0') + "5e1002", 1, 2)));

// No double comes in between, so 9223372036854775807 is accepted here and refused by
// translateNumber. It works the other way too: "6e-20" is 3 over 5 × 10^19, which doesn't fit 64
// bits, and there is no nearby pair to fall back on. The denominator is unsigned, so 10^19 still
// fits although it is above 2^63.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TranslateExact,
    testing::Values(
        accepted("9223372036854775807", INT64_MAX, 1), outOfRange("9223372036854775808"),
        accepted("-9223372036854775808", INT64_LOWEST, 1), outOfRange("-9223372036854775809"),
        accepted("9.223372036854775807e18", INT64_MAX, 1), accepted("1e18", 1000000000000000000, 1),
        outOfRange("1e19"), accepted("1e-19", 1, 10000000000000000000ULL), outOfRange("1e-20"),
        // 2^-64 is 5^64 / 10^64: its denominator 2^64 doesn't fit; 2^-63 does.
        accepted("0.0000000000000000001084202172485504434007452800869941711425781250", 1,
                 9223372036854775808ULL),
        outOfRange("0.0000000000000000000542101086242752217003726400434970855712890625"),
        // 3 × 5^63 / 10^63: 45 significant digits, and yet 3 / 2^63.
        accepted("0.000000000000000000325260651745651330202235840260982513427734375", 3,
                 9223372036854775808ULL),
        // 63 significant digits, the most that can fit: 9000000000000000001 / 2^63;
        // one digit more can't.
        accepted("0.975781955236953990715127738031497983683948405086994171142578125",
                 9000000000000000001, 9223372036854775808ULL),
        accepted("-97.5781955236953990715127738031497983683948405086994171142578125e-2",
                 -9000000000000000001, 9223372036854775808ULL),
        outOfRange("0.9757819552369539907151277380314979836834840508699417114257812501"),
        outOfRange("0.30000000000000000001"), outOfRange("1e999999999"), outOfRange("1e-999999999"),
        outOfRange("1" + std::string(70, '1')), outOfRange("6e-20")));

// A malformed text is invalid here as well, not out of range.
INSTANTIATE_TEST_SUITE_P(Rejected, TranslateExact,
                         testing::Values(rejected("+5"), rejected("1E5"), rejected("1."),
                                         rejected(""), rejected("1e")));

// A null text is reported like a malformed one, with the pair 0 and 0, instead of being read.
TEST(TranslateExactNull, IsInvalid) {
    NumberStatus status = NumberStatus::noMemory;
    EXPECT_EQ(translateExact(nullptr, status), (Fraction{0, 0}));
    EXPECT_EQ(status, NumberStatus::invalid);
}

// The closest fraction with a bounded denominator, as Python's
// limit_denominator gives it.
struct ApproximateCase {
    std::string text;
    // The largest denominator allowed. It must be at least 1: with 0 the call is invalid even for
    // a good literal.
    uint64_t bound;
    NumberStatus status;
    int64_t numerator;
    uint64_t denominator;
};

std::ostream& operator<<(std::ostream& out, const ApproximateCase& c) {
    return out << '"' << c.text << "\" within " << c.bound << " -> " << c.status << " {"
               << c.numerator << ", " << c.denominator << '}';
}

class ApproximateNumber : public testing::TestWithParam<ApproximateCase> {
protected:
    static void SetUpTestSuite() { initNumber(); }
};

TEST_P(ApproximateNumber, GivesTheClosestBoundedFraction) {
    const ApproximateCase& c = GetParam();
    // Starts as a status that no case expects, so a call that forgot to store one would fail.
    NumberStatus status = NumberStatus::noMemory;
    const Fraction result = approximateNumber(c.text.c_str(), c.bound, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(result, (Fraction{c.numerator, c.denominator}));
}

// The loosest bound the type allows. A value whose exact denominator fits comes back unchanged
// under it, as 333333333/1000000000 does.
constexpr uint64_t LARGEST_BOUND = std::numeric_limits<uint64_t>::max();

// Within 112, 355/113 is just too large and 333/106 is the answer. The result needn't be a
// convergent: 0.25 within 3 lies between 0/1 and 1/3, and 1/3 is closer. Whole parts are rounded
// down, so the convergent of -0.5 within 1 is -1 and that of 0.5 is 0; this is why a tie depends
// on the sign. A tiny value becomes 0/1 with status ok, but one too large for the numerator has no
// close pair and is out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApproximateNumber,
    testing::Values(
        ApproximateCase{"3.14159265358979", 1000, NumberStatus::ok, 355, 113},
        ApproximateCase{"3.14159265358979", 112, NumberStatus::ok, 333, 106},
        ApproximateCase{"-3.14159265358979", 1000, NumberStatus::ok, -355, 113},
        ApproximateCase{"0.333333333", LARGEST_BOUND, NumberStatus::ok, 333333333, 1000000000},
        ApproximateCase{"0.333333333", 10, NumberStatus::ok, 1, 3},
        // Ties take the convergent, which makes the sign matter.
        ApproximateCase{"0.5", 1, NumberStatus::ok, 0, 1},
        ApproximateCase{"-0.5", 1, NumberStatus::ok, -1, 1},
        ApproximateCase{"1.5", 1, NumberStatus::ok, 1, 1},
        ApproximateCase{"-1.5", 1, NumberStatus::ok, -2, 1},
        ApproximateCase{"0.25", 3, NumberStatus::ok, 1, 3},
        ApproximateCase{"0", 1, NumberStatus::ok, 0, 1},
        ApproximateCase{"-0e-5", 7, NumberStatus::ok, 0, 1},
        ApproximateCase{"1e-999999999", 1, NumberStatus::ok, 0, 1},
        ApproximateCase{"-1e-999999999", LARGEST_BOUND, NumberStatus::ok, 0, 1},
        ApproximateCase{"1e999999999", 5, NumberStatus::outOfRange, 0, 0},
        ApproximateCase{"1e-19", LARGEST_BOUND, NumberStatus::ok, 1, 10000000000000000000ULL},
        ApproximateCase{"1e-20", LARGEST_BOUND, NumberStatus::ok, 0, 1},
        ApproximateCase{"9223372036854775807.4", 1, NumberStatus::ok, INT64_MAX, 1},
        // A tie at .5 takes the convergent below; past it the answer is 2^63.
        ApproximateCase{"9223372036854775807.5", 1, NumberStatus::ok, INT64_MAX, 1},
        ApproximateCase{"9223372036854775807.6", 1, NumberStatus::outOfRange, 0, 0},
        ApproximateCase{"-9223372036854775808.4", 1, NumberStatus::ok, INT64_LOWEST, 1},
        // Whole parts near 2^63 and 2^64 under bounds near 2^64: the numerator
        // a0 × q + p would pass 128 bits before it is found out of range.
        ApproximateCase{"9999999999999999999.00299467109786117708", LARGEST_BOUND,
                        NumberStatus::outOfRange, 0, 0},
        ApproximateCase{"-9999999999999999999.00299467109786117708", LARGEST_BOUND,
                        NumberStatus::outOfRange, 0, 0},
        ApproximateCase{"9223372036854775807.99999999999999999999", LARGEST_BOUND,
                        NumberStatus::outOfRange, 0, 0},
        ApproximateCase{"18446744073709551615.5", LARGEST_BOUND - 1, NumberStatus::outOfRange, 0,
                        0},
        ApproximateCase{"-9223372036854775808.00000000000000000001", 1, NumberStatus::ok,
                        INT64_LOWEST, 1},
        ApproximateCase{"0.00000000000000000005421010862427522170037264004349708557128906250001",
                        LARGEST_BOUND, NumberStatus::ok, 1, LARGEST_BOUND},
        // Decided by digits far past 64 bits: just above and just below 1/3.
        ApproximateCase{"0." + std::string(80, '3') + "4", 1000, NumberStatus::ok, 1, 3},
        ApproximateCase{"0.1666666666666666666666666666666666666666666666666666666666666666667", 6,
                        NumberStatus::ok, 1, 6},
        ApproximateCase{"1.2", 0, NumberStatus::invalid, 0, 0},
        ApproximateCase{"1E2", 5, NumberStatus::invalid, 0, 0}));

TEST(StatusName, NamesEveryStatus) {
    EXPECT_STREQ(statusName(NumberStatus::ok), "ok");
    EXPECT_STREQ(statusName(NumberStatus::invalid), "invalid");
    EXPECT_STREQ(statusName(NumberStatus::outOfRange), "out-of-range");
    EXPECT_STREQ(statusName(NumberStatus::outOfMemory), "out-of-memory");
    // Two enumerators share this name; the lookup by name has a single answer for it, the fourth
    // entry of the table.
    EXPECT_STREQ(statusName(NumberStatus::noMemory), "out-of-memory");
    EXPECT_STREQ(statusName(NumberStatus::missing), "missing");
    // An unknown number still gives a string, so the stream operator above can print any status
    // without a null check.
    EXPECT_STREQ(statusName(static_cast<NumberStatus>(99)), "unknown");
}

// Pairs compare member by member, unreduced.
TEST(FractionEquality, ComparesBothMembers) {
    // Checked by the compiler, which also proves that the comparison can be used in constant
    // expressions.
    static_assert(Fraction{-50, 4} == Fraction{-50, 4});
    static_assert(Fraction{1, 2} != Fraction{2, 4});
    static_assert(Fraction{1, 2} != Fraction{-1, 2});
    // -1.25 is -5/4, and the exponent makes it -50/4. Its reduced form, -25/2, would not compare
    // equal.
    EXPECT_EQ(translateNumber("-1.25e1"), (Fraction{-50, 4}));
}

// The status starts as noMemory so that a return before the store would be noticed.
TEST(TranslateNumberNull, IsInvalid) {
    NumberStatus status = NumberStatus::noMemory;
    const Fraction result = translateNumber(nullptr, status);
    EXPECT_EQ(status, NumberStatus::invalid);
    EXPECT_EQ(result.numerator, 0);
    EXPECT_EQ(result.denominator, 0u);
}

TEST(TranslateNumberMemory, RefusedLazyCompileIsNoMemoryAndRetried) {
    // Drops the compiled pattern, so that the next translation has to compile it and therefore
    // needs the heap. With a pattern left from an earlier test nothing would be refused.
    cleanupNumber();
    NumberStatus status = NumberStatus::ok;
    {
        // Lives only in this block. The second translation must run after it has ended, with
        // memory to be had again.
        const test::FailingHeap heap(1);
        EXPECT_EQ(translateNumber("1.2", status).denominator, 0u);
        // Shows that a refused allocation was really behind the failure.
        EXPECT_TRUE(heap.refused());
    }
    EXPECT_EQ(status, NumberStatus::noMemory);
    // A failed compile isn't remembered: the next call tries again and gives 6/5.
    EXPECT_EQ(translateNumber("1.2", status).denominator, 5u);
    EXPECT_EQ(status, NumberStatus::ok);
}

// Once the pattern is compiled a translation, approximate or exact,
// allocates nothing at all: with the heap refusing everything, every result
// is still right.
TEST(TranslateNumberMemory, NoAllocationOnceCompiled) {
    // Must come before the failing heap, or the compile itself would be refused and counted.
    initNumber();
    const char* const texts[] = {"  -1.25e1\n", "1.2e20", "1 2", "2.5e-2", "9.99999999e12"};
    // Matched with texts by position. The same statuses serve translateNumber and translateExact,
    // since these five texts fare alike in both.
    const NumberStatus statuses[] = {NumberStatus::ok, NumberStatus::outOfRange,
                                     NumberStatus::invalid, NumberStatus::ok, NumberStatus::ok};
    constexpr int ROUNDS = 10000;
    // Mistakes are counted and checked after the block, because an assertion that fails may
    // allocate for its message while the heap refuses everything.
    int wrong = 0;
    long allocations = 0;
    {
        const test::FailingHeap heap(test::FailingHeap::EVERY);
        for (int round = 0; round < ROUNDS; ++round) {
            // Takes the texts in turn, so 10000 rounds give each of the five 2000 runs and mix
            // successes with both kinds of failure.
            const std::size_t which = static_cast<std::size_t>(round) % std::size(texts);
            NumberStatus status = NumberStatus::noMemory;
            const Fraction result = translateNumber(texts[which], status);
            const bool failed = status != NumberStatus::ok;
            // Adds 0 when the status is the expected one and the denominator is 0 exactly when the
            // call failed, and 1 otherwise.
            wrong += status == statuses[which] && failed == (result.denominator == 0) ? 0 : 1;
            NumberStatus exactStatus = NumberStatus::noMemory;
            const Fraction exact = translateExact(texts[which], exactStatus);
            wrong += exactStatus == statuses[which] && failed == (exact.denominator == 0) ? 0 : 1;
            NumberStatus closestStatus = NumberStatus::noMemory;
            static_cast<void>(approximateNumber(texts[which], 1000, closestStatus));
            // The bounded result isn't compared here; what matters is that the call didn't run out
            // of memory.
            wrong += closestStatus == NumberStatus::noMemory ? 1 : 0;
        }
        // Copied out while the heap object still exists, since the check comes after its block.
        allocations = heap.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(wrong, 0);
}

// The caller's text is left alone whatever the outcome.
TEST(TranslateNumberInput, CallerTextIsNeverChanged) {
    initNumber();
    for (const char* text : {"  -1.25e1\n", "1.2e20", "1 2", "2.5e-2", "1e+2", "9.99999999e12"}) {
        char buffer[32];
        // Translates a writable copy: a stray write then shows as a difference, whereas writing to
        // a string literal would be undefined. The longest text has 13 characters, well within the
        // 32.
        std::strcpy(buffer, text);
        static_cast<void>(translateNumber(buffer));
        EXPECT_STREQ(buffer, text);
    }
}

// The range handed to the matcher ends where the trimmed text ends: what lies
// beyond the terminator is never read, and a literal cut short by one is
// judged as cut.
TEST(TranslateNumberInput, TextEndsAtItsTerminator) {
    // The array goes on after the NUL with "e3". Read past the terminator, the text would be 1.5e3
    // and the numerator 3000 instead of 3.
    const char text[] = "1.5\0e3";
    const Fraction result = translateNumber(text);
    EXPECT_EQ(result.numerator, 3);
    EXPECT_EQ(result.denominator, 2u);
}

// A text of ten million bytes is read in one pass, without allocating.
TEST(TranslateNumberInput, VeryLongTexts) {
    initNumber();
    // The 5 is the 10000001st decimal and the exponent is 10000001, so the value is exactly 5.
    // Both counts have to be kept in full for them to cancel.
    const std::string digits = "0." + std::string(10'000'000, '0') + "5e10000001";
    const std::string spaces = std::string(5'000'000, ' ') + "7" + std::string(5'000'000, ' ');
    // Ten million zeros before the 3 don't enlarge the exponent: it is -3 and the result 1/1000.
    const std::string exponent = "1e-" + std::string(10'000'000, '0') + "3";
    // The fault is the very last byte, so the whole run of digits is read before the text can be
    // refused.
    const std::string wrong = std::string(10'000'000, '1') + "x";
    struct Result {
        NumberStatus status;
        Fraction fraction;
    };
    Result results[4]{};
    {
        const test::FailingHeap heap(test::FailingHeap::EVERY);
        // Holds pointers because copying the strings would allocate, and the heap refuses that
        // inside this block.
        const std::string* texts[] = {&digits, &spaces, &exponent, &wrong};
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            results[i].fraction = translateNumber(texts[i]->c_str(), results[i].status);
        }
    }
    EXPECT_EQ(results[0].status, NumberStatus::ok);
    EXPECT_EQ(results[0].fraction.numerator, 5);
    EXPECT_EQ(results[0].fraction.denominator, 1u);
    EXPECT_EQ(results[1].status, NumberStatus::ok);
    EXPECT_EQ(results[1].fraction.numerator, 7);
    EXPECT_EQ(results[2].status, NumberStatus::ok);
    EXPECT_EQ(results[2].fraction.denominator, 1000u);
    EXPECT_EQ(results[3].status, NumberStatus::invalid);
}

// A narrowed WHITE_SPACE leaves the spaces that the pattern itself admits.
TEST(TranslateNumberInput, SpacesAdmittedByThePatternAfterNarrowedTrim) {
    // WHITE_SPACE is a global that the other tests in this process share, so the old value is kept
    // and put back.
    const char* saved = WHITE_SPACE;
    WHITE_SPACE = "\n";
    // Only the newline is trimmed; the two spaces on either side reach the pattern, which admits
    // them. The value is -3/2 times 10, left as -30/2.
    const Fraction result = translateNumber("  -1.5e1  \n");
    WHITE_SPACE = saved;
    EXPECT_EQ(result.numerator, -30);
    EXPECT_EQ(result.denominator, 2u);
}

// A host program may set a locale whose collation puts superscript digits
// inside [0-9], and whose decimal separator is a comma. Neither may change
// what a literal is. A locale that isn't installed skips these tests, except
// in CI, which makes them and where a missing one is a failure.
class HostLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The pattern is compiled before the locale is switched, so these tests cover matching and
        // conversion under a foreign locale, not compiling under one.
        initNumber();
        // A null return means that the locale doesn't exist, and the current one stays in force.
        if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::strcmp(ci, "true") == 0) {
                // Both FAIL and GTEST_SKIP leave SetUp at once, and GoogleTest then doesn't run
                // the test body.
                FAIL() << GetParam() << " is not installed";
            }
            GTEST_SKIP() << GetParam() << " is not installed";
        }
    }
    // The locale belongs to the whole process, so it is set back to "C", the one a program starts
    // with, before another test runs. GoogleTest calls this after a skip as well.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// A mix of accepted, out-of-range and malformed literals, since a locale could turn one kind into
// another: "1,25" is a number to strtod where the decimal separator is a comma.
const char* const ORDINARY_LITERALS[] = {
    "1.25",   "-3.5e-1", " .5 ", "12", "0.333333333", "9.99999999e12", "2.5e-19",
    "1.2e20", "1,25",    "1e",   "+5", "1.",          "0e-30",         "-9223372036854775808"};

TEST_P(HostLocale, OrdinaryLiteralsTranslateAsInTheCLocale) {
    for (const char* text : ORDINARY_LITERALS) {
        NumberStatus status = NumberStatus::noMemory;
        const Fraction result = translateNumber(text, status);
        // The reference result is taken in the "C" locale with the same function, which saves a
        // table of expected values.
        std::setlocale(LC_ALL, "C");
        NumberStatus plainStatus = NumberStatus::noMemory;
        const Fraction plain = translateNumber(text, plainStatus);
        // Back to the locale under test before the next literal, and for the two checks after the
        // loop.
        std::setlocale(LC_ALL, GetParam());
        EXPECT_EQ(status, plainStatus) << text;
        EXPECT_EQ(result.numerator, plain.numerator) << text;
        EXPECT_EQ(result.denominator, plain.denominator) << text;
    }
    // A conversion that expected a comma would stop at the point and read 1, with a denominator of
    // 1 instead of 4.
    EXPECT_EQ(translateNumber("1.25").denominator, 4u);
    EXPECT_EQ(translateNumber("1,25").denominator, 0u);
}

// Superscript, fullwidth and Arabic-Indic digits, wherever they stand.
TEST_P(HostLocale, OtherDigitsAreInvalidAnywhere) {
    const char* const texts[] = {"1\u00b2", "1.5\u00b3",  "1e1\u00b9", "1\u00b90",  "\u00b2",
                                 "-\u00b9", "\uff11",     "1\uff10",   "1.\uff15",  "1e\uff12",
                                 "\u0663",  "1\u0663",    "\u0663.5",  "-1e\u0663", "1\u0660e1",
                                 "\u2070",  "1.5e-\u00b2"};
    for (const char* text : texts) {
        NumberStatus status = NumberStatus::noMemory;
        const Fraction result = translateNumber(text, status);
        EXPECT_EQ(status, NumberStatus::invalid) << text;
        EXPECT_EQ(result.denominator, 0u) << text;
    }
}

// German writes a comma as its decimal separator and American English a point, so both habits are
// tried.
INSTANTIATE_TEST_SUITE_P(Utf8, HostLocale, testing::Values("de_DE.UTF-8", "en_US.UTF-8"));

TEST(NumberLifecycle, TranslateWorksBeforeInitAndAfterCleanup) {
    // Leaves no compiled pattern, so the next line has to compile its own.
    cleanupNumber();
    EXPECT_EQ(translateNumber("1.2").denominator, 5u);
    cleanupNumber();
    cleanupNumber(); // nothing compiled: does nothing
    EXPECT_EQ(translateNumber("1.2").denominator, 5u);
    initNumber();
    initNumber(); // already compiled: does nothing
    EXPECT_EQ(translateNumber("1.2").denominator, 5u);
}

// Gives the library's own message for a pattern that doesn't compile, or an empty string if it
// does. Only the code is needed for the message, so the pattern can be freed first.
std::string compileErrorText(const char* text) {
    Pattern pattern{};
    const int code = compilePattern(&pattern, text);
    freePattern(&pattern);
    return code == 0 ? "" : patternError(code);
}

TEST(NumberLifecycleDeathTest, PatternThatDoesNotCompileEndsTheProcess) {
    // In this style the child process starts the test program afresh and runs up to the death
    // statement, rather than going on from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Opens two groups and closes neither, so it can't compile.
    const char* broken = "^(([0-9]+$";
    const std::string expected = "Error compiling regex: " + compileErrorText(broken) + "\n";
    // Guards the test itself: if the pattern did compile, the expected text would hold no message
    // and the comparison below would prove little.
    ASSERT_NE(expected, "Error compiling regex: \n");
    // The block runs in a child process, so its cleanup and exit don't touch this one. Testing
    // with Eq compares all that the child writes to stderr, so extra output fails too.
    EXPECT_EXIT(
        {
            cleanupNumber();
            detail::initNumberWithPattern(broken);
        },
        testing::ExitedWithCode(1), testing::Eq(expected));
}

TEST(NumberLifecycleDeathTest, RefusedCompileEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected =
        std::string("Error compiling regex: ") + patternError(PATTERN_NO_MEMORY) + "\n";
    // An explicit initNumber ends the process with code 1 when memory is refused, while the lazy
    // compile in translateNumber reports noMemory and returns. The cleanup is needed because
    // initNumber does nothing once a pattern is compiled.
    EXPECT_EXIT(
        {
            cleanupNumber();
            const test::FailingHeap heap(1);
            initNumber();
        },
        testing::ExitedWithCode(1), testing::Eq(expected));
}

// An expected pair of 0 and 0 marks an input that can't be held; zero itself is 0/1.
struct ConversionCase {
    double input;
    int64_t numerator;
    uint64_t denominator;
};

std::ostream& operator<<(std::ostream& out, const ConversionCase& c) {
    return out << c.input << " -> " << c.numerator << '/' << c.denominator;
}

class DoubleToFraction : public testing::TestWithParam<ConversionCase> {};

TEST_P(DoubleToFraction, StoresFirstConvergentWithinTolerance) {
    const ConversionCase& c = GetParam();
    // Neither start value is expected by any case, so an output left unwritten shows, also where 0
    // and 0 should be stored.
    int64_t numerator = -42;
    uint64_t denominator = 42;
    doubleToFraction(c.input, &numerator, &denominator);
    EXPECT_EQ(numerator, c.numerator);
    EXPECT_EQ(denominator, c.denominator);
}

// The tolerance is relative. For 1e9 + 0.01 the whole part is off by 1e-11 of the value, below
// 1e-10, and is taken; for 1e9 + 0.5 it is off by 5e-10, so the next step gives 2000000001/2; for
// 1e10 + 0.5 it is 5e-11 and the whole part is enough again. In the last case 1/3 is off by 1e-9,
// and the next term comes out as 333333355 instead of 333333333 because the small remainder was
// rounded: 3 × 333333355 + 1 is 1000000066.
INSTANTIATE_TEST_SUITE_P(Worked, DoubleToFraction,
                         testing::Values(ConversionCase{1.2, 6, 5}, ConversionCase{0.75, 3, 4},
                                         ConversionCase{0.3, 3, 10}, ConversionCase{0.1, 1, 10},
                                         ConversionCase{-0.5, -1, 2}, ConversionCase{0.0, 0, 1},
                                         ConversionCase{-0.0, 0, 1}, ConversionCase{12.0, 12, 1},
                                         ConversionCase{-7.0, -7, 1},
                                         ConversionCase{1e9 + 0.01, 1000000000, 1},
                                         ConversionCase{1e9 + 0.5, 2000000001, 2},
                                         ConversionCase{1e10 + 0.5, 10000000000, 1},
                                         ConversionCase{3.14159265358979, 208341, 66317},
                                         ConversionCase{0.333333333, 333333355, 1000000066}));

// Inputs whose convergent can't be held store 0 and 0; the limits themselves
// still fit.
INSTANTIATE_TEST_SUITE_P(
    Limits, DoubleToFraction,
    testing::Values(ConversionCase{0x1p63, 0, 0}, ConversionCase{-0x1p63, INT64_LOWEST, 1},
                    ConversionCase{0x1p63 - 1024.0, 9223372036854774784, 1},
                    ConversionCase{0x1p-63, 1, 9223372036854775808ULL},
                    ConversionCase{0x1p-64, 0, 0}, ConversionCase{-0x1p-64, 0, 0},
                    ConversionCase{5e-324, 0, 0}, ConversionCase{1e300, 0, 0},
                    ConversionCase{std::numeric_limits<double>::max(), 0, 0},
                    ConversionCase{std::numeric_limits<double>::infinity(), 0, 0},
                    ConversionCase{-std::numeric_limits<double>::infinity(), 0, 0},
                    ConversionCase{std::numeric_limits<double>::quiet_NaN(), 0, 0}));

} // namespace
} // namespace fraclit
