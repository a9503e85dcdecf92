// SPDX-License-Identifier: MIT
// The one table of names, both ways, in C++ and C; and an option that the
// chosen method doesn't read, named and, when asked, refused.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace fraclit {
namespace {

// The names in order, as every text interface writes them.
const std::vector<std::string> METHOD_NAMES = {"continued-fraction", "exact", "bounded", "grid"};
const std::vector<std::string> SYNTAX_NAMES = {"strict", "python"};
const std::vector<std::string> ROUNDING_NAMES = {"half-even", "half-up", "down", "up",
                                                 "toward-zero"};
const std::vector<std::string> FIT_NAMES = {"none", "int32", "uint32", "int16"};
const std::vector<std::string> STATUS_NAMES = {"ok", "invalid", "out-of-range", "out-of-memory",
                                               "missing"};

// Checks one enumeration's table both ways through the C++ and the C faces.
template <typename Enum, typename Name, typename ByName, typename CName, typename CByName>
void checkTable(const std::vector<std::string>& names, Name name, ByName byName, CName cName,
                CByName cByName) {
    // The position in the list is the enumerator's number, so the order of the names matters: with
    // i = 2 the method table must give "bounded" for the value 2, and "bounded" must lead back to
    // 2.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto value = static_cast<Enum>(i);
        // Ends this table on a null name, because the next line compares with a std::string, which
        // is undefined for a null pointer. The calling test still goes on to its next table.
        ASSERT_NE(name(value), nullptr) << names[i];
        EXPECT_EQ(name(value), names[i]);
        // 200 lies past the end of these lists, so a lookup that returns true without storing a
        // result shows in the comparison below.
        Enum found = static_cast<Enum>(200);
        EXPECT_TRUE(byName(names[i], found)) << names[i];
        EXPECT_EQ(found, value) << names[i];
        EXPECT_STREQ(cName(static_cast<int32_t>(i)), names[i].c_str());
        // The C lookup takes a pointer and a length and returns the number itself; no name is -1,
        // since 0 already means the first name.
        EXPECT_EQ(cByName(names[i].data(), names[i].size()), static_cast<int32_t>(i));
        // A prefix, another case, a longer text: no name.
        const std::string upper =
            std::string(1, static_cast<char>(names[i][0] - 32)) + names[i].substr(1);
        // For "exact" these are "exac", "Exact" (101 - 32 = 69, the code of E), "exact " and
        // "exact" with a NUL counted in its size. A lookup that stopped at the terminator would
        // wrongly take the last one.
        for (const std::string& other :
             {names[i].substr(0, names[i].size() - 1), upper, names[i] + " ", names[i] + '\0'}) {
            // Starts as the right value and must keep it: a failed lookup leaves the caller's
            // variable as it was.
            Enum left = value;
            EXPECT_FALSE(byName(other, left)) << other;
            EXPECT_EQ(left, value);
            EXPECT_EQ(cByName(other.data(), other.size()), -1) << other;
        }
    }
    // Statuses are left out because statusName answers "unknown", not null, for a number outside
    // its table.
    if constexpr (!std::is_same_v<Enum, NumberStatus>) {
        EXPECT_EQ(name(static_cast<Enum>(names.size())), nullptr);
        EXPECT_EQ(name(static_cast<Enum>(255)), nullptr);
    }
    if constexpr (!std::is_same_v<Enum, NumberStatus>) { // fraclit_status_name: "unknown"
        EXPECT_EQ(cName(static_cast<int32_t>(names.size())), nullptr);
        EXPECT_EQ(cName(-1), nullptr);
        // Cut to eight bits, 256 would become 0 and give the first name, so the range has to be
        // checked at full width.
        EXPECT_EQ(cName(256), nullptr);
    }
    EXPECT_EQ(cByName(nullptr, 0), -1);
    EXPECT_EQ(cByName("", 0), -1);
}

TEST(Names, EachTableBothWays) {
    checkTable<Method>(METHOD_NAMES, methodName, methodByName, fraclit_method_name,
                       fraclit_method_by_name);
    checkTable<Syntax>(SYNTAX_NAMES, syntaxName, syntaxByName, fraclit_syntax_name,
                       fraclit_syntax_by_name);
    checkTable<Rounding>(ROUNDING_NAMES, roundingName, roundingByName, fraclit_rounding_name,
                         fraclit_rounding_by_name);
    checkTable<Fit>(FIT_NAMES, fitName, fitByName, fraclit_fit_name, fraclit_fit_by_name);
    checkTable<NumberStatus>(STATUS_NAMES, statusName, statusByName, fraclit_status_name,
                             fraclit_status_by_name);
}

// One set of options and the field that unusedOption should report for it. Zero, Fit::none,
// Rounding::halfEven and false count as not set.
struct UnusedCase {
    Method method;
    uint64_t maxDenominator;
    uint64_t maxNumerator;
    Fit fit;
    uint64_t denominator;
    Rounding rounding;
    bool keep;
    OptionField unused;
};

TEST(Names, AnOptionTheMethodDoesntRead) {
    // A row sets at most one option that its method doesn't read, so the order of reporting
    // between two such options isn't covered. The rows that expect none show what is read: bounded
    // takes both maxima and the fit, grid takes the denominator, the rounding and keepDenominator.
    const UnusedCase cases[] = {
        {Method::exact, 0, 0, Fit::none, 0, Rounding::halfEven, false, OptionField::none},
        {Method::exact, 10, 0, Fit::none, 0, Rounding::halfEven, false,
         OptionField::maxDenominator},
        {Method::continuedFraction, 0, 5, Fit::none, 0, Rounding::halfEven, false,
         OptionField::maxNumerator},
        {Method::grid, 0, 0, Fit::int32, 16, Rounding::halfEven, false, OptionField::fit},
        {Method::grid, 10, 0, Fit::none, 16, Rounding::up, true, OptionField::maxDenominator},
        {Method::grid, 0, 0, Fit::none, 16, Rounding::up, true, OptionField::none},
        {Method::bounded, 10, 5, Fit::int16, 0, Rounding::halfEven, false, OptionField::none},
        {Method::bounded, 10, 0, Fit::none, 16, Rounding::halfEven, false,
         OptionField::denominator},
        {Method::bounded, 10, 0, Fit::none, 0, Rounding::down, false, OptionField::rounding},
        {Method::exact, 0, 0, Fit::none, 0, Rounding::halfEven, true, OptionField::keepDenominator},
    };
    for (const UnusedCase& c : cases) {
        TranslateOptions options;
        options.method = c.method;
        options.maxDenominator = c.maxDenominator;
        options.maxNumerator = c.maxNumerator;
        options.fit = c.fit;
        options.denominator = c.denominator;
        options.rounding = c.rounding;
        options.keepDenominator = c.keep;
        EXPECT_EQ(unusedOption(options), c.unused) << static_cast<int>(c.unused);
        // Ignored by default, refused for every text when asked.
        EXPECT_EQ(translate("1.5", options).status, NumberStatus::ok)
            << static_cast<int>(c.method) << " " << static_cast<int>(c.unused);
        // The other options stay as they were, so a change of status from the call above comes
        // from this flag alone.
        options.unusedIsInvalid = true;
        const bool refused = c.unused != OptionField::none;
        for (const char* text : {"1.5", "1", "-2.5e-1"}) {
            const Translation got = translate(text, options);
            EXPECT_EQ(got.status, refused ? NumberStatus::invalid : NumberStatus::ok) << text;
        }
        const std::string_view texts[] = {"1.5", "2"};
        Fraction results[2];
        NumberStatus statuses[2];
        // The batch call returns how many texts were translated: both, or none when the options
        // themselves are refused.
        EXPECT_EQ(translate(texts, 2, options, results, statuses), refused ? 0u : 2u);
        EXPECT_EQ(reasonCode("1.5", options), refused ? Reason::optionNotForMethod : Reason::none);
    }
}

TEST(Names, TheCRecordRefusesAnUnusedOptionWhenAsked) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = FRACLIT_METHOD_EXACT;
    // The exact method has no use for a largest denominator, so this is the field to be named.
    options.max_denominator = 1000;
    EXPECT_EQ(fraclit_unused_option(&options), FRACLIT_FIELD_MAX_DENOMINATOR);
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("1.5", 3, &options, &result), FRACLIT_OK);
    options.unused_invalid = 1;
    EXPECT_EQ(fraclit_translate_with("1.5", 3, &options, &result), FRACLIT_INVALID);
    // Two texts need three offsets: bytes 0 to 3 are "1.5" and bytes 3 to 4 are "2". Both are good
    // literals, so the refusals below come from the options.
    const int64_t offsets[] = {0, 3, 4};
    fraclit_fraction results[2];
    uint8_t statuses[2];
    EXPECT_EQ(fraclit_translate_batch_with("1.52", offsets, 2, &options, results, statuses), 0u);
    EXPECT_EQ(statuses[0], FRACLIT_INVALID);
    EXPECT_EQ(statuses[1], FRACLIT_INVALID);
    EXPECT_EQ(fraclit_reason_code("1.5", 3, &options), FRACLIT_REASON_OPTION_NOT_FOR_METHOD);
    // Zero means not set, so the same record is accepted again although unused_invalid is still 1.
    options.max_denominator = 0;
    EXPECT_EQ(fraclit_unused_option(&options), FRACLIT_FIELD_NONE);
    EXPECT_EQ(fraclit_translate_with("1.5", 3, &options, &result), FRACLIT_OK);
    EXPECT_EQ(fraclit_unused_option(nullptr), FRACLIT_FIELD_NONE);
}

} // namespace
} // namespace fraclit
