// SPDX-License-Identifier: MIT
// The one rule for missing values that every surface's status follows.
#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include <gtest/gtest.h>

#include <string_view>

namespace {

using fraclit::isMissingText;
using fraclit::MissingValues;
using fraclit::Syntax;
using namespace std::string_view_literals;

struct Case {
    std::string_view text;
    bool strict; // missing under the strict syntax
    bool python; // missing under the python syntax
};

TEST(MissingText, BlankTextsBySyntax) {
    const Case cases[] = {
        {""sv, true, true},
        {" "sv, true, true},
        {" \t\n\v\f\r"sv, true, true},
        {"\x1c\x1d\x1e\x1f"sv, false, true}, // str.isspace() takes them, the trim set doesn't
        {" \x1f "sv, false, true},
        {"\xc2\xa0"sv, false, false}, // U+00A0 is no blank
        {"\xa0"sv, false, false},
        {"\0"sv, false, false}, // a NUL byte is a byte of the text
        {"0"sv, false, false},
        {" 1.5 "sv, false, false},
        {"NA"sv, false, false}, // no default tokens
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isMissingText(c.text, Syntax::strict), c.strict)
            << testing::PrintToString(c.text);
        EXPECT_EQ(isMissingText(c.text, Syntax::python), c.python)
            << testing::PrintToString(c.text);
    }
}

TEST(MissingText, BlankIsInvalidRefusesBlanksOnly) {
    const std::string_view tokens[] = {"NA"sv};
    MissingValues missing;
    missing.blankIsInvalid = true;
    missing.tokens = tokens;
    missing.tokenCount = 1;
    EXPECT_FALSE(isMissingText(""sv, Syntax::strict, missing));
    EXPECT_FALSE(isMissingText("  "sv, Syntax::python, missing));
    EXPECT_TRUE(isMissingText(" NA "sv, Syntax::strict, missing));
}

TEST(MissingText, TokensMatchTheTrimmedTextByteForByte) {
    const std::string_view tokens[] = {"NA"sv, "N/A"sv, "-"sv, "null"sv};
    MissingValues missing;
    missing.tokens = tokens;
    missing.tokenCount = std::size(tokens);
    for (std::string_view text : {"NA"sv, " NA"sv, "N/A\t"sv, "-"sv, " null "sv}) {
        EXPECT_TRUE(isMissingText(text, Syntax::strict, missing)) << text;
    }
    for (std::string_view text : {"na"sv, "NA NA"sv, "NAN"sv, "--"sv, "Null"sv, "N/ A"sv}) {
        EXPECT_FALSE(isMissingText(text, Syntax::strict, missing)) << text;
    }
}

TEST(MissingText, StrictBlanksFollowWhiteSpace) {
    const char* const saved = fraclit::WHITE_SPACE;
    fraclit::WHITE_SPACE = "x";
    EXPECT_TRUE(isMissingText("x x"sv, Syntax::strict)); // the pattern's own spaces stay blanks
    EXPECT_FALSE(isMissingText("\t"sv, Syntax::strict));
    fraclit::WHITE_SPACE = saved;
}

} // namespace
