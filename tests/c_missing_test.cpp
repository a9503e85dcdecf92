// SPDX-License-Identifier: MIT
// The missing rule in the C batch and column calls and the C++ batch that
// takes MissingValues: one table of texts, each under both blank settings and
// with or without tokens, through every call, one answer each.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks which texts the translate calls on arrays report as missing, which as invalid and which
// as ok. Each table row becomes an options record and a packed buffer of three elements with the
// row's text in the middle, and all its calls are held to the one status the row gives. The C++
// batch gets the same three texts as views and the same settings in its own types. The later tests
// build their records by hand, to show where the rule does not apply, what a short record falls
// back on, and which field values are refused.
enum class Blank { missing, invalid };

struct Row {
    std::string text;
    int32_t syntax;
    bool withTokens; // the tokens "NA", "N/A", "-999" given
    Blank blank;
    // Also compared with the C++ status cast to int, so the two sets of status values must stay
    // numerically equal.
    uint8_t status;
};

// Lengths count the bytes without the closing NUL. The array has static storage because the
// records returned by optionsOf point into it.
const fraclit_text TOKENS[] = {{"NA", 2}, {"N/A", 3}, {"-999", 4}};

// Neighbouring rows often differ in one field, so that each isolates one rule: "NA" goes from
// invalid to missing once tokens are given, and "-999" from ok to missing. A new row needs one
// status that holds for the C calls and the C++ batch alike.
std::vector<Row> rows() {
    const int32_t STRICT = FRACLIT_SYNTAX_STRICT;
    const int32_t PYTHON = FRACLIT_SYNTAX_PYTHON;
    std::vector<Row> table = {
        {"", STRICT, false, Blank::missing, FRACLIT_MISSING},
        {"", STRICT, false, Blank::invalid, FRACLIT_INVALID},
        {" ", STRICT, false, Blank::missing, FRACLIT_MISSING},
        {" \t\r\n\f\v", STRICT, false, Blank::missing, FRACLIT_MISSING},
        {" \t ", STRICT, false, Blank::invalid, FRACLIT_INVALID},
        {"\x1c", STRICT, false, Blank::missing, FRACLIT_INVALID}, // no strict blank
        {"\x1c\x1d\x1e\x1f", PYTHON, false, Blank::missing, FRACLIT_MISSING},
        {"\x1f", PYTHON, false, Blank::invalid, FRACLIT_INVALID},
        {"\xc2\xa0", STRICT, false, Blank::missing, FRACLIT_INVALID}, // U+00A0 is no blank
        {"\xc2\xa0", PYTHON, false, Blank::missing, FRACLIT_INVALID},
        {"NA", STRICT, false, Blank::missing, FRACLIT_INVALID},
        {"NA", STRICT, true, Blank::missing, FRACLIT_MISSING},
        {" NA\t", STRICT, true, Blank::missing, FRACLIT_MISSING}, // trimmed first
        {"NA", PYTHON, true, Blank::invalid, FRACLIT_MISSING},    // tokens under both
        {"na", STRICT, true, Blank::missing, FRACLIT_INVALID},    // byte for byte
        {"N/A", PYTHON, true, Blank::missing, FRACLIT_MISSING},
        {"NA NA", STRICT, true, Blank::missing, FRACLIT_INVALID},
        {"-999", STRICT, false, Blank::missing, FRACLIT_OK},
        {"-999", STRICT, true, Blank::missing, FRACLIT_MISSING}, // a literal, yet a token
        {"1.5", STRICT, true, Blank::invalid, FRACLIT_OK},
        {"", STRICT, true, Blank::invalid, FRACLIT_INVALID}, // no token is empty
    };
    return table;
}

fraclit_options optionsOf(const Row& row) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.syntax = row.syntax;
    options.missing = row.blank == Blank::invalid ? FRACLIT_BLANK_INVALID : FRACLIT_BLANK_MISSING;
    // Without tokens the pointer and count keep the values of FRACLIT_OPTIONS_INIT, so these rows
    // also test the defaults.
    if (row.withTokens) {
        options.missing_tokens = TOKENS;
        options.missing_token_count = std::size(TOKENS);
    }
    return options;
}

struct Packed {
    std::string data;
    std::vector<int64_t> offsets;
};

// One element of each text, between two literals that stay ok.
Packed around(const std::string& text) {
    // Three elements need four offsets, each element ending where the next begins. For "NA" the
    // data is "2.5NA7" with offsets 0, 3, 5, 6; for an empty text it is "2.57" with 0, 3, 3, 4.
    Packed packed{"2.5" + text + "7", {0, 3}};
    packed.offsets.push_back(static_cast<int64_t>(3 + text.size()));
    packed.offsets.push_back(static_cast<int64_t>(packed.data.size()));
    return packed;
}

// Makes control bytes and non-ASCII bytes readable in a failure message: the two bytes c2 a0 come
// out as [\xc2\xa0].
std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        char hex[8];
        // The cast matters where char is signed: byte c2 would otherwise be widened to a negative
        // int and print as ffffffc2, cut off by the buffer.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
        // Bytes from 0x80 up take the hex form whether char is signed or not: as negative values
        // they fail the first comparison, as positive ones the second.
        out += c >= 0x20 && c < 0x7f ? std::string(1, c) : std::string(hex);
    }
    return "[" + out + "]";
}

TEST(CMissing, EveryCallGivesTheTablesAnswer) {
    for (const Row& row : rows()) {
        const fraclit_options options = optionsOf(row);
        const Packed packed = around(row.text);
        // One bit per element, lowest first: 0x07 marks all three present, so the column call must
        // answer as it does with no bitmap.
        const uint8_t validity = 0x07;
        // Call 0 is the batch, call 1 the column without a bitmap, call 2 the column with one.
        for (int call = 0; call < 3; ++call) {
            // The fill values expose a slot that the call leaves unwritten: 7/7 would fail the
            // check for 0/0 below.
            fraclit_fraction results[3] = {{7, 7}, {7, 7}, {7, 7}};
            uint8_t statuses[3] = {9, 9, 9};
            std::size_t ok = 0;
            if (call == 0) {
                ok = fraclit_translate_batch_with(packed.data.data(), packed.offsets.data(), 3,
                                                  &options, results, statuses);
            } else {
                ok = fraclit_translate_column(packed.data.data(), packed.offsets.data(),
                                              call == 1 ? nullptr : &validity, 3, &options, results,
                                              statuses);
            }
            EXPECT_EQ(statuses[1], row.status) << shown(row.text) << " call " << call;
            EXPECT_EQ(statuses[0], FRACLIT_OK);
            EXPECT_EQ(statuses[2], FRACLIT_OK);
            // The two neighbours always count, so the total is 3 when the middle text is ok and 2
            // when it is missing or invalid.
            EXPECT_EQ(ok, row.status == FRACLIT_OK ? 3u : 2u) << shown(row.text);
            if (row.status != FRACLIT_OK) {
                EXPECT_TRUE(results[1].numerator == 0 && results[1].denominator == 0)
                    << shown(row.text);
            }
        }

        // The C++ batch with MissingValues gives the same.
        const std::string_view views[] = {"2.5", row.text, "7"};
        // These views borrow the bytes of TOKENS, and MissingValues is given a pointer to the
        // vector's storage. The vector must therefore be filled before data() is taken and must
        // live until the translate call returns.
        std::vector<std::string_view> tokens;
        for (const fraclit_text& token : TOKENS) {
            tokens.emplace_back(token.data, token.length);
        }
        fraclit::MissingValues missing;
        missing.blankIsInvalid = row.blank == Blank::invalid;
        if (row.withTokens) {
            missing.tokens = tokens.data();
            missing.tokenCount = tokens.size();
        }
        fraclit::TranslateOptions cpp;
        cpp.syntax =
            row.syntax == FRACLIT_SYNTAX_PYTHON ? fraclit::Syntax::python : fraclit::Syntax::strict;
        fraclit::Fraction fractions[3];
        fraclit::NumberStatus numberStatuses[3];
        const std::size_t ok =
            fraclit::translate(views, 3, cpp, missing, fractions, numberStatuses);
        EXPECT_EQ(static_cast<int>(numberStatuses[1]), row.status) << shown(row.text) << " C++";
        EXPECT_EQ(ok, row.status == FRACLIT_OK ? 3u : 2u) << shown(row.text) << " C++";
    }
}

// The single call reads every text as a literal: "" is invalid there.
TEST(CMissing, TheSingleCallReadsNoTextAsMissing) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // The array calls answer missing for "NA" and "-999" with these same tokens, so the different
    // answers below come from the call and not from the record.
    options.missing_tokens = TOKENS;
    options.missing_token_count = std::size(TOKENS);
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("", 0, &options, &result), FRACLIT_INVALID);
    EXPECT_EQ(fraclit_translate_with("NA", 2, &options, &result), FRACLIT_INVALID);
    EXPECT_EQ(fraclit_translate_with("-999", 4, &options, &result), FRACLIT_OK);
}

// A record of version 0.2's size takes the defaults: blanks missing, no
// tokens, whatever lies past it.
TEST(CMissing, AnOlderRecordTakesTheDefaults) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // In the version 0.2 layout the fields end at byte 60, and 8-byte alignment rounds the record
    // up to 64. The fill turns everything later into junk, so a call that read the token pointer
    // or count from there would not get the defaults.
    std::memset(reinterpret_cast<unsigned char*>(&options) + 64, 0x7f, sizeof options - 64);
    options.size = 64;
    const std::string data = "NA";
    // The first element is empty (0 to 0) and the second is "NA" (0 to 2), one for each default.
    const int64_t offsets[] = {0, 0, 2};
    fraclit_fraction results[2];
    uint8_t statuses[2];
    fraclit_translate_batch_with(data.data(), offsets, 2, &options, results, statuses);
    EXPECT_EQ(statuses[0], FRACLIT_MISSING);
    EXPECT_EQ(statuses[1], FRACLIT_INVALID);
}

// Missing fields that aren't valid make every present text invalid; an
// absent one stays missing.
TEST(CMissing, InvalidMissingFieldsMakeEveryTextInvalid) {
    // A null pointer is refused only with a nonzero length; with length 0 it is an empty token,
    // which is valid.
    const fraclit_text nullToken[] = {{nullptr, 3}};
    const fraclit_text emptyToken[] = {{nullptr, 0}};
    struct Bad {
        int32_t missing;
        const fraclit_text* tokens;
        uint64_t count;
        bool valid;
    };
    // The refused records have a blank setting of 2 or -1, a count of 1 with no array, or a null
    // token of length 3. A count of 0 is valid with or without an array.
    const Bad cases[] = {
        {2, nullptr, 0, false},   {-1, nullptr, 0, false},  {0, nullptr, 1, false},
        {0, nullToken, 1, false}, {0, emptyToken, 1, true}, {1, TOKENS, 0, true},
        {0, nullptr, 0, true},
    };
    const std::string data = "1.5";
    const int64_t offsets[] = {0, 3, 3};
    const uint8_t validity = 0x01; // the second element absent
    for (const Bad& bad : cases) {
        fraclit_options options = FRACLIT_OPTIONS_INIT;
        options.missing = bad.missing;
        options.missing_tokens = bad.tokens;
        options.missing_token_count = bad.count;
        fraclit_fraction results[2];
        uint8_t statuses[2];
        fraclit_translate_column(data.data(), offsets, &validity, 2, &options, results, statuses);
        EXPECT_EQ(statuses[0], bad.valid ? FRACLIT_OK : FRACLIT_INVALID) << bad.missing;
        // The cleared validity bit settles this element, even in the cases whose record is
        // refused.
        EXPECT_EQ(statuses[1], FRACLIT_MISSING);
    }
}

} // namespace
