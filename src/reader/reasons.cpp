// SPDX-License-Identifier: MIT
// The one table of the reasons' words: every reader, method and interface
// names a reason by its Reason and takes its words from here.
#include "reader/reasons.hpp"

#include <cstddef>

namespace fraclit {
namespace {

// Turns a Reason into its message and a message pointer back into its Reason, with the position in
// one array as the only link between them. The forward way is a bounds-checked index, and the way
// back is a search that compares addresses, not characters. Both therefore need the rows in the
// order of the enumerators, with the null row for none at index 0. Neighbouring literals with no
// comma between them join into one row, so a message split over two lines still counts once.
constexpr const char* WORDS[] = {
    nullptr,                      // none
    "a NUL byte is not allowed",  // nulByte
    "the text is empty",          // emptyText
    "the text holds only spaces", // onlySpaces
    "a byte that isn't ASCII is not allowed (only the ASCII digits, '-', '.' and 'e' make a "
    "literal)",                                                    // notAscii
    "a byte that isn't ASCII is not allowed",                      // notAsciiPython
    "infinity and NaN have no fraction",                           // infinityOrNan
    "hexadecimal is not read (write the value in decimal digits)", // hexadecimal
    "',' is not allowed (write digits without grouping; ',' is the decimal separator only where "
    "the decimal comma is chosen)",                               // commaNotDecimal
    "only one decimal comma is allowed",                          // secondDecimalComma
    "'.' is not allowed (the decimal separator is ',')",          // fullStopUnderComma
    "only one full stop is allowed",                              // secondFullStop
    "a ratio 'n/d' is read only in the python syntax",            // ratioOnlyInPython
    "the exponent marker is a lower-case 'e'",                    // upperCaseExponent
    "a leading '+' is not allowed (write the number without it)", // leadingPlus
    "'+' is allowed only after the exponent marker 'e'",          // plusOutsideExponent
    "spaces inside the number are not allowed",                   // innerSpaces
    "a decimal comma needs digits after it",                      // commaWithoutDigits
    "a full stop needs digits after it",                          // fullStopWithoutDigits
    "there are no digits",                                        // noDigits
    "a '-' needs a digit or '.' after it",                        // minusWithoutDigit
    "a literal starts with a digit, '-' or '.'",                  // badStart
    "a decimal comma needs digits after it (drop it, or write a 0 after it)", // commaWithoutFraction
    "a full stop needs digits after it (drop it, or write a 0 after it)", // fullStopWithoutFraction
    "the exponent needs digits after the 'e'",                            // exponentWithoutDigits
    "unexpected characters after the number",                             // trailingCharacters
    "a sign needs a digit after it",                                      // signWithoutDigit
    "a full stop needs a digit before or after it",                       // fullStopAlone
    "a decimal comma needs a digit before or after it",                   // commaAlone
    "a '_' stands only between two digits",                               // misplacedUnderscore
    "only one sign is allowed",                                           // secondSign
    "a literal starts with a digit, a sign or the decimal separator",     // badStartPython
    "a sign needs a digit or the decimal separator after it", // signWithoutDigitOrSeparator
    "a ratio is of two integers, with one '/'",               // ratioShape
    "a '/' needs a denominator's digits after it",            // denominatorWithoutDigits
    "the denominator is zero",                                // zeroDenominator
    "not a literal of the syntax",                            // notALiteral
    "the options are not valid",                              // invalidOptions
    "the text is NULL",                                       // nullText
    "the value doesn't fit a 64-bit fraction",                // valueDoesNotFit
    "the value doesn't fit a 64-bit fraction: its double is outside -2^63 ... 2^63 - 1", // doubleOutsideRange
    "the value doesn't fit a 64-bit fraction: its double is too small for a 64-bit denominator", // doubleTooSmall
    "its lowest terms don't fit a 64-bit fraction",         // lowestTermsDoNotFit
    "the closest fraction's numerator doesn't fit 64 bits", // closestNumeratorDoesNotFit
    "its magnitude is beyond the numerator bound",          // beyondNumeratorBound
    "it is negative or beyond the numerator bound",         // negativeOrBeyondBound
    "the nearest multiple's numerator doesn't fit 64 bits", // multipleNumeratorDoesNotFit
    "out of memory",                                        // outOfMemory
    "an option is set that the chosen method doesn't read", // optionNotForMethod
    "a group separator is misplaced (the digits before the decimal separator go in groups of "
    "three, the first of one to three)",                                    // groupMisplaced
    "a group separator is doubled",                                         // groupDoubled
    "a group separator is not allowed after the decimal separator",         // groupAfterDecimal
    "a '_' is not allowed among digits in groups",                          // underscoreAmongGroups
    "a mixed number's sign stands before its whole part, not its fraction", // mixedSignOnFraction
    "a mixed number's whole part and separator need a fraction n/d after them", // mixedNeedsFraction
    "a mixed number's fraction n/d must be below one (n less than d)", // mixedFractionNotBelowOne
};
// Counts the null row too: 56 rows, so the indexes run from 0 to 55.
constexpr std::size_t REASON_COUNT = sizeof WORDS / sizeof WORDS[0];
// Stops the build when a row is missing or extra, for example when a lost comma joins two
// messages. It compares the count only, so two swapped rows still compile and the order must be
// kept by hand. A reason appended to the enumeration has to take the place of the one named here.
static_assert(REASON_COUNT == static_cast<std::size_t>(Reason::mixedFractionNotBelowOne) + 1,
              "one line of words per reason");

} // namespace

// The result points into static storage, so the caller must not free it. It should be passed on as
// it is, since reasonOfWords recognises the pointer and not a copy of the text.
const char* reasonWords(Reason reason) noexcept {
    // As an unsigned index, a negative value would become a huge one, so the single comparison
    // below covers both ends of the range.
    const auto index = static_cast<std::size_t>(reason);
    // Index 55 gives the last message, while 56 and above give nullptr, the same answer as for
    // none.
    return index < REASON_COUNT ? WORDS[index] : nullptr;
}

namespace detail {

// Takes time linear in the table, at most 55 comparisons, and never reads through the pointer, so
// even one that isn't a string can be asked about.
Reason reasonOfWords(const char* words) {
    // Row 0 is skipped because it holds no message; a null argument falls through to the last
    // line.
    for (std::size_t i = 1; i < REASON_COUNT; ++i) {
        // Compares addresses. Equal text stored elsewhere doesn't match, and two rows with the
        // same text might share one address, in which case the lower index would win; each message
        // must therefore stay distinct.
        if (WORDS[i] == words) {
            // The row number is the enumerator's value, so a match in row 2 is Reason::emptyText.
            return static_cast<Reason>(i);
        }
    }
    // Reached by nullptr and by pointers from outside the table. A result of notALiteral can thus
    // also come from that reason's own row.
    return words == nullptr ? Reason::none : Reason::notALiteral;
}

} // namespace detail
} // namespace fraclit
