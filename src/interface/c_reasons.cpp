// SPDX-License-Identifier: MIT
// The C faces of the reasons: each FRACLIT_REASON_* value is the Reason of
// the same name, which the checks below hold.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include "interface/c_options.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fraclit::Reason;

// Both enumerations are compared at compile time as int32_t, so the functions below can cast
// straight from Reason to the C value and back without a translation table. Renumbering one side
// alone stops the build at the line of the pair that moved. A value that has no line here is not
// checked, so a new reason needs its own line as well as its two enumerators.
static_assert(FRACLIT_REASON_NONE == static_cast<int32_t>(Reason::none));
static_assert(FRACLIT_REASON_NUL_BYTE == static_cast<int32_t>(Reason::nulByte));
static_assert(FRACLIT_REASON_EMPTY_TEXT == static_cast<int32_t>(Reason::emptyText));
static_assert(FRACLIT_REASON_ONLY_SPACES == static_cast<int32_t>(Reason::onlySpaces));
static_assert(FRACLIT_REASON_NOT_ASCII == static_cast<int32_t>(Reason::notAscii));
static_assert(FRACLIT_REASON_NOT_ASCII_PYTHON == static_cast<int32_t>(Reason::notAsciiPython));
static_assert(FRACLIT_REASON_INFINITY_OR_NAN == static_cast<int32_t>(Reason::infinityOrNan));
static_assert(FRACLIT_REASON_HEXADECIMAL == static_cast<int32_t>(Reason::hexadecimal));
static_assert(FRACLIT_REASON_COMMA_NOT_DECIMAL == static_cast<int32_t>(Reason::commaNotDecimal));
static_assert(FRACLIT_REASON_SECOND_DECIMAL_COMMA ==
              static_cast<int32_t>(Reason::secondDecimalComma));
static_assert(FRACLIT_REASON_FULL_STOP_UNDER_COMMA ==
              static_cast<int32_t>(Reason::fullStopUnderComma));
static_assert(FRACLIT_REASON_SECOND_FULL_STOP == static_cast<int32_t>(Reason::secondFullStop));
static_assert(FRACLIT_REASON_RATIO_ONLY_IN_PYTHON ==
              static_cast<int32_t>(Reason::ratioOnlyInPython));
static_assert(FRACLIT_REASON_UPPER_CASE_EXPONENT ==
              static_cast<int32_t>(Reason::upperCaseExponent));
static_assert(FRACLIT_REASON_LEADING_PLUS == static_cast<int32_t>(Reason::leadingPlus));
static_assert(FRACLIT_REASON_PLUS_OUTSIDE_EXPONENT ==
              static_cast<int32_t>(Reason::plusOutsideExponent));
static_assert(FRACLIT_REASON_INNER_SPACES == static_cast<int32_t>(Reason::innerSpaces));
static_assert(FRACLIT_REASON_COMMA_WITHOUT_DIGITS ==
              static_cast<int32_t>(Reason::commaWithoutDigits));
static_assert(FRACLIT_REASON_FULL_STOP_WITHOUT_DIGITS ==
              static_cast<int32_t>(Reason::fullStopWithoutDigits));
static_assert(FRACLIT_REASON_NO_DIGITS == static_cast<int32_t>(Reason::noDigits));
static_assert(FRACLIT_REASON_MINUS_WITHOUT_DIGIT ==
              static_cast<int32_t>(Reason::minusWithoutDigit));
static_assert(FRACLIT_REASON_BAD_START == static_cast<int32_t>(Reason::badStart));
static_assert(FRACLIT_REASON_COMMA_WITHOUT_FRACTION ==
              static_cast<int32_t>(Reason::commaWithoutFraction));
static_assert(FRACLIT_REASON_FULL_STOP_WITHOUT_FRACTION ==
              static_cast<int32_t>(Reason::fullStopWithoutFraction));
static_assert(FRACLIT_REASON_EXPONENT_WITHOUT_DIGITS ==
              static_cast<int32_t>(Reason::exponentWithoutDigits));
static_assert(FRACLIT_REASON_TRAILING_CHARACTERS ==
              static_cast<int32_t>(Reason::trailingCharacters));
static_assert(FRACLIT_REASON_SIGN_WITHOUT_DIGIT == static_cast<int32_t>(Reason::signWithoutDigit));
static_assert(FRACLIT_REASON_FULL_STOP_ALONE == static_cast<int32_t>(Reason::fullStopAlone));
static_assert(FRACLIT_REASON_COMMA_ALONE == static_cast<int32_t>(Reason::commaAlone));
static_assert(FRACLIT_REASON_MISPLACED_UNDERSCORE ==
              static_cast<int32_t>(Reason::misplacedUnderscore));
static_assert(FRACLIT_REASON_SECOND_SIGN == static_cast<int32_t>(Reason::secondSign));
static_assert(FRACLIT_REASON_BAD_START_PYTHON == static_cast<int32_t>(Reason::badStartPython));
static_assert(FRACLIT_REASON_SIGN_WITHOUT_DIGIT_OR_SEPARATOR ==
              static_cast<int32_t>(Reason::signWithoutDigitOrSeparator));
static_assert(FRACLIT_REASON_RATIO_SHAPE == static_cast<int32_t>(Reason::ratioShape));
static_assert(FRACLIT_REASON_DENOMINATOR_WITHOUT_DIGITS ==
              static_cast<int32_t>(Reason::denominatorWithoutDigits));
static_assert(FRACLIT_REASON_ZERO_DENOMINATOR == static_cast<int32_t>(Reason::zeroDenominator));
static_assert(FRACLIT_REASON_NOT_A_LITERAL == static_cast<int32_t>(Reason::notALiteral));
static_assert(FRACLIT_REASON_INVALID_OPTIONS == static_cast<int32_t>(Reason::invalidOptions));
static_assert(FRACLIT_REASON_NULL_TEXT == static_cast<int32_t>(Reason::nullText));
static_assert(FRACLIT_REASON_VALUE_DOES_NOT_FIT == static_cast<int32_t>(Reason::valueDoesNotFit));
static_assert(FRACLIT_REASON_DOUBLE_OUTSIDE_RANGE ==
              static_cast<int32_t>(Reason::doubleOutsideRange));
static_assert(FRACLIT_REASON_DOUBLE_TOO_SMALL == static_cast<int32_t>(Reason::doubleTooSmall));
static_assert(FRACLIT_REASON_LOWEST_TERMS_DO_NOT_FIT ==
              static_cast<int32_t>(Reason::lowestTermsDoNotFit));
static_assert(FRACLIT_REASON_CLOSEST_NUMERATOR_DOES_NOT_FIT ==
              static_cast<int32_t>(Reason::closestNumeratorDoesNotFit));
static_assert(FRACLIT_REASON_BEYOND_NUMERATOR_BOUND ==
              static_cast<int32_t>(Reason::beyondNumeratorBound));
static_assert(FRACLIT_REASON_NEGATIVE_OR_BEYOND_BOUND ==
              static_cast<int32_t>(Reason::negativeOrBeyondBound));
static_assert(FRACLIT_REASON_MULTIPLE_NUMERATOR_DOES_NOT_FIT ==
              static_cast<int32_t>(Reason::multipleNumeratorDoesNotFit));
static_assert(FRACLIT_REASON_OUT_OF_MEMORY == static_cast<int32_t>(Reason::outOfMemory));
// This value is also the upper bound that fraclit_reason_words accepts. A reason numbered above it
// would get a null pointer there until that bound is moved along with it.
static_assert(FRACLIT_REASON_OPTION_NOT_FOR_METHOD ==
              static_cast<int32_t>(Reason::optionNotForMethod));

} // namespace

extern "C" {

// The checks run in a fixed order: null text, then options, then the reading itself. A null text
// together with invalid options therefore gives FRACLIT_REASON_NULL_TEXT.
int32_t fraclit_reason_code(const char* text, size_t length,
                            const fraclit_options* options) noexcept {
    // A null pointer is told apart from an empty text here, whatever the length: a string_view of
    // a null pointer and length 0 is valid and would look like any other empty text.
    if (text == nullptr) {
        return FRACLIT_REASON_NULL_TEXT;
    }
    const fraclit::detail::CppOptions converted = fraclit::detail::toCpp(options);
    // The converted options are used only when every field held a known value; otherwise the text
    // isn't read at all.
    if (!converted.known) {
        return FRACLIT_REASON_INVALID_OPTIONS;
    }
    // The length alone bounds the text, so it needs no terminator, and a NUL byte inside it is
    // passed on as part of the text.
    return static_cast<int32_t>(
        fraclit::reasonCode(std::string_view(text, length), converted.options));
}

const char* fraclit_reason_words(int32_t reason) noexcept {
    // The range is tested on the integer before the cast, so a number such as -1, or one past the
    // last reason, gives a null pointer and never becomes a Reason.
    if (reason < 0 || reason > FRACLIT_REASON_OPTION_NOT_FOR_METHOD) {
        return nullptr;
    }
    return fraclit::reasonWords(static_cast<Reason>(reason));
}

// The reason is found first, because a null text and unknown option values can't be handed to
// describeReason as a string_view and C++ options. For those two the fixed words are copied here.
size_t fraclit_describe_reason(const char* text, size_t length, const fraclit_options* options,
                               char* buffer, size_t size) noexcept {
    const int32_t reason = fraclit_reason_code(text, length, options);
    if (reason == FRACLIT_REASON_NULL_TEXT || reason == FRACLIT_REASON_INVALID_OPTIONS) {
        // The loop reads these words without a null test, so both codes must stay within the range
        // that fraclit_reason_words accepts.
        const char* words = fraclit_reason_words(reason);
        std::size_t whole = 0;
        // The loop runs to the end of the words even when the buffer is full, since the whole
        // length is the result.
        for (; words[whole] != '\0'; ++whole) {
            // One place is kept for the terminator: with a size of 4, only indices 0 to 2 are
            // written. Adding to the left side, rather than subtracting 1 from size, keeps a size
            // of 0 from wrapping round to a huge bound.
            if (whole + 1 < size) {
                buffer[whole] = words[whole];
            }
        }
        // With a size of 0 nothing is written, so the buffer isn't touched here and may be null.
        if (size != 0) {
            // For words of 10 characters, a size of 11 puts the terminator at index 10, after all
            // of them; a size of 4 puts it at index 3, after the first three.
            buffer[whole < size ? whole : size - 1] = '\0';
        }
        // The length leaves out the terminator, so a result of size or more means that the words
        // were cut, and a buffer of one more than the result holds them whole.
        return whole;
    }
    // Only a text that isn't null and options that are known get this far, so the second
    // conversion needs no check of its own.
    return fraclit::describeReason(std::string_view(text, length),
                                   fraclit::detail::toCpp(options).options, buffer, size);
}

} // extern "C"
