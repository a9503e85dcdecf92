// SPDX-License-Identifier: MIT
// What the SQL functions give for a text under their options: the status
// (missing by the library's rule, or the translation's) and whether a value
// function gives the fraction, NULL or an error.
#include "options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Case {
    std::string options;
    std::string text;
    int32_t status;
    int outcome;
};

constexpr int VALUE = FRACLIT_SQL_VALUE;
constexpr int NULL_ = FRACLIT_SQL_NULL;
constexpr int ERROR = FRACLIT_SQL_ERROR;

const Case CASES[] = {
    {"", "0.5", FRACLIT_OK, VALUE},
    // Empty and blank texts are missing: NULL, never an error.
    {"", "", FRACLIT_MISSING, NULL_},
    {"", " ", FRACLIT_MISSING, NULL_},
    {"", " \t\n\r\f\v", FRACLIT_MISSING, NULL_},
    {"exact", "\t", FRACLIT_MISSING, NULL_},
    // The blanks are the syntax's: Python's take the four separators too.
    {"", "\x1c", FRACLIT_INVALID, ERROR},
    {"python", "\x1c\x1d\x1e\x1f ", FRACLIT_MISSING, NULL_},
    {"python",
     "\x1f"
     "1.5\x1c",
     FRACLIT_OK, VALUE},
    // U+00A0 is no blank, and a NUL is a byte of the text.
    {"", "\xc2\xa0", FRACLIT_INVALID, ERROR},
    {"python", "\xc2\xa0", FRACLIT_INVALID, ERROR},
    {"", std::string(1, '\0'), FRACLIT_INVALID, ERROR},
    // missing:invalid refuses blank texts as literals.
    {"missing:invalid", "", FRACLIT_INVALID, ERROR},
    {"missing:invalid", "  ", FRACLIT_INVALID, ERROR},
    {"missing:invalid,invalid:null", " ", FRACLIT_INVALID, NULL_},
    // Tokens, matched against the trimmed text byte for byte.
    {"missing-token:NA", "NA", FRACLIT_MISSING, NULL_},
    {"missing-token:NA", " NA\t", FRACLIT_MISSING, NULL_},
    {"missing-token:NA", "na", FRACLIT_INVALID, ERROR},
    {"missing-token:NA", "NA1", FRACLIT_INVALID, ERROR},
    {"missing-token:NA", "N", FRACLIT_INVALID, ERROR},
    {"missing-token:NA", "", FRACLIT_MISSING, NULL_},
    {"missing-token:NA,missing-token:-", "-", FRACLIT_MISSING, NULL_},
    {"missing-token:NA,missing-token:-", "--", FRACLIT_INVALID, ERROR},
    {"missing-token:NA,missing-token:-,missing:invalid", "NA", FRACLIT_MISSING, NULL_},
    {"missing-token:NA,missing-token:-,missing:invalid", "", FRACLIT_INVALID, ERROR},
    {"missing-token:N/A,python", "\x1eN/A ", FRACLIT_MISSING, NULL_},
    {"missing-token:N/A", "\x1eN/A", FRACLIT_INVALID, ERROR},
    {"missing-token:n a", "n a", FRACLIT_MISSING, NULL_},
    {"missing-token:0", "0", FRACLIT_MISSING, NULL_},
    {"missing-token:0", "0.0", FRACLIT_OK, VALUE},
    // invalid:null: a refused text gives NULL, its status still says why.
    {"invalid:null", "abc", FRACLIT_INVALID, NULL_},
    {"invalid:null", "1.2E3", FRACLIT_INVALID, NULL_},
    {"exact,invalid:null", "1e19", FRACLIT_OUT_OF_RANGE, NULL_},
    {"exact", "1e19", FRACLIT_OUT_OF_RANGE, ERROR},
    {"invalid:error", "abc", FRACLIT_INVALID, ERROR},
    {"invalid:null", "2.5", FRACLIT_OK, VALUE},
};

TEST(SqlValues, EachTextGivesItsStatusAndOutcome) {
    for (const Case& c : CASES) {
        fraclit_sql_options options;
        std::string room(c.options.size() + 1, '\0');
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        ASSERT_EQ(fraclit_sql_parse_options(c.options.data(), c.options.size(), &options,
                                            room.data(), message, 1),
                  1)
            << message;
        fraclit_fraction fraction{7, 7};
        const int32_t status =
            fraclit_sql_translate(&options, c.text.data(), c.text.size(), &fraction);
        EXPECT_EQ(status, c.status) << "[" << c.text << "] under " << c.options;
        EXPECT_EQ(fraclit_sql_outcome(&options, status), c.outcome)
            << "[" << c.text << "] under " << c.options;
        if (status != FRACLIT_OK) {
            EXPECT_EQ(fraction.denominator, 0u) << c.text;
        }
        EXPECT_EQ(fraclit_sql_translate(&options, c.text.data(), c.text.size(), nullptr), status);
    }
}

TEST(SqlValues, OutOfMemoryIsAnErrorEvenUnderInvalidNull) {
    fraclit_sql_options options;
    char room[16];
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    ASSERT_EQ(fraclit_sql_parse_options("invalid:null", 12, &options, room, message, 1), 1);
    EXPECT_EQ(fraclit_sql_outcome(&options, FRACLIT_OUT_OF_MEMORY), FRACLIT_SQL_ERROR);
    EXPECT_EQ(fraclit_sql_outcome(&options, FRACLIT_MISSING), FRACLIT_SQL_NULL);
}

// Under missing:invalid a blank text's message says what it holds.
TEST(SqlValues, ABlankTextRefusedSaysSo) {
    fraclit_options options;
    fraclit_options_init(&options);
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    fraclit_sql_describe_failure(&options, "", 0, FRACLIT_INVALID, message, 1);
    EXPECT_STREQ(message, "fraclit: '': not a number literal: the text is empty");
    fraclit_sql_describe_failure(&options, "  ", 2, FRACLIT_INVALID, message, 1);
    EXPECT_STREQ(message, "fraclit: '  ': not a number literal: the text holds only spaces");
}

struct DoubleText {
    double value;
    const char* text;
};

// The shortest text that reads back, fixed where no longer than scientific,
// and of those as short the nearest: an integer's own digits.
const DoubleText DOUBLE_TEXTS[] = {
    {0.1 + 0.2, "0.30000000000000004"},
    {0.5, "0.5"},
    {-0.75, "-0.75"},
    {1e-7, "1e-07"},
    {1.5e-4, "0.00015"},
    {1e-4, "1e-04"},
    {10000.0, "10000"},
    {1e5, "1e+05"},
    {1e300, "1e+300"},
    {9223372036854775808.0, "9223372036854775808"},
    {0.0, "0"},
    {-0.0, "-0"},
    {5e-324, "5e-324"},
    {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    {std::numeric_limits<double>::infinity(), "Infinity"},
    {-std::numeric_limits<double>::infinity(), "-Infinity"},
};

TEST(SqlValues, ADoubleIsItsShortestText) {
    for (const DoubleText& d : DOUBLE_TEXTS) {
        char text[FRACLIT_SQL_NUMBER_SIZE];
        const size_t length = fraclit_sql_double_text(d.value, text);
        EXPECT_STREQ(text, d.text);
        EXPECT_EQ(length, std::strlen(d.text));
        if (std::isfinite(d.value)) {
            EXPECT_EQ(std::strtod(text, nullptr), d.value) << text;
        }
    }
    char text[FRACLIT_SQL_NUMBER_SIZE];
    EXPECT_EQ(fraclit_sql_int64_text(INT64_MIN, text), 20u);
    EXPECT_STREQ(text, "-9223372036854775808");
}

struct NumberCase {
    std::string options;
    std::string text;
    int32_t status;
    fraclit_fraction fraction;
    std::string message; // for a failure, what the message starts with
};

const NumberCase NUMBER_CASES[] = {
    {"exact", "0.30000000000000004", FRACLIT_OK, {7500000000000001, 25000000000000000}, ""},
    {"exact", "123.4500", FRACLIT_OK, {2469, 20}, ""},
    {"", "2.5e-2", FRACLIT_OK, {5, 200}, ""},
    // The syntax and separator of the options don't apply to a number.
    {"exact,decimal-comma", "0.5", FRACLIT_OK, {1, 2}, ""},
    {"exact,python", "1e+05", FRACLIT_OK, {100000, 1}, ""},
    // Nor does the missing-value rule.
    {"missing-token:0", "0", FRACLIT_OK, {0, 1}, ""},
    {"", "NaN", FRACLIT_INVALID, {0, 0}, "fraclit: NaN: not a number: NaN has no fraction"},
    {"invalid:null",
     "Infinity",
     FRACLIT_OUT_OF_RANGE,
     {0, 0},
     "fraclit: Infinity: out of range: an infinity has no fraction"},
    {"",
     "-Infinity",
     FRACLIT_OUT_OF_RANGE,
     {0, 0},
     "fraclit: -Infinity: out of range: an infinity has no fraction"},
    {"exact,decimal-comma",
     "1e+300",
     FRACLIT_OUT_OF_RANGE,
     {0, 0},
     "fraclit: '1e+300': out of range: its lowest terms don't fit"},
};

TEST(SqlValues, ANumberIsTranslatedFromItsText) {
    for (const NumberCase& c : NUMBER_CASES) {
        fraclit_sql_options options;
        std::string room(c.options.size() + 1, '\0');
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        ASSERT_EQ(fraclit_sql_parse_options(c.options.data(), c.options.size(), &options,
                                            room.data(), message, 1),
                  1);
        fraclit_fraction fraction{7, 7};
        const int32_t status =
            fraclit_sql_translate_number(&options, c.text.data(), c.text.size(), &fraction);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(fraction.numerator, c.fraction.numerator) << c.text;
        EXPECT_EQ(fraction.denominator, c.fraction.denominator) << c.text;
        if (status != FRACLIT_OK) {
            fraclit_sql_describe_number_failure(&options, c.text.data(), c.text.size(), status,
                                                message);
            EXPECT_EQ(std::string(message).substr(0, c.message.size()), c.message) << message;
        }
    }
}

} // namespace
