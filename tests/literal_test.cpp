// SPDX-License-Identifier: MIT
// The front end's canonical form, and the mantissa's fast paths against the
// general from_chars path at each of their boundaries.
#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

namespace fraclit {

std::ostream& operator<<(std::ostream& out, NumberStatus status);
std::ostream& operator<<(std::ostream& out, const Fraction& fraction);

namespace {

using detail::EXPONENT_LIMIT;
using detail::MantissaPath;

detail::Literal admitted(const std::string& text) {
    initNumber();
    detail::Literal literal{};
    EXPECT_EQ(detail::admitLiteral(std::string_view(text), literal), NumberStatus::ok) << text;
    return literal;
}

struct FormCase {
    std::string text;
    bool negative;
    int64_t digitCount;
    int64_t beforePoint;
    int64_t firstNonzero;
    int64_t lastNonzero;
    int64_t exponent;
    uint64_t leading;
    bool more;
};

std::ostream& operator<<(std::ostream& out, const FormCase& c) {
    return out << '"' << c.text << '"';
}

class CanonicalForm : public testing::TestWithParam<FormCase> {};

TEST_P(CanonicalForm, HoldsEveryPart) {
    const FormCase& c = GetParam();
    const detail::Literal literal = admitted(c.text);
    EXPECT_EQ(literal.negative, c.negative);
    EXPECT_EQ(literal.digitCount, c.digitCount);
    EXPECT_EQ(literal.beforePoint, c.beforePoint);
    EXPECT_EQ(literal.firstNonzero, c.firstNonzero);
    EXPECT_EQ(literal.lastNonzero, c.lastNonzero);
    EXPECT_EQ(literal.significant, c.lastNonzero < 0 ? 0 : c.lastNonzero - c.firstNonzero + 1);
    EXPECT_EQ(literal.exponent, c.exponent);
    EXPECT_EQ(literal.leading, c.leading);
    EXPECT_EQ(literal.more, c.more);
    // The parts point into the text: the mantissa and the exponent as written.
    const std::string mantissa(literal.mantissaFirst, literal.mantissaLast);
    EXPECT_EQ(static_cast<int64_t>(mantissa.size()),
              c.digitCount + (c.beforePoint < c.digitCount ? 1 : 0));
    for (int64_t k = 0; k < c.digitCount; ++k) {
        const char digit = mantissa[static_cast<std::size_t>(k < c.beforePoint ? k : k + 1)];
        EXPECT_EQ(literal.digitAt(k), digit - '0');
    }
    EXPECT_EQ(literal.digitAt(-1), 0);
    EXPECT_EQ(literal.digitAt(c.digitCount), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CanonicalForm,
    testing::Values(
        FormCase{"12", false, 2, 2, 0, 1, 0, 12, false},
        FormCase{" \t-0012.3400e-05 \n", true, 8, 4, 2, 5, -5, 1234, false},
        FormCase{".5", false, 1, 0, 0, 0, 0, 5, false},
        FormCase{"-0", true, 1, 1, 1, -1, 0, 0, false},
        FormCase{"0.000e+7", false, 4, 1, 4, -1, 7, 0, false},
        FormCase{"1200", false, 4, 4, 0, 1, 0, 12, false},
        FormCase{"1000000000000000000001", false, 22, 22, 0, 21, 0, 1000000000000000000, true},
        FormCase{"1234567890123456789", false, 19, 19, 0, 18, 0, 1234567890123456789, false},
        FormCase{"0.12345678901234567891", false, 21, 1, 1, 20, 0, 1234567890123456789, true},
        FormCase{"1e99999999999999999999", false, 1, 1, 0, 0, EXPONENT_LIMIT, 1, false},
        FormCase{"1e-100000000000000000", false, 1, 1, 0, 0, -EXPONENT_LIMIT, 1, false},
        FormCase{"1e-99999999999999999", false, 1, 1, 0, 0, -99999999999999999, 1, false},
        FormCase{"  7e0000000000000000000000003  ", false, 1, 1, 0, 0, 3, 7, false}));

// What the walk refuses, whatever trimming leaves.
TEST(FrontEnd, RefusesWhatThePatternRefuses) {
    initNumber();
    for (const char* text : {"", " ", "-", ".", "1.", "-.", "1e", "1e+", "e5", "1.2.3", "1e5e5",
                             "+1", "1E5", "1 2", "--1", "1e-+2", "0x1", "1\v2", "1f"}) {
        detail::Literal literal{};
        EXPECT_EQ(detail::admitLiteral(std::string_view(text), literal), NumberStatus::invalid)
            << '"' << text << '"';
    }
    detail::Literal literal{};
    EXPECT_EQ(detail::admitLiteral(std::string_view("1\0", 2), literal), NumberStatus::invalid);
    EXPECT_EQ(detail::admitLiteral(static_cast<const char*>(nullptr), literal),
              NumberStatus::invalid);
}

struct PathCase {
    std::string mantissa;
    MantissaPath path;
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) {
    return out << '"' << c.mantissa << '"';
}

class MantissaFastPath : public testing::TestWithParam<PathCase> {};

// The status and convergent of the mantissa by its path and by from_chars.
testing::AssertionResult agreesWithFromChars(const detail::Literal& literal) {
    Fraction fast{-1, 1};
    Fraction general{-1, 1};
    const NumberStatus fastStatus = detail::mantissaConvergent(literal, fast);
    const NumberStatus generalStatus = detail::mantissaConvergentByFromChars(literal, general);
    if (fastStatus != generalStatus || (generalStatus == NumberStatus::ok && fast != general)) {
        return testing::AssertionFailure()
               << fastStatus << ' ' << fast << " against " << generalStatus << ' ' << general;
    }
    return testing::AssertionSuccess();
}

// Each literal takes the expected path and gets exactly what from_chars would
// give, status and convergent.
TEST_P(MantissaFastPath, AgreesWithFromChars) {
    const PathCase& c = GetParam();
    const detail::Literal literal = admitted(c.mantissa);
    EXPECT_EQ(detail::mantissaPath(literal), c.path);
    EXPECT_TRUE(agreesWithFromChars(literal));
}

const std::string TWENTY_ONE_ZEROS(21, '0');

INSTANTIATE_TEST_SUITE_P(
    Boundaries, MantissaFastPath,
    testing::Values(
        // 19 significant digits take a fast path, 20 don't.
        PathCase{"1234567890123456789", MantissaPath::integer},
        PathCase{"9999999999999999999", MantissaPath::integer},
        PathCase{"-9999999999999999999", MantissaPath::integer},
        PathCase{"12345678901234567890", MantissaPath::integer}, // trailing zero
        PathCase{"12345678901234567891", MantissaPath::fromChars},
        PathCase{"18446744073709551615", MantissaPath::fromChars},
        // Past 19 digits the double lies between those of the first 19 and
        // of one unit more: where both round alike, that is the double; at a
        // halfway point (2^53 + 1 and the 0.1 double's own digits) they part.
        PathCase{"9007199254740993.0000000000000000001", MantissaPath::fromChars},
        PathCase{"9007199254740992.99999999999999999999", MantissaPath::fromChars},
        PathCase{"-9007199254740993.00000000000000000000001", MantissaPath::fromChars},
        PathCase{"0.1000000000000000055511151231257827021181583404541015625",
                 MantissaPath::fromChars},
        PathCase{"0.10000000000000000555111512312578270211815834045410156250001",
                 MantissaPath::fromChars},
        PathCase{"1234567890123456789012345", MantissaPath::fromChars},
        PathCase{"-3.14159265358979323846264338327950288", MantissaPath::fromChars},
        PathCase{"0.000000000000000000000000000001234567890123456789012", MantissaPath::fromChars},
        PathCase{"99999999999999999999999999999999999999", MantissaPath::fromChars},
        // Integers either side of 2^53, 2^63 and 2^64, and with scale.
        PathCase{"9007199254740992", MantissaPath::integer},
        PathCase{"9007199254740993", MantissaPath::integer},
        PathCase{"9223372036854775807", MantissaPath::integer},
        PathCase{"9223372036854775808", MantissaPath::integer},
        PathCase{"-9223372036854775808", MantissaPath::integer},
        PathCase{"-9223372036854775809", MantissaPath::integer},
        PathCase{"-9223372036854776833", MantissaPath::integer},
        PathCase{"10000000000000000000", MantissaPath::integer},
        PathCase{"100000000000000000000", MantissaPath::integer},
        PathCase{"1" + std::string(400, '0'), MantissaPath::integer},
        // Leading zeros, zeros after the point, -0, 0e5.
        PathCase{"00012", MantissaPath::integer}, PathCase{"-00012.000", MantissaPath::integer},
        PathCase{"-0", MantissaPath::zero}, PathCase{"0e5", MantissaPath::zero},
        PathCase{"-0.000e-5", MantissaPath::zero},
        // D = 2^53 takes the quotient, 2^53 + 1 doesn't.
        PathCase{"0.9007199254740992", MantissaPath::quotient},
        PathCase{"-900719925474.0992", MantissaPath::quotient},
        PathCase{"0.9007199254740993", MantissaPath::fromChars},
        PathCase{"90071992547409.93", MantissaPath::fromChars},
        // f = 22 takes the quotient (21 zeros and a digit), f = 23 doesn't.
        PathCase{"0." + TWENTY_ONE_ZEROS + "1", MantissaPath::quotient},
        PathCase{"0." + TWENTY_ONE_ZEROS + "01", MantissaPath::fromChars},
        PathCase{"1." + TWENTY_ONE_ZEROS + "1", MantissaPath::fromChars},
        PathCase{"0.0000000000000009007199254740992", MantissaPath::fromChars},
        PathCase{"0.000000009007199254740992", MantissaPath::fromChars},
        PathCase{"0.000000900719925474099", MantissaPath::quotient},
        PathCase{".5", MantissaPath::quotient}, PathCase{"-.5e3", MantissaPath::quotient},
        PathCase{"0.1", MantissaPath::quotient}, PathCase{"0.30000", MantissaPath::quotient},
        PathCase{"3.14159265358979", MantissaPath::quotient},
        PathCase{"0.333333333", MantissaPath::quotient},
        // Exponents at the cap leave the mantissa's path alone.
        PathCase{"1.5e99999999999999999999", MantissaPath::quotient},
        PathCase{"7e-100000000000000000", MantissaPath::integer},
        // Tiny and huge mantissas by from_chars: underflow and overflow.
        PathCase{"0." + std::string(400, '0') + "1", MantissaPath::fromChars},
        PathCase{"1" + std::string(400, '1'), MantissaPath::fromChars}));

// Every length up to 21 digits, every point position, both signs: the fast
// paths and from_chars agree on random digits.
TEST(MantissaFastPath, AgreesWithFromCharsOnRandomDigits) {
    std::mt19937_64 random(20261223);
    for (int round = 0; round < 200000; ++round) {
        const int length = 1 + static_cast<int>(random() % 21);
        std::string digits;
        for (int i = 0; i < length; ++i) {
            // Zeros more often than not, for leading and trailing runs.
            const uint64_t pick = random() % 16;
            digits.push_back(static_cast<char>(pick < 6 ? '0' : '0' + pick % 10));
        }
        const auto point = static_cast<std::size_t>(random() % static_cast<uint64_t>(length + 1));
        std::string text = random() % 2 == 0 ? "-" : "";
        if (point == static_cast<std::size_t>(length)) {
            text += digits;
        } else {
            text += digits.substr(0, point) + "." + digits.substr(point);
        }
        ASSERT_TRUE(agreesWithFromChars(admitted(text))) << text;
    }
}

} // namespace
} // namespace fraclit

namespace fraclit {
namespace {

struct WrittenCase {
    std::string text;
    bool withExponent;
    std::string written;
};

class WrittenForm : public testing::TestWithParam<WrittenCase> {};

// What from_chars is handed: the significant digits with the power of the
// first, held within a range it reads, whatever the exponent's size.
TEST_P(WrittenForm, IsWhatFromCharsReads) {
    const WrittenCase& c = GetParam();
    const detail::Literal literal = admitted(c.text);
    detail::CanonicalText text;
    detail::writeCanonical(literal, c.withExponent, text);
    EXPECT_EQ(std::string(text.bytes, text.length), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrittenForm,
    testing::Values(WrittenCase{"0", true, "0"}, WrittenCase{"-0.000e7", true, "0"},
                    WrittenCase{"12.5", true, "1.25e1"}, WrittenCase{"-0.00125e3", true, "-1.25e0"},
                    WrittenCase{"-0.00125e3", false, "-1.25e-3"}, WrittenCase{"1000", true, "1.e3"},
                    WrittenCase{"7e-2684354570", true, "7.e-9999"},
                    WrittenCase{"7e2684354570", true, "7.e9999"},
                    WrittenCase{"7e2684354570", false, "7.e0"},
                    // the saturated exponent, and a mantissa that offsets most of it
                    WrittenCase{"1e-99999999999999999999999", true, "1.e-9999"},
                    WrittenCase{"100000e-300000000", true, "1.e-9999"},
                    WrittenCase{"100000e-5", true, "1.e0"}));

// Past CANONICAL_DIGITS significant digits, the rest stand as a final 1.
TEST(WrittenForm, KeepsTheFirstDigitsAndMarksTheRest) {
    const std::string digits(detail::CANONICAL_DIGITS, '3');
    detail::CanonicalText text;
    detail::writeCanonical(admitted(digits), true, text);
    EXPECT_EQ(std::string(text.bytes, text.length),
              "3." + digits.substr(1) + "e" + std::to_string(detail::CANONICAL_DIGITS - 1));
    detail::writeCanonical(admitted(digits + "0002"), true, text);
    EXPECT_EQ(std::string(text.bytes, text.length),
              "3." + digits.substr(1) + "1e" + std::to_string(detail::CANONICAL_DIGITS + 3));
    detail::writeCanonical(admitted(digits + "0000"), true, text);
    EXPECT_EQ(std::string(text.bytes, text.length),
              "3." + digits.substr(1) + "e" + std::to_string(detail::CANONICAL_DIGITS + 3));
}

// The translations that read the canonical form: an exponent from_chars
// itself would give up on is out of range, and long digits still read.
TEST(WrittenForm, TranslationsOverIt) {
    NumberStatus status{};
    EXPECT_EQ(translateNumber("1e-2684354570", status), (Fraction{0, 0}));
    EXPECT_EQ(status, NumberStatus::outOfRange);
    EXPECT_EQ(translateNumber("1e2684354570", status), (Fraction{0, 0}));
    EXPECT_EQ(status, NumberStatus::outOfRange);
    // Digits past the kept ones that are zeros change nothing.
    EXPECT_EQ(translateNumber("1" + std::string(900, '0') + "e-900", status), (Fraction{1, 1}));
    EXPECT_EQ(status, NumberStatus::ok);
}

} // namespace
} // namespace fraclit

namespace fraclit {
namespace {

// The default trim set's constant mask trims what the set's own bytes do:
// every byte around a literal, with WHITE_SPACE at its default and at a copy
// of it (which the front end reads byte by byte).
TEST(FrontEnd, DefaultTrimSetAsItsCopy) {
    initNumber();
    const char* const saved = WHITE_SPACE;
    const std::string copy = saved;
    for (int byte = 1; byte < 256; ++byte) {
        const std::string around(1, static_cast<char>(byte));
        const std::string text = around + "12.5" + around;
        NumberStatus byDefault{};
        NumberStatus byCopy{};
        WHITE_SPACE = saved;
        const Fraction defaultResult = translateNumber(std::string_view(text), byDefault);
        WHITE_SPACE = copy.c_str();
        const Fraction copyResult = translateNumber(std::string_view(text), byCopy);
        WHITE_SPACE = saved;
        EXPECT_EQ(byDefault, byCopy) << byte;
        EXPECT_EQ(defaultResult, copyResult) << byte;
    }
}

} // namespace
} // namespace fraclit
