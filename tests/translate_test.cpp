// SPDX-License-Identifier: MIT
// translate and its options record: each method as its own function gives it,
// the batch as the single call, the decimal comma, lowest terms on request,
// options that name nothing, and the one-argument forms.
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {
namespace {

// Texts of every shape, accepted, refused and out of range.
const std::vector<std::string>& corpus() {
    // The list is built on the first call and kept, so the string_views that a test takes from it
    // stay valid after the call returns.
    static const std::vector<std::string> texts = {"1.25",
                                                   "-3e2",
                                                   ".5",
                                                   "1.2e20",
                                                   "1E5",
                                                   "",
                                                   "0.333333333",
                                                   " 7 ",
                                                   "2.5e-2",
                                                   "5e-20",
                                                   "x",
                                                   "-0",
                                                   "1e-99999",
                                                   "3.14159265358979",
                                                   "0.75e19",
                                                   "6e-20",
                                                   "-9223372036854775808",
                                                   "1,5",
                                                   "1.",
                                                   "+1",
                                                   "9.99999999e12",
                                                   "12345678901234567890.5e-3",
                                                   "-0.000000000000000000001e5",
                                                   "4.50"};
    return texts;
}

// bound is the largest denominator for the bounded method; the cases for the other methods leave
// it 0.
struct MethodCase {
    Method method;
    uint64_t bound;
};

// Gives the expected result for one text by calling the function that belongs to the method, so
// the options record can be checked against it. The grid method has no such call here and falls
// through to invalid with 0/0; the suite's cases leave it out.
Fraction byOwnCall(const MethodCase& m, std::string_view text, NumberStatus& status) {
    switch (m.method) {
    case Method::continuedFraction:
        return translateNumber(text, status);
    case Method::exact:
        return translateExact(text, status);
    case Method::bounded:
        return approximateNumber(text, m.bound, status);
    case Method::grid:
        break;
    }
    status = NumberStatus::invalid;
    return {0, 0};
}

class TranslateMethod : public testing::TestWithParam<MethodCase> {};

// Reads the corpus three ways: once as a batch, then text by text through the single call and
// through the method's own function. Index i stands for the same text in views, results and
// statuses, so a result written to the wrong slot shows up as a mismatch.
TEST_P(TranslateMethod, AsTheMethodsOwnCallSingleAndBatched) {
    TranslateOptions options;
    options.method = GetParam().method;
    options.maxDenominator = GetParam().bound;
    std::vector<std::string_view> views(corpus().begin(), corpus().end());
    // The batch has to write every slot, refused texts included: one it skipped would keep 7/7 and
    // fail the comparison below.
    std::vector<Fraction> results(views.size(), Fraction{7, 7});
    std::vector<NumberStatus> statuses(views.size(), NumberStatus::missing);
    const std::size_t ok =
        translate(views.data(), views.size(), options, results.data(), statuses.data());
    std::size_t expectedOk = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        NumberStatus status{};
        const Fraction expected = byOwnCall(GetParam(), views[i], status);
        const Translation single = translate(views[i], options);
        EXPECT_EQ(single.status, status) << '[' << views[i] << ']';
        EXPECT_EQ(single.fraction, expected) << '[' << views[i] << ']';
        EXPECT_EQ(statuses[i], status) << '[' << views[i] << ']';
        EXPECT_EQ(results[i], expected) << '[' << views[i] << ']';
        // Counts the ok verdicts of the own calls, which the batch's return value must equal;
        // out-of-range texts do not count, just as refused ones do not.
        expectedOk += status == NumberStatus::ok ? 1 : 0;
    }
    EXPECT_EQ(ok, expectedOk);
}

// The two bounds pull the bounded method apart: 0.333333333 is closest to 1/3 with denominators up
// to 1000, while a bound of 1 leaves whole numbers alone and gives 0/1.
INSTANTIATE_TEST_SUITE_P(Methods, TranslateMethod,
                         testing::Values(MethodCase{Method::continuedFraction, 0},
                                         MethodCase{Method::exact, 0},
                                         MethodCase{Method::bounded, 1000},
                                         MethodCase{Method::bounded, 1}));

// With a comma separator a text reads as the same text with a full stop
// under the full stop; the full stop is then no separator.
TEST(TranslateSeparator, CommaReadsAsTheFullStopDoes) {
    for (const Method method : {Method::continuedFraction, Method::exact, Method::bounded}) {
        TranslateOptions stop;
        stop.method = method;
        // Set for all three methods, though the bounded one is what needs it: with a bound of 0
        // its options would be refused, and both sides would agree on invalid without reading a
        // number.
        stop.maxDenominator = 100;
        TranslateOptions comma = stop;
        comma.decimalSeparator = ',';
        for (const std::string& text : corpus()) {
            // A text that already holds a comma is skipped, because swapping would leave it as it
            // is while its meaning changes: "1,5" is refused under the full stop and reads as 1.5
            // under the comma.
            if (text.find(',') != std::string::npos) {
                continue;
            }
            std::string swapped = text;
            std::replace(swapped.begin(), swapped.end(), '.', ',');
            const Translation expected = translate(text, stop);
            const Translation got = translate(swapped, comma);
            EXPECT_EQ(got.status, expected.status) << '[' << swapped << ']';
            EXPECT_EQ(got.fraction, expected.fraction) << '[' << swapped << ']';
            // The unswapped text must be refused under the comma, so "1.25" does not pass there
            // with either separator. Texts with no full stop, such as "-3e2", read the same under
            // both and are left out.
            if (text.find('.') != std::string::npos) {
                EXPECT_EQ(translate(text, comma).status, NumberStatus::invalid) << text;
            }
        }
        EXPECT_EQ(translate("1,5", stop).status, NumberStatus::invalid);
    }
}

TEST(TranslateReduce, LowestTermsOnRequest) {
    TranslateOptions options;
    // Without reduce the power of ten stays multiplied in: 2.5 is 5/2, and e-2 takes the
    // denominator to 2 * 100, giving 5/200. Dividing both parts by 5 gives the 1/40 expected next.
    EXPECT_EQ(translate("2.5e-2", options).fraction, (Fraction{5, 200}));
    options.reduce = true;
    EXPECT_EQ(translate("2.5e-2", options).fraction, (Fraction{1, 40}));
    EXPECT_EQ(translate("-0", options).fraction, (Fraction{0, 1}));
    // The refused text stands in the middle to show that it keeps its slot as 0/0 and does not
    // shift the one after it. The last text is -50/4 before reduction and -25/2 after, and the
    // count is 2 of 3.
    const std::string_view texts[] = {"2.5e-2", "x", "-1.25e1"};
    Fraction results[3];
    NumberStatus statuses[3];
    EXPECT_EQ(translate(texts, 3, options, results, statuses), 2u);
    EXPECT_EQ(results[0], (Fraction{1, 40}));
    EXPECT_EQ(results[1], (Fraction{0, 0}));
    EXPECT_EQ(results[2], (Fraction{-25, 2}));
}

// A ratio comes as written, so its parts may share any factor, not only the
// twos and fives a decimal's do: the batch reduces it as the single call does.
TEST(TranslateReduce, TheBatchReducesRatiosAsTheSingleCall) {
    TranslateOptions options;
    options.syntax = Syntax::python;
    options.reduce = true;
    // The common factors differ on purpose: 9/6 shares 3, -21/14 and 49/7 share 7, and 1_000/3_000
    // shares 1000. The decimal 2.5e-2 sits among them, so one batch has to handle both kinds.
    const std::string_view texts[] = {"9/6", "-21/14", "2.5e-2", "49/7", "1_000/3_000", "6/4"};
    constexpr std::size_t count = std::size(texts);
    Fraction results[count];
    NumberStatus statuses[count];
    EXPECT_EQ(translate(texts, count, options, results, statuses), count);
    for (std::size_t i = 0; i < count; ++i) {
        const Translation single = translate(texts[i], options);
        EXPECT_EQ(statuses[i], single.status) << texts[i];
        EXPECT_EQ(results[i], single.fraction) << texts[i];
    }
    // The loop compares the two calls with each other, so it would also pass if neither reduced;
    // these fixed values rule that out.
    EXPECT_EQ(results[0], (Fraction{3, 2}));
    EXPECT_EQ(results[1], (Fraction{-3, 2}));
    EXPECT_EQ(results[3], (Fraction{7, 1}));
}

TEST(TranslateOptionsCheck, OptionsThatNameNothingRefuseEveryText) {
    // Every entry starts from the default options and gets one bad field, so each refusal can be
    // laid to that field. The value 9 is cast in to stand for a method or syntax that has no name.
    std::vector<TranslateOptions> invalid(5);
    invalid[0].method = Method::bounded; // a bound of 0
    invalid[1].method = static_cast<Method>(9);
    invalid[2].syntax = static_cast<Syntax>(9);
    invalid[3].decimalSeparator = ';';
    invalid[4].method = Method::grid; // a denominator of 0
    for (const TranslateOptions& options : invalid) {
        const Translation translation = translate("1.5", options);
        EXPECT_EQ(translation.status, NumberStatus::invalid);
        EXPECT_EQ(translation.fraction, (Fraction{0, 0}));
        // Both texts are plain numbers, so the refusal comes from the options. The arrays start as
        // ok and 7/7 to show that a batch refused for its options still overwrites its outputs.
        const std::string_view texts[] = {"1.5", "2"};
        Fraction results[2] = {{7, 7}, {7, 7}};
        NumberStatus statuses[2] = {NumberStatus::ok, NumberStatus::ok};
        EXPECT_EQ(translate(texts, 2, options, results, statuses), 0u);
        EXPECT_EQ(statuses[1], NumberStatus::invalid);
        EXPECT_EQ(results[1], (Fraction{0, 0}));
        EXPECT_STREQ(refusalReason("1.5", options), "the options are not valid");
    }
}

// The one-argument forms take a view, a C string and a std::string alike.
TEST(TranslateOverloads, OneArgumentFormsGiveTheResultAlone) {
    const std::string text = "-1.25e1";
    const std::string_view view = text;
    // The two groups of calls give the same value, -12.5, in different terms: the plain
    // translation keeps the factor of ten from the exponent in -50/4, and the exact one gives
    // lowest terms, -25/2.
    EXPECT_EQ(translateNumber(text), (Fraction{-50, 4}));
    EXPECT_EQ(translateNumber(view), (Fraction{-50, 4}));
    EXPECT_EQ(translateNumber("-1.25e1"), (Fraction{-50, 4}));
    EXPECT_EQ(translateExact(text), (Fraction{-25, 2}));
    EXPECT_EQ(translateExact(view), (Fraction{-25, 2}));
    EXPECT_EQ(translateExact("-1.25e1"), (Fraction{-25, 2}));
    // 355/113 is about 3.1415929, off by less than one part in a million, and no fraction with a
    // denominator up to 1000 comes closer to the text's value.
    EXPECT_EQ(approximateNumber(std::string("3.14159265358979"), 1000), (Fraction{355, 113}));
    EXPECT_EQ(approximateNumber(std::string_view("3.14159265358979"), 1000), (Fraction{355, 113}));
    EXPECT_EQ(approximateNumber("3.14159265358979", 1000), (Fraction{355, 113}));
    // With no status to return, a refusal shows as 0/0: the capital 'E' is not taken here, though
    // the python syntax below reads it.
    EXPECT_EQ(translateExact(std::string("1E5")), (Fraction{0, 0}));
}

} // namespace
} // namespace fraclit

namespace fraclit {
namespace {

// text is a std::string, not a C string, so that a case can hold a NUL byte. An out-of-range case
// has a null reason too: its text is well formed, and it is the value that does not fit.
struct SyntaxCase {
    std::string text;
    char separator;
    NumberStatus status;
    Fraction exact;
    const char* reason; // nullptr when admitted
};

class PythonSyntax : public testing::TestWithParam<SyntaxCase> {};

// The python syntax's verdicts and values, each refusal with the reason the
// same reading gives.
TEST_P(PythonSyntax, VerdictValueAndReason) {
    const SyntaxCase& c = GetParam();
    TranslateOptions options;
    options.method = Method::exact;
    options.syntax = Syntax::python;
    options.decimalSeparator = c.separator;
    const Translation translation = translate(c.text, options);
    EXPECT_EQ(translation.status, c.status);
    EXPECT_EQ(translation.fraction, c.exact);
    if (c.reason == nullptr) {
        EXPECT_EQ(refusalReason(c.text, options), nullptr);
    } else {
        EXPECT_STREQ(refusalReason(c.text, options), c.reason);
    }
}

constexpr Fraction NONE{0, 0};
constexpr NumberStatus OK = NumberStatus::ok;
constexpr NumberStatus INVALID = NumberStatus::invalid;

// Values are in lowest terms since the method is exact: 1.23456789E7 is 12345678.9, so
// 123456789/10, and 1e1_0 is ten to the tenth. 1E+20 is past the 64-bit numerator, which ends near
// 9.2e18. Where a text breaks a rule, the reason pins which one is told: "1 /2" is refused for its
// space and "1.5/2" as a ratio not made of integers. The NUL case passes its length, 2, as the
// string would otherwise end before that byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, PythonSyntax,
    testing::Values(
        SyntaxCase{"1.0E-5", '.', OK, {1, 100000}, nullptr},
        SyntaxCase{"1.23456789E7", '.', OK, {123456789, 10}, nullptr},
        SyntaxCase{"1E+20", '.', NumberStatus::outOfRange, NONE, nullptr},
        SyntaxCase{"30000/1001", '.', OK, {30000, 1001}, nullptr},
        SyntaxCase{"-6/4", '.', OK, {-3, 2}, nullptr}, SyntaxCase{"+1.5", '.', OK, {3, 2}, nullptr},
        SyntaxCase{"5.", '.', OK, {5, 1}, nullptr}, SyntaxCase{".5", '.', OK, {1, 2}, nullptr},
        SyntaxCase{"1_000.5", '.', OK, {2001, 2}, nullptr},
        SyntaxCase{"1e1_0", '.', OK, {10000000000, 1}, nullptr},
        SyntaxCase{" \x1c\t1,5\x1f\v", ',', OK, {3, 2}, nullptr},
        SyntaxCase{"1E99999999999", '.', NumberStatus::outOfRange, NONE, nullptr},
        SyntaxCase{"1E-99999999999", '.', NumberStatus::outOfRange, NONE, nullptr},
        SyntaxCase{"1/0", '.', INVALID, NONE, "the denominator is zero"},
        SyntaxCase{"0_0/0_0", '.', INVALID, NONE, "the denominator is zero"},
        SyntaxCase{"1/2/3", '.', INVALID, NONE, "a ratio is of two integers, with one '/'"},
        SyntaxCase{"1.5/2", '.', INVALID, NONE, "a ratio is of two integers, with one '/'"},
        SyntaxCase{"1/-2", '.', INVALID, NONE, "a '/' needs a denominator's digits after it"},
        SyntaxCase{"1 /2", '.', INVALID, NONE, "spaces inside the number are not allowed"},
        SyntaxCase{"1__0", '.', INVALID, NONE, "a '_' stands only between two digits"},
        SyntaxCase{"_1", '.', INVALID, NONE, "a '_' stands only between two digits"},
        SyntaxCase{"1_.5", '.', INVALID, NONE, "a '_' stands only between two digits"},
        SyntaxCase{"1e_5", '.', INVALID, NONE, "a '_' stands only between two digits"},
        SyntaxCase{"1/2_", '.', INVALID, NONE, "a '_' stands only between two digits"},
        SyntaxCase{"1,5", '.', INVALID, NONE,
                   "',' is not allowed (write digits without grouping; ',' is the decimal "
                   "separator only where the decimal comma is chosen)"},
        SyntaxCase{"1.5", ',', INVALID, NONE, "'.' is not allowed (the decimal separator is ',')"},
        SyntaxCase{".", '.', INVALID, NONE, "a full stop needs a digit before or after it"},
        SyntaxCase{"-,", ',', INVALID, NONE, "a decimal comma needs a digit before or after it"},
        SyntaxCase{"+-1", '.', INVALID, NONE, "only one sign is allowed"},
        SyntaxCase{"1e", '.', INVALID, NONE, "the exponent needs digits after the 'e'"},
        SyntaxCase{"-inf", '.', INVALID, NONE, "infinity and NaN have no fraction"},
        SyntaxCase{"0x1f", '.', INVALID, NONE,
                   "hexadecimal is not read (write the value in decimal digits)"},
        SyntaxCase{"1.d", '.', INVALID, NONE, "unexpected characters after the number"},
        SyntaxCase{"", '.', INVALID, NONE, "the text is empty"},
        SyntaxCase{" \x1c", '.', INVALID, NONE, "the text holds only spaces"},
        SyntaxCase{std::string("1\0", 2), '.', INVALID, NONE, "a NUL byte is not allowed"},
        SyntaxCase{"1\xc2\xa0", '.', INVALID, NONE, "a byte that isn't ASCII is not allowed"}));

// A ratio in each method: as written by default, lowest terms exactly, the
// closest within the bound.
TEST(PythonRatio, EachMethod) {
    TranslateOptions options;
    options.syntax = Syntax::python;
    EXPECT_EQ(translate("-6/4", options).fraction, (Fraction{-6, 4}));
    // A zero numerator keeps its written denominator here, while the exact method below turns -0/3
    // into 0/1.
    EXPECT_EQ(translate("0/5", options).fraction, (Fraction{0, 5}));
    // Parts past 64 bits: in lowest terms, when those fit.
    EXPECT_EQ(translate("20000000000000000000/40000000000000000000", options).fraction,
              (Fraction{1, 2}));
    // This one is already in lowest terms, and 2e19 is above the largest 64-bit unsigned value,
    // about 1.8e19, so reducing cannot save it as it did the ratio above.
    EXPECT_EQ(translate("1/20000000000000000000", options).status, NumberStatus::outOfRange);
    options.method = Method::bounded;
    // A bound equal to the ratio's own denominator still admits it, so the value comes back
    // unchanged.
    options.maxDenominator = 113;
    EXPECT_EQ(translate("-355/113", options).fraction, (Fraction{-355, 113}));
    options.maxDenominator = 100;
    // 355/113 no longer fits. The candidates between 3/1 and 22/7 have the form (3 + 22k)/(1 +
    // 7k): k = 14 gives 311/99, and k = 15 gives 333/106, which is over the bound. 311/99 is off
    // by about 0.0002, against 0.0013 for 22/7.
    EXPECT_EQ(translate("-355/113", options).fraction, (Fraction{-311, 99}));
    options.maxDenominator = 7;
    EXPECT_EQ(translate("-355/113", options).fraction, (Fraction{-22, 7}));
    // The bound is still 7. The ratio 10/4 is within it as written, yet it comes out as 5/2, since
    // this method answers in lowest terms.
    EXPECT_EQ(translate("1_0/4", options).fraction, (Fraction{5, 2}));
    options.method = Method::exact;
    EXPECT_EQ(translate("1_0/4", options).fraction, (Fraction{5, 2}));
    EXPECT_EQ(translate("-0/3", options).fraction, (Fraction{0, 1}));
    // The batch, whose lanes take a ratio as the single call does.
    options.method = Method::continuedFraction;
    // Mixes a decimal, a ratio, a grouped integer and a refused text in one batch, so three are
    // counted. The ratio stays -6/4 because reduce was not asked for.
    const std::string_view texts[] = {"1.5", "-6/4", "1_0", "x"};
    Fraction results[4];
    NumberStatus statuses[4];
    EXPECT_EQ(translate(texts, 4, options, results, statuses), 3u);
    EXPECT_EQ(results[1], (Fraction{-6, 4}));
    EXPECT_EQ(results[2], (Fraction{10, 1}));
}

// The strict syntax's words, with options or without, are the table's: a
// comma's say the decimal comma is to be chosen, and name no flag.
TEST(StrictReasons, WithOptionsNameTheDecimalComma) {
    TranslateOptions options;
    constexpr const char* COMMA = "',' is not allowed (write digits without grouping; ',' is the "
                                  "decimal separator only where the decimal comma is chosen)";
    EXPECT_STREQ(refusalReason("1,299.00"), COMMA);
    EXPECT_STREQ(refusalReason("1,299.00", options), COMMA);
    // The strict syntax recognises the ratio and names the syntax that reads it, where a bare
    // complaint about the '/' would not help.
    EXPECT_STREQ(refusalReason("3/4", options), "a ratio 'n/d' is read only in the python syntax");
    EXPECT_EQ(refusalReason("1.5", options), nullptr);
    // From here the roles swap: the full stop becomes the character that is not allowed, and the
    // messages speak of a decimal comma.
    options.decimalSeparator = ',';
    EXPECT_STREQ(refusalReason("1.5", options),
                 "'.' is not allowed (the decimal separator is ',')");
    // Strict wants digits after the separator, unlike the python syntax, whose table takes "5." as
    // 5/1.
    EXPECT_STREQ(refusalReason("1,", options),
                 "a decimal comma needs digits after it (drop it, or write a 0 after it)");
    EXPECT_STREQ(refusalReason("1,5,5", options), "only one decimal comma is allowed");
    // An accepted text gives a null reason under the comma too, with a sign and an exponent around
    // it.
    EXPECT_EQ(refusalReason("-1,5e3", options), nullptr);
}

} // namespace
} // namespace fraclit
