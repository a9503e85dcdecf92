// SPDX-License-Identifier: MIT
// Mixed numbers read back: every text formatMixed writes gives its fraction
// again under every method and both syntaxes; the readings beside it (plain
// integers, ratios, decimals), the faults of a mixed number with their
// reasons, and the separators that can't be read are refused as options.
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fraclit::Fraction;
using fraclit::Method;
using fraclit::NumberStatus;
using fraclit::Syntax;
using fraclit::TranslateOptions;

// Checks the mixed-number option of fraclit's translate in both directions: fractions are written
// by formatMixed and read back, and tables of hand-picked texts are read against expected
// fractions, statuses or refusal reasons. The tests build their options through mixedOptions, then
// add what a method or case needs, such as a denominator for the grid. The round trip draws its
// fractions from corpus, writes them with mixedText and, where the terms may differ, compares by
// sameValue, whose products need the 128-bit type here. The tables READ, REFUSED and UNREADABLE
// each drive one test, so a new case is usually just a new row.
__extension__ typedef __int128 Wide;

// Leaves maxDenominator, denominator, keepDenominator and the group and decimal separators at
// their defaults; a caller that picks the bounded or grid method sets the denominator fields
// itself.
TranslateOptions mixedOptions(Syntax syntax, std::string_view separator, Method method) {
    TranslateOptions options;
    options.syntax = syntax;
    options.mixed = true;
    options.mixedSeparator = separator;
    options.method = method;
    return options;
}

// Formats twice: the first call, with no buffer, only measures, and the second writes into a
// buffer one byte larger than that length. The resize then drops the spare byte, so the text holds
// nothing beyond what was formatted.
std::string mixedText(Fraction fraction, std::string_view separator) {
    const std::size_t length = fraclit::formatMixed(fraction, nullptr, 0, separator);
    std::string text(length + 1, '\0');
    fraclit::formatMixed(fraction, text.data(), text.size(), separator);
    text.resize(length);
    return text;
}

// Equal by cross products, so terms needn't match: 12/16 and 3/4 both give 48. A numerator's
// magnitude is at most 2^63 and a denominator is below 2^64, so a product stays under 2^127 and
// fits the signed 128-bit type; in 64 bits the extremes of the corpus would overflow.
bool sameValue(Fraction left, Fraction right) {
    return static_cast<Wide>(left.numerator) * static_cast<Wide>(right.denominator) ==
           static_cast<Wide>(right.numerator) * static_cast<Wide>(left.denominator);
}

// Fractions across the ranges: small parts, large ones, the extremes.
std::vector<Fraction> corpus() {
    // Unreduced entries such as 12/16, 20/16 and 6/2 tell a method that keeps the terms from one
    // that reduces them. INT64_MIN is listed here because the random part below can't produce it.
    std::vector<Fraction> all = {{83, 16},
                                 {-3, 2},
                                 {3, 1},
                                 {0, 1},
                                 {3, 4},
                                 {-1, 2},
                                 {12, 16},
                                 {20, 16},
                                 {-20, 16},
                                 {6, 2},
                                 {INT64_MAX, 1},
                                 {INT64_MIN, 1},
                                 {INT64_MAX, 2},
                                 {INT64_MIN, 3},
                                 {INT64_MIN, UINT64_MAX},
                                 {INT64_MAX, UINT64_MAX},
                                 {1, UINT64_MAX},
                                 {-7, 1}};
    // The fixed seed gives the same fractions on each run, so a failure can be repeated.
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 3000; ++i) {
        const int shape = i % 4;
        // A scale of 0 stands for the whole 64-bit range. The others bound the denominator to
        // 1..scale and the numerator to below 50 times the scale, which for 2^40 is still under
        // 2^46 and far from overflow.
        const uint64_t scale = shape == 0   ? 100
                               : shape == 1 ? 1'000'000
                               : shape == 2 ? 1ull << 40
                                            : 0;
        uint64_t d = scale == 0 ? random() : random() % scale + 1;
        // Only the full-range draw can give 0, which is no denominator; the scaled draws already
        // add 1.
        d = d == 0 ? 1 : d;
        const auto n = static_cast<int64_t>(scale == 0 ? random() : random() % (scale * 50));
        // Masking with INT64_MAX clears the sign bit a full-range draw may carry, so the negation
        // can't overflow. Signs go by i % 3 and shapes by i % 4, so each shape gets both signs.
        all.push_back({i % 3 == 0 ? -(n & INT64_MAX) : (n & INT64_MAX), d});
    }
    return all;
}

// Chosen to be awkward: "-" and "+" are also signs, so -3/2 with "-" puts two minus signs in one
// text, " and " is several characters long, and the no-break space is two bytes in UTF-8.
const std::string_view SEPARATORS[] = {" ", "-", " and ", "\xC2\xA0", "+"};

TEST(MixedRead, EveryTextTheFormattingWritesReadsBackUnderEveryMethod) {
    const std::vector<Fraction> fractions = corpus();
    for (const Syntax syntax : {Syntax::strict, Syntax::python}) {
        for (const std::string_view separator : SEPARATORS) {
            for (const Fraction fraction : fractions) {
                const std::string text = mixedText(fraction, separator);
                const fraclit::Translation cf = fraclit::translate(
                    text, mixedOptions(syntax, separator, Method::continuedFraction));
                ASSERT_EQ(cf.status, NumberStatus::ok) << text;
                // Compared by value, as this method may give other terms than the fraction had
                // before it was formatted.
                EXPECT_TRUE(sameValue(cf.fraction, fraction)) << text;
                const fraclit::Translation exact =
                    fraclit::translate(text, mixedOptions(syntax, separator, Method::exact));
                EXPECT_EQ(exact.fraction, fraclit::reduceFraction(fraction)) << text;
                TranslateOptions bounded = mixedOptions(syntax, separator, Method::bounded);
                // With the largest possible limit no denominator in the corpus is too big, so the
                // bounded method has to give the exact fraction in lowest terms.
                bounded.maxDenominator = UINT64_MAX;
                EXPECT_EQ(fraclit::translate(text, bounded).fraction,
                          fraclit::reduceFraction(fraction))
                    << text;
                TranslateOptions grid = mixedOptions(syntax, separator, Method::grid);
                // On a grid of the fraction's own denominator the value lies exactly on a step,
                // and keepDenominator holds the terms: 12/16 must come back as 12/16, not 3/4.
                grid.denominator = fraction.denominator;
                grid.keepDenominator = true;
                EXPECT_EQ(fraclit::translate(text, grid).fraction, fraction) << text;
            }
        }
    }
}

// The single-text call is the reference here, so this proves agreement and not the values
// themselves. The refused "5 17/16" stands between good texts, which shows that a refusal leaves
// its neighbours' results and statuses in their places.
TEST(MixedRead, ManyTextsAtOnceReadAsOneAtATime) {
    const std::vector<std::string_view> texts = {"5 3/16",  "-1 1/2", "3/4",    "7", "1.5",
                                                 "5 17/16", "1 2/6",  "-0 1/3", "x"};
    for (const Method method : {Method::continuedFraction, Method::exact}) {
        for (const bool reduce : {false, true}) {
            TranslateOptions options = mixedOptions(Syntax::strict, " ", method);
            options.reduce = reduce;
            std::vector<Fraction> results(texts.size());
            std::vector<NumberStatus> statuses(texts.size());
            fraclit::translate(texts.data(), texts.size(), options, results.data(),
                               statuses.data());
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const fraclit::Translation one = fraclit::translate(texts[i], options);
                EXPECT_EQ(statuses[i], one.status) << texts[i];
                EXPECT_EQ(results[i], one.fraction) << texts[i];
            }
        }
    }
}

// One text with the fraction expected from each of two methods; the trailing fields default to the
// strict syntax, a space and no group separator, so a row names them only when it differs.
struct Read {
    std::string_view text;
    Fraction continuedFraction; // as written
    // In lowest terms, where the field above may not be: " 2 2/4 " is 10/4 there and 5/2 here.
    Fraction exact;
    Syntax syntax = Syntax::strict;
    std::string_view separator = " ";
    char group = '\0';
};

// A mixed number is whole * d + n over d, with the sign over both parts: "5 3/16" is 5 * 16 + 3 =
// 83 over 16, and "-0 1/3" keeps its sign although the whole part is zero. "4611686018427387903
// 1/2" lands exactly on INT64_MAX over 2. In the last row INT64_MAX * 2 wouldn't fit the
// numerator, so the expected terms are INT64_MAX over 1, whereas "5 0/16" keeps 80 over 16.
const Read READ[] = {
    {"5 3/16", {83, 16}, {83, 16}},
    {"-1 1/2", {-3, 2}, {-3, 2}},
    {" 2 2/4 ", {10, 4}, {5, 2}},
    {"0 1/2", {1, 2}, {1, 2}},
    {"-0 1/3", {-1, 3}, {-1, 3}},
    {"5 0/16", {80, 16}, {5, 1}},
    {"3/4", {3, 4}, {3, 4}},
    {"-3/4", {-3, 4}, {-3, 4}},
    {"17/16", {17, 16}, {17, 16}},
    {"7", {7, 1}, {7, 1}},
    {"-2.5e-1", {-5, 20}, {-1, 4}},
    {"9007199254740993", {9007199254740993, 1}, {9007199254740993, 1}},
    {"-9223372036854775808", {INT64_MIN, 1}, {INT64_MIN, 1}},
    {"-0", {0, 1}, {0, 1}},
    {"1_000", {1000, 1}, {1000, 1}, Syntax::python},
    {"1,234,567", {1234567, 1}, {1234567, 1}, Syntax::strict, " ", ','},
    {"2-3/8", {19, 8}, {19, 8}, Syntax::strict, "-"},
    {"-2-3/8", {-19, 8}, {-19, 8}, Syntax::strict, "-"},
    {"1,234 1/2", {2469, 2}, {2469, 2}, Syntax::strict, " ", ','},
    {"1,234/2", {1234, 2}, {617, 1}, Syntax::strict, " ", ','},
    {"+5 1/2", {11, 2}, {11, 2}, Syntax::python},
    {"5 1_0/1_6", {90, 16}, {45, 8}, Syntax::python},
    {"\t-5 1/2\n", {-11, 2}, {-11, 2}, Syntax::python},
    {"4611686018427387903 1/2", {INT64_MAX, 2}, {INT64_MAX, 2}},
    {"9223372036854775807 0/2", {INT64_MAX, 1}, {INT64_MAX, 1}},
};

TEST(MixedRead, ReadingsBesideAndOfMixedNumbers) {
    for (const Read& read : READ) {
        TranslateOptions options =
            mixedOptions(read.syntax, read.separator, Method::continuedFraction);
        options.groupSeparator = read.group;
        const fraclit::Translation cf = fraclit::translate(read.text, options);
        EXPECT_EQ(cf.status, NumberStatus::ok) << read.text;
        EXPECT_EQ(cf.fraction, read.continuedFraction) << read.text;
        options.method = Method::exact;
        const fraclit::Translation exact = fraclit::translate(read.text, options);
        EXPECT_EQ(exact.status, NumberStatus::ok) << read.text;
        EXPECT_EQ(exact.fraction, read.exact) << read.text;
        // An accepted text must have no reason, so refusalReason and translate can't disagree
        // about it.
        EXPECT_EQ(fraclit::refusalReason(read.text, options), nullptr) << read.text;
    }
}

// These texts are well formed, so the status is outOfRange rather than invalid and there is no
// refusal reason. The last one, 2^63, would fit an unsigned 64-bit integer but is one past
// INT64_MAX.
TEST(MixedRead, AWholePartPast64BitsIsOutOfRange) {
    for (const std::string_view text :
         {"18446744073709551616 1/2", "99999999999999999999999 1/2", "9223372036854775808 0/1"}) {
        for (const Method method :
             {Method::continuedFraction, Method::exact, Method::bounded, Method::grid}) {
            TranslateOptions options = mixedOptions(Syntax::strict, " ", method);
            // Both limits are set for all four methods, so that bounded and grid have the option
            // they depend on.
            options.maxDenominator = 10;
            options.denominator = 4;
            const fraclit::Translation read = fraclit::translate(text, options);
            EXPECT_EQ(read.status, NumberStatus::outOfRange) << text;
            EXPECT_EQ(fraclit::refusalReason(text, options), nullptr) << text;
        }
    }
}

// The reason is compared as a whole string, so rewording a message in the library means changing
// it here too.
struct Refused {
    std::string_view text;
    std::string_view reason;
    Syntax syntax = Syntax::strict;
};

constexpr std::string_view NOT_BELOW_ONE =
    "a mixed number's fraction n/d must be below one (n less than d)";
constexpr std::string_view SIGNED = "a mixed number's sign stands before its whole part, not its "
                                    "fraction";
constexpr std::string_view NO_FRACTION =
    "a mixed number's whole part and separator need a fraction n/d after them";

// Where a text has two faults the table fixes which is named: in "5 1/0" the fraction isn't below
// one either, yet the zero denominator is reported. "5 016/16" shows that n and d are compared by
// value, not by length, and "5  1/2" that a second space isn't taken as part of the separator.
const Refused REFUSED[] = {
    {"5 17/16", NOT_BELOW_ONE},
    {"5 16/16", NOT_BELOW_ONE},
    {"5 016/16", NOT_BELOW_ONE},
    {"5 -1/2", SIGNED},
    {"5 +1/2", SIGNED},
    {"5 1/0", "the denominator is zero"},
    {"5 0/000", "the denominator is zero"},
    {"3/0", "the denominator is zero"},
    {"5 3", NO_FRACTION},
    {"5  1/2", NO_FRACTION},
    {"5 1.5/2", NO_FRACTION},
    {"5 1/", "a '/' needs a denominator's digits after it"},
    {"5 1/2/3", "a ratio is of two integers, with one '/'"},
    {"5 1/2x", "unexpected characters after the number"},
    {"5 17/16", NOT_BELOW_ONE, Syntax::python},
    {"5 -1/2", SIGNED, Syntax::python},
    {"5 1/0", "the denominator is zero", Syntax::python},
    {"1.5 1/2", "spaces inside the number are not allowed"},
};

TEST(MixedRead, TheFaultsOfAMixedNumberAreRefusedWithTheirReasons) {
    for (const Refused& refused : REFUSED) {
        for (const Method method : {Method::continuedFraction, Method::exact, Method::grid}) {
            TranslateOptions options = mixedOptions(refused.syntax, " ", method);
            options.denominator = 8;
            const fraclit::Translation read = fraclit::translate(refused.text, options);
            EXPECT_EQ(read.status, NumberStatus::invalid) << refused.text;
            // A refused text gives 0/0, which can't be confused with a real zero, 0/1.
            EXPECT_EQ(read.fraction, (Fraction{0, 0})) << refused.text;
            const char* reason = fraclit::refusalReason(refused.text, options);
            // Stops the test before a string_view is built from a null pointer, which is
            // undefined.
            ASSERT_NE(reason, nullptr) << refused.text;
            EXPECT_EQ(std::string_view(reason), refused.reason) << refused.text;
        }
    }
}

// An option set that must be refused before any text matters; why only labels a failure.
struct Unreadable {
    const char* why;
    std::string_view separator;
    char group = '\0';
    char decimal = '.';
};

// Each separator could be confused with a part of a number. A space between groups is refused even
// when the mixed separator is "-", and "_" is refused although the test runs under the strict
// syntax.
const Unreadable UNREADABLE[] = {
    {"a space between groups", " ", ' '},
    {"a space between groups", "-", ' '},
    {"an empty separator", ""},
    {"a digit", "1"},
    {"a '/'", " / "},
    {"the decimal separator first", ".", '\0'},
    {"the decimal comma first", ", ", '\0', ','},
    {"the group separator first", ",", ','},
    {"the no-break space between groups", "\xC2\xA0", '\xA0'},
    {"an exponent's marker", "e"},
    {"the python syntax's digit separator", "_"},
};

TEST(MixedRead, SeparatorsThatCantBeReadAreInvalidOptions) {
    for (const Unreadable& given : UNREADABLE) {
        // The text "5" is a plain integer that valid options would accept, so a refusal can come
        // only from the options. Their status is the same invalid as a bad text's, and the reason
        // tells the two apart.
        TranslateOptions options = mixedOptions(Syntax::strict, given.separator, Method::exact);
        options.groupSeparator = given.group;
        options.decimalSeparator = given.decimal;
        EXPECT_EQ(fraclit::translate("5", options).status, NumberStatus::invalid) << given.why;
        const char* reason = fraclit::refusalReason("5", options);
        ASSERT_NE(reason, nullptr) << given.why;
        EXPECT_EQ(std::string_view(reason), "the options are not valid") << given.why;
    }
}

// The strict syntax takes the ratio "3/4" only with the mixed option on, while the python syntax
// takes it without; neither takes "5 3/16" unless asked.
TEST(MixedRead, WithoutTheOptionAMixedNumberIsRefusedAsEver) {
    TranslateOptions options;
    EXPECT_EQ(fraclit::translate("5 3/16", options).status, NumberStatus::invalid);
    EXPECT_EQ(fraclit::translate("3/4", options).status, NumberStatus::invalid);
    options.syntax = Syntax::python;
    EXPECT_EQ(fraclit::translate("5 3/16", options).status, NumberStatus::invalid);
    EXPECT_EQ(fraclit::translate("3/4", options).fraction, (Fraction{3, 4}));
}

} // namespace
