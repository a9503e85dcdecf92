// SPDX-License-Identifier: MIT
// translate and its options record: each method as its own function gives it,
// the batch as the single call, the decimal comma, lowest terms on request,
// options that name nothing, and the one-argument forms.
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {
namespace {

// Texts of every shape, accepted, refused and out of range.
const std::vector<std::string>& corpus() {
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

struct MethodCase {
    Method method;
    uint64_t bound;
};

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

TEST_P(TranslateMethod, AsTheMethodsOwnCallSingleAndBatched) {
    TranslateOptions options;
    options.method = GetParam().method;
    options.maxDenominator = GetParam().bound;
    std::vector<std::string_view> views(corpus().begin(), corpus().end());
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
        expectedOk += status == NumberStatus::ok ? 1 : 0;
    }
    EXPECT_EQ(ok, expectedOk);
}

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
        stop.maxDenominator = 100;
        TranslateOptions comma = stop;
        comma.decimalSeparator = ',';
        for (const std::string& text : corpus()) {
            if (text.find(',') != std::string::npos) {
                continue;
            }
            std::string swapped = text;
            std::replace(swapped.begin(), swapped.end(), '.', ',');
            const Translation expected = translate(text, stop);
            const Translation got = translate(swapped, comma);
            EXPECT_EQ(got.status, expected.status) << '[' << swapped << ']';
            EXPECT_EQ(got.fraction, expected.fraction) << '[' << swapped << ']';
            if (text.find('.') != std::string::npos) {
                EXPECT_EQ(translate(text, comma).status, NumberStatus::invalid) << text;
            }
        }
        EXPECT_EQ(translate("1,5", stop).status, NumberStatus::invalid);
    }
}

TEST(TranslateReduce, LowestTermsOnRequest) {
    TranslateOptions options;
    EXPECT_EQ(translate("2.5e-2", options).fraction, (Fraction{5, 200}));
    options.reduce = true;
    EXPECT_EQ(translate("2.5e-2", options).fraction, (Fraction{1, 40}));
    EXPECT_EQ(translate("-0", options).fraction, (Fraction{0, 1}));
    const std::string_view texts[] = {"2.5e-2", "x", "-1.25e1"};
    Fraction results[3];
    NumberStatus statuses[3];
    EXPECT_EQ(translate(texts, 3, options, results, statuses), 2u);
    EXPECT_EQ(results[0], (Fraction{1, 40}));
    EXPECT_EQ(results[1], (Fraction{0, 0}));
    EXPECT_EQ(results[2], (Fraction{-25, 2}));
}

TEST(TranslateOptionsCheck, OptionsThatNameNothingRefuseEveryText) {
    std::vector<TranslateOptions> invalid(5);
    invalid[0].method = Method::bounded; // a bound of 0
    invalid[1].method = static_cast<Method>(9);
    invalid[2].syntax = static_cast<Syntax>(9);
    invalid[3].decimalSeparator = ';';
    invalid[4].method = Method::grid; // not this unit's to give
    for (const TranslateOptions& options : invalid) {
        const Translation translation = translate("1.5", options);
        EXPECT_EQ(translation.status, NumberStatus::invalid);
        EXPECT_EQ(translation.fraction, (Fraction{0, 0}));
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
    EXPECT_EQ(translateNumber(text), (Fraction{-50, 4}));
    EXPECT_EQ(translateNumber(view), (Fraction{-50, 4}));
    EXPECT_EQ(translateNumber("-1.25e1"), (Fraction{-50, 4}));
    EXPECT_EQ(translateExact(text), (Fraction{-25, 2}));
    EXPECT_EQ(translateExact(view), (Fraction{-25, 2}));
    EXPECT_EQ(translateExact("-1.25e1"), (Fraction{-25, 2}));
    EXPECT_EQ(approximateNumber(std::string("3.14159265358979"), 1000), (Fraction{355, 113}));
    EXPECT_EQ(approximateNumber(std::string_view("3.14159265358979"), 1000), (Fraction{355, 113}));
    EXPECT_EQ(approximateNumber("3.14159265358979", 1000), (Fraction{355, 113}));
    EXPECT_EQ(translateExact(std::string("1E5")), (Fraction{0, 0}));
}

} // namespace
} // namespace fraclit
