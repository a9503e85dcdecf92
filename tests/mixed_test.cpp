// SPDX-License-Identifier: MIT
#include <fraclit/fraclit.h>
#include <fraclit/mixed.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace fraclit {
namespace {

// Checks how a pair is written as a mixed number: a whole part, a separator and a proper fraction.
// The table tests go through this helper, which formats into a 128-byte buffer and requires the
// returned length to match the terminated text, so each row checks both results. The tests of
// refused separators, short buffers and the C interface call the formatters directly, because they
// inspect the raw buffer and the returned count.
std::string mixed(Fraction fraction, std::string_view separator = " ") {
    char buffer[128];
    const std::size_t length = formatMixed(fraction, buffer, sizeof buffer, separator);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

TEST(Mixed, Table) {
    struct Case {
        Fraction fraction;
        const char* text;
    };
    // The fraction part keeps the given denominator and is not reduced: 35/16 is 2 with 3 left
    // over, while 12/16 stays as it is. A denominator of 0 gives an empty text. INT64_MIN over 3
    // needs the magnitude 2^63, which int64_t can't hold: 3 × 3074457345618258602 + 2.
    const Case cases[] = {
        {{83, 16}, "5 3/16"},
        {{-3, 2}, "-1 1/2"},
        {{3, 1}, "3"},
        {{-3, 1}, "-3"},
        {{3, 4}, "3/4"},
        {{-1, 2}, "-1/2"},
        {{0, 1}, "0"},
        {{0, 16}, "0"},
        {{12, 16}, "12/16"},
        {{32, 16}, "2"},
        {{35, 16}, "2 3/16"},
        {{INT64_MAX, 1}, "9223372036854775807"},
        {{INT64_MIN, 1}, "-9223372036854775808"},
        {{INT64_MIN, 3}, "-3074457345618258602 2/3"},
        {{INT64_MAX, UINT64_MAX}, "9223372036854775807/18446744073709551615"},
        {{INT64_MIN, UINT64_MAX}, "-9223372036854775808/18446744073709551615"},
        {{INT64_MIN, uint64_t{1} << 63}, "-1"},
        {{INT64_MAX, 2}, "4611686018427387903 1/2"},
        {{0, 0}, ""},
        {{5, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixed(c.fraction), c.text)
            << c.fraction.numerator << "/" << c.fraction.denominator;
    }
}

TEST(Mixed, Separator) {
    EXPECT_EQ(mixed({83, 16}, "-"), "5-3/16");
    EXPECT_EQ(mixed({-83, 16}, "-"), "-5-3/16");
    EXPECT_EQ(mixed({83, 16}, " and "), "5 and 3/16");
    EXPECT_EQ(mixed({3, 16}, "-"), "3/16");
    EXPECT_EQ(mixed({48, 16}, "-"), "3");
}

// A separator that would make the text another number writes nothing: ""
// would give "53/16" (3.3125), "1" "513/16".
TEST(Mixed, SeparatorsThatMisreadWriteNothing) {
    for (const char* separator : {"", "1", "0", " 7 ", "/", " / ", "+1"}) {
        EXPECT_FALSE(mixedSeparatorReadable(separator)) << separator;
        // Filled beforehand, so the empty text expected below proves that a refusal still writes
        // the terminator.
        char buffer[32] = "untouched";
        EXPECT_EQ(formatMixed({83, 16}, buffer, sizeof buffer, separator), 0u) << separator;
        EXPECT_STREQ(buffer, "") << separator;
    }
    for (const char* separator : {" ", "-", "_", " and ", "\xe2\x80\x89"}) {
        EXPECT_TRUE(mixedSeparatorReadable(separator)) << separator;
    }
    char buffer[16];
    EXPECT_EQ(fraclit_format_mixed_with({83, 16}, nullptr, 0, buffer, sizeof buffer), 0u);
    EXPECT_EQ(fraclit_format_mixed_with({83, 16}, "1", 1, buffer, sizeof buffer), 0u);
}

TEST(Mixed, ShortBuffersAsSnprintf) {
    const std::string whole = "-3074457345618258602 2/3";
    for (std::size_t size = 0; size <= whole.size() + 1; ++size) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        // The returned count is the full 24 characters at every size, including 0 with a null
        // buffer.
        EXPECT_EQ(formatMixed({INT64_MIN, 3}, size == 0 ? nullptr : buffer, size), whole.size());
        if (size > 0) {
            EXPECT_EQ(std::string(buffer), whole.substr(0, size - 1)) << size;
        }
        // Bytes from size onward must keep their fill, which exposes a write past the given size.
        for (std::size_t i = size; i < sizeof buffer; ++i) {
            EXPECT_EQ(buffer[i], size == 0 ? 'x' : (i == size - 1 ? '\0' : 'x')) << size;
        }
    }
}

TEST(Mixed, ThroughTheCInterface) {
    char buffer[16];
    EXPECT_EQ(fraclit_format_mixed({83, 16}, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "5 3/16");
    EXPECT_EQ(fraclit_format_mixed_with({-83, 16}, "-", 1, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "-5-3/16");
    EXPECT_EQ(fraclit_format_mixed({83, 16}, nullptr, 0), 6u);
    // Four bytes hold three characters and the terminator.
    EXPECT_EQ(fraclit_format_mixed({83, 16}, buffer, 4), 6u);
    EXPECT_STREQ(buffer, "5 3");
}

} // namespace
} // namespace fraclit
