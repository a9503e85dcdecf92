// SPDX-License-Identifier: MIT
// The group separator and the mixed numbers through the C options record:
// their defaults, their values, the mixed separator's NULL, and a record of
// the layout before them, whose size ends where they begin.
#include <fraclit/fraclit.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Sets the grouping and mixed-number fields of an options record and checks what the library then
// makes of short texts. The table drives the single translate call and asks for the refusal reason
// with the same record, so that status, fraction and reason must agree. The other tests cover the
// initial values, the wording of two reasons, a record whose size stops short of these fields, and
// a packed batch.
TEST(CReadings, TheDefaultsReadNeitherGroupsNorMixedNumbers) {
    const fraclit_options fromMacro = FRACLIT_OPTIONS_INIT;
    fraclit_options initialised;
    // Starts from junk, so that a field the initialiser fails to write cannot pass as zero.
    std::memset(&initialised, 0x7f, sizeof initialised);
    fraclit_options_init(&initialised);
    for (const fraclit_options& options : {fromMacro, initialised}) {
        EXPECT_EQ(options.group_separator, 0);
        EXPECT_EQ(options.mixed, 0);
        EXPECT_EQ(options.mixed_separator, nullptr);
        EXPECT_EQ(options.mixed_separator_length, 0u);
    }
    // A record with 8-byte alignment has a size that is a multiple of 8. If the new fields began
    // off such a boundary, they would lie in the older record's tail padding and its size would
    // seem to cover them.
    EXPECT_EQ(offsetof(fraclit_options, mixed_separator_length) % 8, 0u);
}

struct Case {
    std::string_view text;
    // A code point, not a byte, with 0 for no grouping. The table shows 0xA0 also reading U+202F
    // in the text, and 0x202F reading U+00A0.
    int32_t group;
    int32_t mixed;
    const char* separator; // NULL: the default, a space
    int32_t method;
    int32_t status;
    fraclit_fraction fraction;
    // Comes last with a default so that rows can leave it out; only the row grouped by '.' changes
    // it, since the two separators must differ.
    int32_t decimal = '.';
};

// Fractions are in lowest terms: "1.234,56" is 123456/100, so 30864/25, and "5 3/16" is (5 * 16 +
// 3)/16, so 83/16. A minus sign covers the whole mixed number, which makes "-1 1/2" equal to -3/2.
// The split literals are needed because a hex escape would otherwise swallow the digits 234 after
// it.
const Case CASES[] = {
    {"1,234,567.5", ',', 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_OK, {2469135, 2}},
    {"1.234,56", '.', 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_OK, {30864, 25}, ','},
    {"1\xE2\x80\xAF"
     "234",
     0xA0,
     0,
     nullptr,
     FRACLIT_METHOD_EXACT,
     FRACLIT_OK,
     {1234, 1}},
    {"1\xC2\xA0"
     "234",
     0x202F,
     0,
     nullptr,
     FRACLIT_METHOD_EXACT,
     FRACLIT_OK,
     {1234, 1}},
    {"1,23", ',', 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"1 234", 0x2009, 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"1234", -1, 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"1234", '.', 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"5 3/16", 0, 1, nullptr, FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_OK, {83, 16}},
    {"-1 1/2", 0, 1, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_OK, {-3, 2}},
    {"2-3/8", 0, 1, "-", FRACLIT_METHOD_EXACT, FRACLIT_OK, {19, 8}},
    {"5 3/16", 0, 0, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"5 17/16", 0, 1, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"1 234 1/2", ' ', 1, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"5", 0, 1, "", FRACLIT_METHOD_EXACT, FRACLIT_INVALID, {0, 0}},
    {"1,234 1/2", ',', 1, nullptr, FRACLIT_METHOD_EXACT, FRACLIT_OK, {2469, 2}},
};

TEST(CReadings, EachFieldIsReadThroughTheRecord) {
    for (const Case& given : CASES) {
        fraclit_options options = FRACLIT_OPTIONS_INIT;
        options.method = given.method;
        options.decimal_separator = given.decimal;
        options.group_separator = given.group;
        options.mixed = given.mixed;
        options.mixed_separator = given.separator;
        // The pointer, not the length, tells the default from an empty separator: NULL with length
        // 0 means a space, while "" with length 0 is refused. The test for NULL also keeps strlen
        // from being called on it.
        options.mixed_separator_length =
            given.separator == nullptr ? 0 : std::strlen(given.separator);
        // A refused text must overwrite this with 0/0, as the table expects.
        fraclit_fraction result{7, 7};
        EXPECT_EQ(fraclit_translate_with(given.text.data(), given.text.size(), &options, &result),
                  given.status)
            << given.text;
        EXPECT_EQ(result.numerator, given.fraction.numerator) << given.text;
        EXPECT_EQ(result.denominator, given.fraction.denominator) << given.text;
        const char* reason = fraclit_refusal_reason(given.text.data(), given.text.size(), &options);
        EXPECT_EQ(reason == nullptr, given.status == FRACLIT_OK) << given.text;
    }
}

TEST(CReadings, TheReasonsComeThroughTheRecord) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.mixed = 1;
    const std::string_view text = "5 1/0";
    EXPECT_STREQ(fraclit_refusal_reason(text.data(), text.size(), &options),
                 "the denominator is zero");
    // Switched off again, so that the second reason can come only from the grouping.
    options.mixed = 0;
    options.group_separator = ',';
    const std::string_view doubled = "1,,000";
    EXPECT_STREQ(fraclit_refusal_reason(doubled.data(), doubled.size(), &options),
                 "a group separator is doubled");
}

TEST(CReadings, ARecordOfTheLayoutBeforeThemReadsNeither) {
    // Room for the full record, so the writes to the later fields below stay inside the buffer
    // even though the recorded size ends before them.
    alignas(fraclit_options) unsigned char bytes[sizeof(fraclit_options)];
    // Leaves the mixed separator null, its default. If the later fields were read, "5 3/16" would
    // then be accepted and the test would fail.
    std::memset(bytes, 0, sizeof bytes);
    auto* options = reinterpret_cast<fraclit_options*>(bytes);
    fraclit_options_init_sized(options, offsetof(fraclit_options, mixed_separator_length));
    // What an older caller has past its record: not its own, never read.
    options->group_separator = ',';
    options->mixed = 1;
    ASSERT_EQ(options->size, offsetof(fraclit_options, mixed_separator_length));
    fraclit_fraction result{7, 7};
    for (const std::string_view text : {"1,234", "5 3/16"}) {
        EXPECT_EQ(fraclit_translate_with(text.data(), text.size(), options, &result),
                  FRACLIT_INVALID)
            << text;
    }
    // Shows that the record itself is accepted, so the two refusals above come from the texts.
    std::string_view plain = "1234";
    EXPECT_EQ(fraclit_translate_with(plain.data(), plain.size(), options, &result), FRACLIT_OK);
}

TEST(CReadings, ABatchReadsAsOneAtATime) {
    const char data[] = "1,2345 3/1612,345x"; // "1,234", "5 3/16", "12,345", "x"
    // The elements touch, so only the offsets part them: the byte after "1,234" is the 5 of "5
    // 3/16", and reading one byte too far would give "1,2345".
    const int64_t offsets[] = {0, 5, 11, 17, 18};
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.group_separator = ',';
    options.mixed = 1;
    fraclit_fraction results[4];
    uint8_t statuses[4];
    // The count covers the ok elements only; "x" is refused without affecting the other three.
    EXPECT_EQ(fraclit_translate_batch_with(data, offsets, 4, &options, results, statuses), 3u);
    const fraclit_fraction expected[] = {{1234, 1}, {83, 16}, {12345, 1}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(statuses[i], i < 3 ? FRACLIT_OK : FRACLIT_INVALID) << i;
        EXPECT_EQ(results[i].numerator, expected[i].numerator) << i;
        EXPECT_EQ(results[i].denominator, expected[i].denominator) << i;
    }
}

} // namespace
