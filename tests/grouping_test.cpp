// SPDX-License-Identifier: MIT
// Group separators among the integer part's digits: every method reads a
// grouped literal as it reads the same text without its separators, in both
// syntaxes; the faults of the groups and the options that can't go together
// are refused, each with its reason.
#include <fraclit/number.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using fraclit::Fraction;
using fraclit::Method;
using fraclit::NumberStatus;
using fraclit::Syntax;
using fraclit::TranslateOptions;

// Each method with what it needs.
std::vector<TranslateOptions> everyMethod(Syntax syntax, char decimal, char group) {
    // Six settings that each text of the tables is run through. The bounded method appears twice,
    // once limited by its denominator and once by its numerator, and the continued fraction a
    // second time with reduce.
    std::vector<TranslateOptions> all;
    for (int m = 0; m < 6; ++m) {
        // Built anew for each setting, so one method's limit never carries over to the next.
        TranslateOptions options;
        options.syntax = syntax;
        options.decimalSeparator = decimal;
        options.groupSeparator = group;
        switch (m) {
        case 0:
            options.method = Method::continuedFraction;
            break;
        case 1:
            options.method = Method::exact;
            break;
        case 2:
            options.method = Method::bounded;
            options.maxDenominator = 1000;
            break;
        case 3:
            options.method = Method::bounded;
            // 10^18 is above the largest value in GROUPED, 123456789012345678, so the limit
            // refuses none of those texts.
            options.maxNumerator = 1'000'000'000'000'000'000;
            break;
        case 4:
            options.method = Method::grid;
            options.denominator = 16;
            break;
        // Takes m = 5, the last setting. A new case also needs the loop's bound raised, or it is
        // never reached.
        default:
            options.method = Method::continuedFraction;
            options.reduce = true;
            break;
        }
        all.push_back(options);
    }
    return all;
}

// The text with every group separator's bytes taken out.
std::string ungrouped(std::string_view text, std::string_view separator) {
    // The separator must not be empty: find would keep returning 0, erase would remove nothing and
    // the loop would not end. Every occurrence goes, wherever it stands, so a text in GROUPED may
    // hold these bytes only as its separator.
    std::string result(text);
    for (std::size_t at = result.find(separator); at != std::string::npos;
         at = result.find(separator)) {
        result.erase(at, separator.size());
    }
    return result;
}

struct Grouped {
    std::string_view text;
    // The option is a single char, while the text may spell the separator in several bytes. '\xA0'
    // is given for the bytes C2 A0, for E2 80 AF and for A0 alone, which is why bytes is a field
    // of its own.
    char group;
    std::string_view bytes; // the separator as the text holds it
    char decimal = '.';
    Syntax syntax = Syntax::strict;
};

// The literals are split after a hex escape because the escape would otherwise take the digits
// that follow as part of itself.
const Grouped GROUPED[] = {
    {"1,234,567.5", ',', ","},
    {"-1,234,567.5", ',', ","},
    {"12,345", ',', ","},
    {"123,456,789,012,345,678", ',', ","},
    {"0,001", ',', ","},
    {" 9,999.99e-3 ", ',', ","},
    {"1,234.5e2", ',', ","},
    {"1234.5", ',', ","}, // no separator: as without the option
    {"1.234,56", '.', ".", ','},
    {"-12.345.678,9", '.', ".", ','},
    {"1'234.5", '\'', "'"},
    {"1'234'567", '\'', "'"},
    {"1_234_567.25", '_', "_"},
    {"1 234,5", ' ', " ", ','},
    {"-1 000 000", ' ', " "},
    {"1\xC2\xA0"
     "234,5",
     '\xA0', "\xC2\xA0", ','},
    {"1\xE2\x80\xAF"
     "234\xE2\x80\xAF"
     "567",
     '\xA0', "\xE2\x80\xAF"},
    {"1\xA0"
     "234.75",
     '\xA0', "\xA0"},
    {"1\xA0"
     "234.75",
     '\xA0', "\xA0"},
    {"1,234,567.5", ',', ",", '.', Syntax::python},
    {"+1,234.5E3", ',', ",", '.', Syntax::python},
    {"1.234,5_6", '.', ".", ',', Syntax::python},
    {"12,345/7", ',', ",", '.', Syntax::python},
    {"1 234 567", ' ', " ", '.', Syntax::python},
    {"\t1'000'000.000_1\n", '\'', "'", '.', Syntax::python},
};

TEST(Grouping, EveryMethodReadsAGroupedLiteralAsTheTextWithoutItsSeparators) {
    for (const Grouped& grouped : GROUPED) {
        const std::string plain = ungrouped(grouped.text, grouped.bytes);
        for (TranslateOptions options :
             everyMethod(grouped.syntax, grouped.decimal, grouped.group)) {
            const fraclit::Translation read = fraclit::translate(grouped.text, options);
            // Only the grouping is switched off. The method, the syntax and the decimal separator
            // stay, so the two readings differ in nothing but the separators.
            options.groupSeparator = '\0';
            const fraclit::Translation expected = fraclit::translate(plain, options);
            // The plain text has to be accepted, or two refusals would pass for agreement.
            EXPECT_EQ(expected.status, NumberStatus::ok) << plain;
            EXPECT_EQ(read.status, expected.status)
                << grouped.text << " method " << static_cast<int>(options.method);
            EXPECT_EQ(read.fraction, expected.fraction)
                << grouped.text << " method " << static_cast<int>(options.method);
        }
    }
}

TEST(Grouping, ADecimalCommaWithFullStopsBetweenGroupsIsExact) {
    TranslateOptions options;
    options.method = Method::exact;
    options.decimalSeparator = ',';
    options.groupSeparator = '.';
    const fraclit::Translation read = fraclit::translate("1.234,56", options);
    EXPECT_EQ(read.status, NumberStatus::ok);
    // 1234.56 is 123456/100, and dividing both by 4 gives 30864/25.
    EXPECT_EQ(read.fraction, (Fraction{30864, 25}));
}

TEST(Grouping, ManyTextsAtOnceReadAsOneAtATime) {
    // Refused texts stand between accepted ones, so a fault that spoils its neighbours' results or
    // shifts them by a place shows up.
    const std::vector<std::string_view> texts = {
        "1,234", "12", "1,23", "-9,876,543.21e-2", "1,234,567,890,123,456,789.5", "x", "1,,000"};
    for (const TranslateOptions& options : everyMethod(Syntax::strict, '.', ',')) {
        // The call writes through bare pointers, so both vectors need one element for each text
        // beforehand.
        std::vector<Fraction> results(texts.size());
        std::vector<NumberStatus> statuses(texts.size());
        fraclit::translate(texts.data(), texts.size(), options, results.data(), statuses.data());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The expected values come from the call for a single text, so this test checks that
            // the two forms agree; the other tests check the values themselves.
            const fraclit::Translation one = fraclit::translate(texts[i], options);
            EXPECT_EQ(statuses[i], one.status) << texts[i];
            EXPECT_EQ(results[i], one.fraction) << texts[i];
        }
    }
}

struct Refused {
    std::string_view text;
    char group;
    std::string_view reason;
    char decimal = '.';
    Syntax syntax = Syntax::strict;
};

// These texts are compared whole with what refusalReason returns, so a change of wording there has
// to be made here as well.
constexpr std::string_view MISPLACED =
    "a group separator is misplaced (the digits before the decimal separator go in groups of "
    "three, the first of one to three)";
constexpr std::string_view DOUBLED = "a group separator is doubled";
constexpr std::string_view AFTER_POINT =
    "a group separator is not allowed after the decimal separator";

// The entries also fix which reason wins. Two separators in a row are doubled, even where the
// groups around them would be wrong too. One after the decimal separator has its own reason, but
// one in an exponent or in a quotient's denominator counts as misplaced.
const Refused REFUSED[] = {
    {"1,23", ',', MISPLACED},
    {"1,2345", ',', MISPLACED},
    {"1234,567", ',', MISPLACED},
    {",123", ',', MISPLACED},
    {"-,123", ',', MISPLACED},
    {"1,", ',', MISPLACED},
    {"1,234,", ',', MISPLACED},
    {"1,234,5", ',', MISPLACED},
    {"1e1,000", ',', MISPLACED},
    {"1,,234", ',', DOUBLED},
    {"1,234,,567", ',', DOUBLED},
    {"1.234,5", ',', AFTER_POINT},
    {"1,234.567,8", ',', AFTER_POINT},
    {"1.234,5.6", '.', AFTER_POINT, ','},
    {"1 234 5", ' ', MISPLACED},
    {"1  234", ' ', DOUBLED},
    {"1\xC2\xA0\xC2\xA0"
     "234",
     '\xA0', DOUBLED},
    {"1\xA0"
     "23",
     '\xA0', MISPLACED},
    {"1,23", ',', MISPLACED, '.', Syntax::python},
    {"1,,234", ',', DOUBLED, '.', Syntax::python},
    {"1.5,000", ',', AFTER_POINT, '.', Syntax::python},
    {"1_000,000", ',', "a '_' is not allowed among digits in groups", '.', Syntax::python},
    {"1/2,000", ',', MISPLACED, '.', Syntax::python},
    {"1,234E5,000", ',', MISPLACED, '.', Syntax::python},
    // Faults that are no group's keep their own reasons.
    {"1,234.5E3", ',', "the exponent marker is a lower-case 'e'"},
    {"1,234.", ',', "a full stop needs digits after it (drop it, or write a 0 after it)"},
    {"+1,234", ',', "a leading '+' is not allowed (write the number without it)"},
    {"1'234x", '\'', "unexpected characters after the number"},
};

TEST(Grouping, EachFaultOfTheGroupsIsRefusedWithItsReason) {
    for (const Refused& refused : REFUSED) {
        // The reason must be the same for all six settings: a fault of the text doesn't depend on
        // the method that would have read it.
        for (TranslateOptions options :
             everyMethod(refused.syntax, refused.decimal, refused.group)) {
            const fraclit::Translation read = fraclit::translate(refused.text, options);
            EXPECT_EQ(read.status, NumberStatus::invalid) << refused.text;
            EXPECT_EQ(read.fraction, (Fraction{0, 0})) << refused.text;
            const char* reason = fraclit::refusalReason(refused.text, options);
            // Stops here on a null reason, since a string_view can't be built from a null pointer
            // in the next check.
            ASSERT_NE(reason, nullptr) << refused.text;
            EXPECT_EQ(std::string_view(reason), refused.reason) << refused.text;
        }
    }
}

struct Options {
    const char* why;
    Syntax syntax;
    char decimal;
    char group;
};

// The first two clash with the decimal separator and the third with the underscore that the python
// syntax allows among digits. The last three are characters that can't separate groups at all.
const Options INVALID_OPTIONS[] = {
    {"a group separator that is the decimal one", Syntax::strict, '.', '.'},
    {"a decimal comma between groups of commas", Syntax::strict, ',', ','},
    {"the python syntax's digit separator", Syntax::python, '.', '_'},
    {"no group separator", Syntax::strict, '.', 'x'},
    {"no group separator", Syntax::strict, '.', '\xA7'},
    {"no group separator", Syntax::strict, '.', '\t'},
};

TEST(Grouping, SeparatorsThatCantGoTogetherAreInvalidOptions) {
    for (const Options& given : INVALID_OPTIONS) {
        for (TranslateOptions options : everyMethod(given.syntax, given.decimal, given.group)) {
            // The text holds no separator and is a valid number by itself, so the refusal can only
            // come from the options.
            const fraclit::Translation read = fraclit::translate("1234", options);
            EXPECT_EQ(read.status, NumberStatus::invalid) << given.why;
            const char* reason = fraclit::refusalReason("1234", options);
            ASSERT_NE(reason, nullptr) << given.why;
            EXPECT_EQ(std::string_view(reason), "the options are not valid") << given.why;
        }
    }
}

TEST(Grouping, WithoutTheOptionASeparatorIsRefusedAsEver) {
    TranslateOptions options;
    EXPECT_EQ(fraclit::translate("1,234", options).status, NumberStatus::invalid);
    EXPECT_EQ(fraclit::translate("1 234", options).status, NumberStatus::invalid);
    // Choosing one separator doesn't admit the others: the comma is still refused, and only the
    // apostrophe is read.
    options.groupSeparator = '\'';
    EXPECT_EQ(fraclit::translate("1,234", options).status, NumberStatus::invalid);
    EXPECT_EQ(fraclit::translate("1'234", options).fraction, (Fraction{1234, 1}));
}

TEST(Grouping, NoReadingAllocates) {
    TranslateOptions grouped;
    grouped.groupSeparator = '\xA0';
    grouped.decimalSeparator = ',';
    TranslateOptions mixed;
    mixed.mixed = true;
    mixed.groupSeparator = ',';
    (void)fraclit::translate("1", grouped); // the pattern compiled before counting
    // Built before the counter starts, because filling the vector allocates and would be counted.
    const std::vector<TranslateOptions> methods = everyMethod(Syntax::strict, ',', '\xA0');
    // From here to the last check nothing else may allocate. The texts below are string_views in
    // an initializer list, which take no heap memory.
    const fraclit::test::FailingHeap heap(0); // counts
    // Accepted and refused texts both run, and refusalReason is called for each, so neither a
    // reading nor the search for a reason may touch the heap.
    for (const std::string_view text : {"1\xC2\xA0"
                                        "234,5",
                                        "1,,2",
                                        "12\xA0"
                                        "345"}) {
        for (const TranslateOptions& options : methods) {
            (void)fraclit::translate(text, options);
            (void)fraclit::refusalReason(text, options);
        }
    }
    // The same for mixed numbers: a grouped whole part with a fraction, a fraction alone, one
    // whose numerator exceeds its denominator, and a plain integer.
    for (const std::string_view text : {"1,234 5/16", "-3/4", "5 17/16", "12"}) {
        for (const Method method : {Method::continuedFraction, Method::exact, Method::grid}) {
            mixed.method = method;
            mixed.denominator = 16;
            (void)fraclit::translate(text, mixed);
            (void)fraclit::refusalReason(text, mixed);
        }
    }
    EXPECT_EQ(heap.allocations(), 0);
}

} // namespace
