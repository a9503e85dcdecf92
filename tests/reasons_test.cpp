// SPDX-License-Identifier: MIT
// The reasons' codes and words: each text's reason under its options, the
// table's words (none naming a program's option), the out-of-range words of
// each method, the default method's double, and the C faces against the C++.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fraclit {
namespace {

// Checks how the library explains a number it can't turn into a fraction, at three levels: the
// code from reasonCode, the fixed words from reasonWords and refusalReason, and the full sentence
// describeReason writes into a caller's buffer. Small builders prepare the options, and the helper
// here turns the buffer call into a string so that whole sentences can be compared. Once the table
// of words has been tested by itself, later tests use it for their expected values. The last test
// makes a few of the same calls through the C functions, including null pointers and a method
// number a C caller could pass.
std::string describeReasonText(std::string_view text, const TranslateOptions& options) {
    char buffer[512];
    const std::size_t length = describeReason(text, options, buffer, sizeof buffer);
    EXPECT_LT(length, sizeof buffer);
    // The returned length is that of the whole sentence even when it was cut, so it can't serve as
    // a character count once it reaches 512. The count is then held at 511, which leaves out the
    // NUL. EXPECT_LT records the failure but lets the function go on, so this bound is still
    // needed.
    return std::string(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
}

// Both denominators are set whatever the method. The exact method ignores them unless
// unusedIsInvalid is set, which a later test relies on.
TranslateOptions withMethod(Method method) {
    TranslateOptions options;
    options.method = method;
    options.maxDenominator = 1000;
    options.denominator = 16;
    return options;
}

TranslateOptions python() {
    TranslateOptions options;
    options.syntax = Syntax::python;
    return options;
}

TranslateOptions decimalComma() {
    TranslateOptions options;
    options.decimalSeparator = ',';
    return options;
}

struct Case {
    // A plain C string, so a text with a NUL inside it can't be a row here.
    const char* text;
    TranslateOptions options;
    Reason reason;
};

TEST(Reasons, EachTextsCode) {
    TranslateOptions noBound = withMethod(Method::bounded);
    // With a bound of 0 the options themselves are refused, so even the good literal 1.5 gives
    // invalidOptions.
    noBound.maxDenominator = 0;
    TranslateOptions numeratorBound = withMethod(Method::bounded);
    // 11 is 11/1 in lowest terms, one past this bound.
    numeratorBound.maxNumerator = 10;
    TranslateOptions unsigned32 = withMethod(Method::bounded);
    unsigned32.fit = Fit::uint32;
    // The range rows turn on 64-bit limits. 1e19 is above 2^63 - 1, about 9.22e18, and each method
    // reports that with its own code. 9223372036854775807 is 2^63 - 1 itself: its double rounds up
    // to 2^63 and is refused, while the exact method keeps it. 5e-20 is 1/(2 x 10^19), whose
    // denominator is past 2^64 - 1, about 1.84 x 10^19. The exponent -4294967296 is -2^32, which
    // would wrap to 0 in 32 bits and make the text read as 1.
    const Case cases[] = {
        {"1.5", {}, Reason::none},
        {"1,5", decimalComma(), Reason::none},
        {"1,299.00", {}, Reason::commaNotDecimal},
        {"1,299", python(), Reason::commaNotDecimal},
        {"1,2,3", decimalComma(), Reason::secondDecimalComma},
        {"1.5", decimalComma(), Reason::fullStopUnderComma},
        {"1.2E3", {}, Reason::upperCaseExponent},
        {"+5", {}, Reason::leadingPlus},
        {"", {}, Reason::emptyText},
        {"  ", {}, Reason::onlySpaces},
        {"inf", {}, Reason::infinityOrNan},
        {"0x1f", {}, Reason::hexadecimal},
        {"1/2", {}, Reason::ratioOnlyInPython},
        {"1.", {}, Reason::fullStopWithoutFraction},
        {"1e", {}, Reason::exponentWithoutDigits},
        {"1 2", {}, Reason::innerSpaces},
        {"12abc", {}, Reason::trailingCharacters},
        {"\xc3\xa9", {}, Reason::notAscii},
        {"\xc3\xa9", python(), Reason::notAsciiPython},
        {"1__0", python(), Reason::misplacedUnderscore},
        {"1/0", python(), Reason::zeroDenominator},
        {"1/2/3", python(), Reason::ratioShape},
        {"--1", python(), Reason::secondSign},
        {"1.5", noBound, Reason::invalidOptions},
        {"1.2e20", {}, Reason::doubleOutsideRange},
        {"9223372036854775807", {}, Reason::doubleOutsideRange},
        {"5e-20", {}, Reason::doubleTooSmall},
        {"1e-4294967296", {}, Reason::doubleTooSmall},
        {"1e999999999", {}, Reason::doubleOutsideRange},
        {"2**64", python(), Reason::trailingCharacters},
        {"18446744073709551616/1", python(), Reason::valueDoesNotFit},
        {"1e19", withMethod(Method::exact), Reason::lowestTermsDoNotFit},
        {"1e19", withMethod(Method::bounded), Reason::closestNumeratorDoesNotFit},
        {"11", numeratorBound, Reason::beyondNumeratorBound},
        {"-1", unsigned32, Reason::negativeOrBeyondBound},
        {"1e19", withMethod(Method::grid), Reason::multipleNumeratorDoesNotFit},
        {"9223372036854775807", withMethod(Method::exact), Reason::none},
    };
    for (const Case& c : cases) {
        // The casts make a failure print the codes as plain numbers; the sentence after them is
        // built only on failure.
        EXPECT_EQ(static_cast<int>(reasonCode(c.text, c.options)), static_cast<int>(c.reason))
            << '[' << c.text << "]: " << describeReasonText(c.text, c.options);
    }
}

// Every reason has words of its own, and none names a program's option.
TEST(Reasons, OneTableOfWordsNamingNoOption) {
    EXPECT_EQ(reasonWords(Reason::none), nullptr);
    EXPECT_EQ(reasonWords(static_cast<Reason>(200)), nullptr);
    // Has to name the highest code: the loop stops here and last + 1 must have no words, so a
    // reason added after this one calls for a change here.
    const int last = static_cast<int>(Reason::optionNotForMethod);
    for (int i = 1; i <= last; ++i) {
        const char* words = reasonWords(static_cast<Reason>(i));
        // Stops the test on null, since strstr below can't take a null pointer.
        ASSERT_NE(words, nullptr) << i;
        EXPECT_EQ(std::strstr(words, "--"), nullptr) << words;
        EXPECT_EQ(std::strstr(words, "decimal_separator"), nullptr) << words;
        // Comparing with the lower codes only still covers each pair once.
        for (int j = 1; j < i; ++j) {
            EXPECT_STRNE(words, reasonWords(static_cast<Reason>(j))) << i << " and " << j;
        }
        // Passing the same integer to the C function also ties the C numbering to the C++ enum.
        EXPECT_STREQ(fraclit_reason_words(i), words);
    }
    EXPECT_EQ(fraclit_reason_words(FRACLIT_REASON_NONE), nullptr);
    EXPECT_EQ(fraclit_reason_words(-1), nullptr);
    EXPECT_EQ(fraclit_reason_words(last + 1), nullptr);
}

// refusalReason gives the table's words of the refusal's reason, with
// options or without, the comma's too: none names a program's flag.
TEST(Reasons, RefusalReasonGivesTheTablesWords) {
    EXPECT_STREQ(refusalReason("1,299.00", TranslateOptions{}),
                 reasonWords(Reason::commaNotDecimal));
    EXPECT_STREQ(refusalReason("1,299", python()), reasonWords(Reason::commaNotDecimal));
    EXPECT_STREQ(refusalReason("1,299.00"), reasonWords(Reason::commaNotDecimal));
    // reasonCode gives doubleOutsideRange for this same text. refusalReason gives null because the
    // text is well formed and only its value is out of range.
    EXPECT_STREQ(refusalReason("9223372036854775807", TranslateOptions{}), nullptr)
        << "out of range: a literal";
    TranslateOptions unused = withMethod(Method::exact);
    EXPECT_STREQ(refusalReason("1.5", unused), nullptr) << "ignored without unusedIsInvalid";
    unused.unusedIsInvalid = true;
    EXPECT_STREQ(refusalReason("1.5", unused), reasonWords(Reason::optionNotForMethod));
    EXPECT_EQ(reasonCode("1.5", unused), Reason::optionNotForMethod);
    // EXPECT_STREQ also passes on two null pointers, so a text without a reason would prove
    // nothing in this list.
    for (const char* text :
         {"1.2E3", "", "+5", "1.", "1e", "0x10", "inf", "1 2", "1,299.00", "1/2"}) {
        EXPECT_STREQ(refusalReason(text, TranslateOptions{}),
                     reasonWords(reasonCode(text, TranslateOptions{})))
            << text;
        EXPECT_STREQ(refusalReason(text), reasonWords(reasonCode(text, TranslateOptions{})))
            << text;
    }
    EXPECT_EQ(refusalReason("1.5", TranslateOptions{}), nullptr);
}

TEST(Reasons, TheDefaultMethodNamesItsDoubleAndTheExactFraction) {
    // Doubles just below 2^63 are 1024 apart, so 2^63 - 1 rounds up to 2^63, one past the top. The
    // exact method works from the digits, and its fraction fits, so the sentence offers it in
    // brackets.
    EXPECT_EQ(describeReasonText("9223372036854775807", {}),
              "the value doesn't fit a 64-bit fraction: its double, 9223372036854775808, is "
              "outside -2^63 ... 2^63 - 1 (the exact method gives 9223372036854775807/1)");
    EXPECT_EQ(describeReasonText("1.2e20", {}),
              "the value doesn't fit a 64-bit fraction: its double, 1.2e+20, is outside -2^63 "
              "... 2^63 - 1");
    EXPECT_EQ(describeReasonText("-5e-20", {}),
              "the value doesn't fit a 64-bit fraction: its double, -5e-20, is too small for a "
              "64-bit denominator");
    EXPECT_EQ(describeReasonText("9.3e18", {}),
              "the value doesn't fit a 64-bit fraction: its double, 9.3e+18, is outside -2^63 "
              "... 2^63 - 1"); // nor does its exact value
    // Far beyond the largest double, about 1.8e308, so there is no finite double to name and the
    // table's words stand alone.
    EXPECT_EQ(describeReasonText("1e999999999", {}), reasonWords(Reason::doubleOutsideRange));
    EXPECT_EQ(describeReasonText("1e19", withMethod(Method::exact)),
              reasonWords(Reason::lowestTermsDoNotFit));
    EXPECT_EQ(describeReasonText("1.2E3", {}), reasonWords(Reason::upperCaseExponent));
    EXPECT_EQ(describeReasonText("1.5", {}), "");
    // As snprintf: cut short, NUL-terminated, the whole length returned.
    char small[8];
    EXPECT_EQ(describeReason("1.2E3", {}, small, sizeof small),
              std::strlen(reasonWords(Reason::upperCaseExponent)));
    // Eight bytes hold seven characters and the NUL.
    EXPECT_STREQ(small, "the exp");
    // A null buffer of size 0 only measures: a caller can allocate the result plus one and call
    // again.
    EXPECT_EQ(describeReason("1.2E3", {}, nullptr, 0),
              std::strlen(reasonWords(Reason::upperCaseExponent)));
}

TEST(Reasons, TheCFacesAsTheCpp) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    EXPECT_EQ(fraclit_reason_code("1.2E3", 5, &options), FRACLIT_REASON_UPPER_CASE_EXPONENT);
    // Null options are accepted, and 1.5 translates under them.
    EXPECT_EQ(fraclit_reason_code("1.5", 3, nullptr), FRACLIT_REASON_NONE);
    // A null text has a code of its own, even with length 0.
    EXPECT_EQ(fraclit_reason_code(nullptr, 0, &options), FRACLIT_REASON_NULL_TEXT);
    options.method = 9;
    EXPECT_EQ(fraclit_reason_code("1.5", 3, &options), FRACLIT_REASON_INVALID_OPTIONS);
    char buffer[256];
    EXPECT_EQ(fraclit_describe_reason("1.5", 3, &options, buffer, sizeof buffer),
              std::strlen("the options are not valid"));
    EXPECT_STREQ(buffer, "the options are not valid");
    // The object still holds the bad method 9, so a valid one must be put back before the calls
    // below can match the C++ sentence made with default options.
    options.method = FRACLIT_METHOD_CONTINUED_FRACTION;
    const std::string expected = describeReasonText("9223372036854775807", {});
    EXPECT_EQ(fraclit_describe_reason("9223372036854775807", 19, &options, buffer, sizeof buffer),
              expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(fraclit_reason_code("9223372036854775807", 19, &options),
              FRACLIT_REASON_DOUBLE_OUTSIDE_RANGE);
}

} // namespace
} // namespace fraclit
