// SPDX-License-Identifier: MIT
// The python syntax's front end: one forward walk that decides whether a text
// is one Python's fractions.Fraction(str) takes and, where it isn't, says
// why at the byte where it stops. As Debian's Python 3.11 reads it:
//
//   blanks? sign? ( integer '/' integer
//                 | (integer (point fraction?)? | point fraction) exponent? ) blanks?
//
// with integer, fraction and the exponent's digits all "digits with single
// '_' between digits", the exponent 'e' or 'E' with an optional sign, and
// blanks Python's \s on ASCII: space, \t to \r and \x1c to \x1f. A zero
// denominator is refused (Python raises ZeroDivisionError).
#include "reader/literal.hpp"
#include "reader/reasons.hpp"

#include "reader/literal_digits.hpp"

#include <algorithm>

namespace fraclit::detail {
namespace {

bool isBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || (byte >= 0x1c && byte <= 0x1f);
}

bool isDigit(const char* at, const char* last) {
    return at != last && digitOf(*at) <= 9;
}

// The integer part under the group separator `group`: runs of digits with
// single '_' between them, in groups (scanGroups); a '_' among groups is
// refused. Gives the byte after it, or nullptr with `reason` set.
const char* scanIntegerGroups(const char* at, const char* last, char group, DigitScan& scan,
                              Literal& literal, const char*& reason) {
    bool underscored = false;
    bool grouped = false;
    GroupFault fault = GroupFault::none;
    const auto run = [last, &scan, &underscored](const char* from) {
        return scanUnderscored(from, last, scan, underscored);
    };
    at = scanGroups(at, last, group, scan, run, fault, grouped);
    if (grouped && underscored) { // the runs are no groups of three digits
        fault = GroupFault::underscore;
    }
    literal.separated = literal.separated || underscored || grouped;
    reason = groupFaultReason(fault);
    return reason == nullptr ? at : nullptr;
}

// The exponent's digits, grouped the same way, saturating at EXPONENT_LIMIT:
// one step per digit, whatever the value.
const char* scanExponentDigits(const char* at, const char* last, int64_t& magnitude) {
    const char* const digits = at;
    magnitude = 0;
    for (; at != last; ++at) {
        const unsigned digit = digitOf(*at);
        if (digit <= 9) {
            magnitude = std::min(magnitude * 10 + digit, EXPONENT_LIMIT);
        } else if (!(*at == '_' && at != digits && isDigit(at + 1, last))) {
            break;
        }
    }
    return at;
}

bool equalsIgnoringCase(const char* first, const char* last, const char* lowerCase) {
    for (; first != last; ++first, ++lowerCase) {
        const char c =
            *first >= 'A' && *first <= 'Z' ? static_cast<char>(*first - 'A' + 'a') : *first;
        if (*lowerCase == '\0' || c != *lowerCase) {
            return false;
        }
    }
    return *lowerCase == '\0';
}

// A byte no literal holds anywhere, named; nullptr for the others.
const char* byteReason(char c) {
    if (c == '\0') {
        return reasonWords(Reason::nulByte);
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
        return reasonWords(Reason::notAsciiPython);
    }
    return nullptr;
}

// Why a text whose mantissa has no digit at `at` is refused.
const char* noDigitReason(const char* textFirst, const char* at, const char* last, char separator) {
    if (at != last && byteReason(*at) != nullptr) {
        return byteReason(*at);
    }
    if (equalsIgnoringCase(at, last, "inf") || equalsIgnoringCase(at, last, "infinity") ||
        equalsIgnoringCase(at, last, "nan")) {
        return reasonWords(Reason::infinityOrNan);
    }
    if (at == last) {
        return at == textFirst ? reasonWords(Reason::noDigits)
                               : reasonWords(Reason::signWithoutDigit);
    }
    if (*at == separator) {
        return separator == '.' ? reasonWords(Reason::fullStopAlone)
                                : reasonWords(Reason::commaAlone);
    }
    if (*at == '_') {
        return reasonWords(Reason::misplacedUnderscore);
    }
    if (*at == '+' || *at == '-') {
        return reasonWords(Reason::secondSign);
    }
    return at == textFirst ? reasonWords(Reason::badStartPython)
                           : reasonWords(Reason::signWithoutDigitOrSeparator);
}

// Why the walk stopped at `at`, a byte inside the trimmed text.
const char* stopReason(const char* at, char separator) {
    if (const char* reason = byteReason(*at)) {
        return reason;
    }
    switch (*at) {
    case '_':
        return reasonWords(Reason::misplacedUnderscore);
    case '/':
        return reasonWords(Reason::ratioShape);
    case ',':
        return reasonWords(Reason::commaNotDecimal);
    case '.':
        if (separator == ',') {
            return reasonWords(Reason::fullStopUnderComma);
        }
        return reasonWords(Reason::secondFullStop);
    default:
        break;
    }
    if (isBlank(*at)) {
        return reasonWords(Reason::innerSpaces);
    }
    if (*at == 'x' || *at == 'X') {
        return reasonWords(Reason::hexadecimal);
    }
    return reasonWords(Reason::trailingCharacters);
}

// The denominator after '/': digits grouped as the numerator's, not all zero.
const char* readDenominator(const char* at, const char* last, Literal& literal) {
    DigitScan scan;
    bool separated = false;
    literal.denominatorFirst = at;
    at = scanUnderscored(at, last, scan, separated);
    literal.separated = literal.separated || separated;
    literal.denominatorDigits = scan.count;
    literal.denominatorTrailingZeros = scan.trailingZeros;
    literal.last = at;
    if (scan.count == 0) {
        if (at != last && byteReason(*at) != nullptr) {
            return byteReason(*at);
        }
        return at != last && *at == '_' ? reasonWords(Reason::misplacedUnderscore)
                                        : reasonWords(Reason::denominatorWithoutDigits);
    }
    if (scan.leadingZeros == scan.count) {
        return reasonWords(Reason::zeroDenominator);
    }
    return nullptr;
}

} // namespace

const char* readPythonLiteral(const char* first, const char* last, char separator,
                              Literal& literal) {
    return readPythonLiteral(first, last, separator, '\0', literal);
}

const char* readPythonLiteral(const char* first, const char* last, char separator, char group,
                              Literal& literal) {
    const char* const given = first;
    while (first != last && isBlank(*first)) {
        ++first;
    }
    while (last != first && isBlank(last[-1])) {
        --last;
    }
    if (first == last) {
        return given == last ? reasonWords(Reason::emptyText) : reasonWords(Reason::onlySpaces);
    }
    const char* at = first;
    literal.first = at;
    literal.negative = *at == '-';
    if (*at == '-' || *at == '+') {
        ++at;
    }
    literal.mantissaFirst = at;
    literal.separated = false;
    literal.ratio = false;
    literal.mixed = false;
    literal.exponent = 0;
    DigitScan scan;
    if (group == '\0') {
        at = scanUnderscored(at, last, scan, literal.separated);
    } else {
        const char* reason = nullptr;
        at = scanIntegerGroups(at, last, group, scan, literal, reason);
        if (at == nullptr) {
            return reason;
        }
    }
    literal.beforePoint = scan.count;
    const bool point = at != last && *at == separator;
    if (point) {
        ++at;
        if (isDigit(at, last)) {
            at = scanUnderscored(at, last, scan, literal.separated);
        }
        if (groupAt(at, last, group) != 0) {
            return groupFaultReason(GroupFault::afterPoint);
        }
    }
    literal.mantissaLast = at;
    literal.last = at;
    fillDigits(scan, literal);
    if (scan.count == 0) {
        return noDigitReason(first, literal.mantissaFirst, last, separator);
    }
    literal.cursorDigit = 0;
    literal.cursorByte = literal.mantissaFirst + (literal.beforePoint == 0 ? 1 : 0);
    if (at != last && *at == '/' && !point) {
        literal.ratio = true;
        if (const char* reason = readDenominator(at + 1, last, literal)) {
            return reason;
        }
        at = literal.last;
    } else if (at != last && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool negative = at != last && *at == '-';
        if (at != last && (*at == '+' || *at == '-')) {
            ++at;
        }
        int64_t magnitude = 0;
        const char* const digits = at;
        at = scanExponentDigits(at, last, magnitude);
        if (at == digits) {
            if (at != last && byteReason(*at) != nullptr) {
                return byteReason(*at);
            }
            return at != last && *at == '_' ? reasonWords(Reason::misplacedUnderscore)
                                            : reasonWords(Reason::exponentWithoutDigits);
        }
        literal.exponent = negative ? -magnitude : magnitude;
        literal.last = at;
    }
    if (at != last && groupAt(at, last, group) != 0) {
        return groupFaultReason(GroupFault::misplaced);
    }
    return at == last ? nullptr : stopReason(at, separator);
}

} // namespace fraclit::detail
