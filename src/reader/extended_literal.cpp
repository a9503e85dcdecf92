// SPDX-License-Identifier: MIT
// The readings asked for on top of a syntax: a group separator among the
// integer part's digits ("1,234,567.5"), and mixed numbers ("5 3/16",
// "-1 1/2") with the ratios "n/d" beside them. A decimal goes to its
// syntax's own reader, with the group separator: the strict syntax's
// automaton steps its digits and decides the rest. A mixed number or a
// ratio of the strict syntax is read here: both are outside the pattern's
// grammar, and only these rules admit them.
#include "reader/literal.hpp"
#include "reader/literal_digits.hpp"
#include "reader/reading.hpp"
#include "text/string_internal.hpp"

#include <fraclit/string.hpp>

#include <cstdint>
#include <string_view>

namespace fraclit::detail {

const char UNEXPLAINED[] = "not a literal of the syntax";

namespace {

bool isPythonBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || (byte >= 0x1c && byte <= 0x1f);
}

// The text as the syntax trims it: Python's blanks, or WHITE_SPACE and then
// the spaces the strict pattern takes at either end.
TextRange trimmedFor(const char* first, const char* last, bool python) {
    if (python) {
        while (first != last && isPythonBlank(*first)) {
            ++first;
        }
        while (last != first && isPythonBlank(last[-1])) {
            --last;
        }
        return {first, last};
    }
    TextRange text = trimmedRange({first, last}, WHITE_SPACE);
    while (text.first != text.last && *text.first == ' ') {
        ++text.first;
    }
    while (text.last != text.first && text.last[-1] == ' ') {
        --text.last;
    }
    return text;
}

// One run of digits; under the python syntax with single '_' between them.
const char* scanRun(const char* at, const char* last, DigitScan& scan, bool python,
                    bool& underscored) {
    return python ? scanUnderscored(at, last, scan, underscored) : accumulateDigits(at, last, scan);
}

bool startsWith(const char* at, const char* last, std::string_view prefix) {
    return static_cast<std::size_t>(last - at) >= prefix.size() &&
           std::string_view(at, prefix.size()) == prefix;
}

// A decimal (or a ratio of the python syntax) by its syntax's reader.
const char* readDecimal(const Pattern& pattern, const char* first, const char* last,
                        const Readings& readings, Literal& literal) {
    literal.mixed = false;
    if (readings.rules.syntax == Syntax::python) {
        return readPythonLiteral(first, last, readings.rules.separator, readings.group, literal);
    }
    GroupFault fault = GroupFault::none;
    if (readGroupedLiteral(pattern, first, last, readings.rules.separator, readings.group, literal,
                           fault)) {
        return nullptr;
    }
    return fault != GroupFault::none ? groupFaultReason(fault) : UNEXPLAINED;
}

// The denominator after a '/', to the end of the text: digits (with '_'
// under the python syntax), not all zero.
const char* readDenominator(const char* at, const char* last, bool python, char group,
                            Literal& literal) {
    DigitScan scan;
    bool underscored = false;
    literal.denominatorFirst = at;
    at = scanRun(at, last, scan, python, underscored);
    literal.separated = literal.separated || underscored;
    literal.denominatorDigits = scan.count;
    literal.denominatorTrailingZeros = scan.trailingZeros;
    literal.last = at;
    if (scan.count == 0) {
        return reasonWords(Reason::denominatorWithoutDigits);
    }
    if (at != last) {
        if (*at == '/') {
            return reasonWords(Reason::ratioShape);
        }
        if (groupAt(at, last, group) != 0) {
            return groupFaultReason(GroupFault::misplaced);
        }
        return *at == '_' ? reasonWords(Reason::misplacedUnderscore)
                          : reasonWords(Reason::trailingCharacters);
    }
    return scan.leadingZeros == scan.count ? reasonWords(Reason::zeroDenominator) : nullptr;
}

// The digits of [first, last) from the first nonzero one, other bytes
// skipped.
struct DigitRun {
    const char* at;
    const char* last;
    int64_t count;
};

DigitRun significantRun(const char* at, const char* last) {
    while (at != last && (digitOf(*at) > 9 || *at == '0')) {
        ++at;
    }
    int64_t count = 0;
    for (const char* digit = at; digit != last; ++digit) {
        count += digitOf(*digit) <= 9 ? 1 : 0;
    }
    return {at, last, count};
}

char nextDigit(DigitRun& run) {
    while (digitOf(*run.at) > 9) {
        ++run.at;
    }
    return *run.at++;
}

// Whether n < d, their digits compared from the first nonzero ones.
bool below(DigitRun n, DigitRun d) {
    if (n.count != d.count) {
        return n.count < d.count;
    }
    for (int64_t k = 0; k < n.count; ++k) {
        const char left = nextDigit(n);
        const char right = nextDigit(d);
        if (left != right) {
            return left < right;
        }
    }
    return false;
}

// W's value, or false when it is 2^64 or more.
bool wholeValue(const char* at, const char* last, uint64_t& value) {
    value = 0;
    for (; at != last; ++at) {
        const unsigned digit = digitOf(*at);
        if (digit <= 9 && (__builtin_mul_overflow(value, 10u, &value) ||
                           __builtin_add_overflow(value, digit, &value))) {
            return false;
        }
    }
    return true;
}

// The parts of a literal whose mantissa is the integer `scan` read from
// [mantissaFirst, mantissaLast): a ratio's numerator or a mixed number's n.
void fillInteger(const DigitScan& scan, const char* mantissaFirst, const char* mantissaLast,
                 Literal& literal) {
    literal.mantissaFirst = mantissaFirst;
    literal.mantissaLast = mantissaLast;
    fillDigits(scan, literal);
    literal.beforePoint = scan.count;
    literal.exponent = 0;
    literal.ratio = true;
    literal.separated = true; // digitAt skips what stands between the digits
    literal.cursorDigit = 0;
    literal.cursorByte = mantissaFirst;
}

// Where the whole part of a mixed number (or a ratio's numerator) was read.
struct Whole {
    const char* first; // the sign, or the first digit
    const char* digits;
    const char* last;
    bool negative;
    DigitScan scan;
};

// "W S n/d" from just past S: n < d, no sign of its own.
const char* readMixed(const char* at, const char* last, const Whole& whole,
                      const Readings& readings, Literal& literal) {
    const bool python = readings.rules.syntax == Syntax::python;
    if (at != last && (*at == '-' || *at == '+')) {
        return reasonWords(Reason::mixedSignOnFraction);
    }
    DigitScan numerator;
    bool underscored = false;
    const char* const numeratorFirst = at;
    at = scanRun(at, last, numerator, python, underscored);
    if (numerator.count == 0 || at == last || *at != '/') {
        return reasonWords(Reason::mixedNeedsFraction);
    }
    literal.first = whole.first;
    literal.negative = whole.negative;
    fillInteger(numerator, numeratorFirst, at, literal);
    if (const char* reason = readDenominator(at + 1, last, python, readings.group, literal)) {
        return reason;
    }
    if (!below(significantRun(numeratorFirst, at),
               significantRun(literal.denominatorFirst, literal.last))) {
        return reasonWords(Reason::mixedFractionNotBelowOne);
    }
    literal.mixed = true;
    literal.wholeOverflow = !wholeValue(whole.digits, whole.last, literal.whole);
    return nullptr;
}

// A plain integer beside mixed numbers, read as W + 0/1: exactly, in every
// method, as the mixed numbers are (the continued fraction would read a
// decimal integer past 2^53 as its double).
const char* readWholeOnly(const Whole& whole, Literal& literal) {
    static constexpr char ZERO_OVER_ONE[] = "0/1";
    DigitScan zero;
    const char* const zeroLast = accumulateDigits(ZERO_OVER_ONE, ZERO_OVER_ONE + 1, zero);
    literal.first = whole.first;
    literal.negative = whole.negative;
    fillInteger(zero, ZERO_OVER_ONE, zeroLast, literal);
    literal.denominatorFirst = ZERO_OVER_ONE + 2;
    literal.denominatorDigits = 1;
    literal.denominatorTrailingZeros = 0;
    literal.last = whole.last;
    literal.mixed = true;
    literal.wholeOverflow = !wholeValue(whole.digits, whole.last, literal.whole);
    return nullptr;
}

// "n/d" of the strict syntax, its numerator read as `whole`.
const char* readStrictRatio(const char* at, const char* last, const Whole& whole,
                            const Readings& readings, Literal& literal) {
    literal.first = whole.first;
    literal.negative = whole.negative;
    fillInteger(whole.scan, whole.digits, at, literal);
    return readDenominator(at + 1, last, false, readings.group, literal);
}

} // namespace

const char* readExtendedLiteral(const Pattern& pattern, const char* first, const char* last,
                                const Readings& readings, Literal& literal) {
    literal.mixed = false;
    if (!readings.mixed) {
        return readDecimal(pattern, first, last, readings, literal);
    }
    const bool python = readings.rules.syntax == Syntax::python;
    const TextRange text = trimmedFor(first, last, python);
    const char* at = text.first;
    Whole whole{at, at, at, at != text.last && *at == '-', DigitScan{}};
    if (at != text.last && (*at == '-' || (python && *at == '+'))) {
        ++at;
    }
    whole.digits = at;
    bool underscored = false;
    bool grouped = false;
    GroupFault fault = GroupFault::none;
    const auto run = [&text, &whole, python, &underscored](const char* from) {
        return scanRun(from, text.last, whole.scan, python, underscored);
    };
    at = scanGroups(at, text.last, readings.group, whole.scan, run, fault, grouped);
    whole.last = at;
    if (fault == GroupFault::none && whole.scan.count != 0 && !(grouped && underscored)) {
        literal.last = text.last;
        literal.mixed = false;
        literal.wholeOverflow = false;
        literal.whole = 0;
        const std::string_view between(readings.mixedSeparator, readings.mixedLength);
        if (at == text.last) {
            return readWholeOnly(whole, literal);
        }
        if (startsWith(at, text.last, between)) {
            return readMixed(at + between.size(), text.last, whole, readings, literal);
        }
        if (!python && at != text.last && *at == '/') {
            return readStrictRatio(at, text.last, whole, readings, literal);
        }
    }
    return readDecimal(pattern, first, last, readings, literal);
}

} // namespace fraclit::detail
