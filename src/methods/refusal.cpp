// SPDX-License-Identifier: MIT
// Why a text is not a literal, in words. This explains a refusal after the
// fact: it never decides what is admitted (the pattern does), so a fault it
// misses only costs a diagnostic its reason.
#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include "methods/methods.hpp"
#include "reader/literal.hpp"
#include "reader/literal_digits.hpp"
#include "reader/reading.hpp"
#include "reader/reasons.hpp"

#include <cstddef>
#include <string_view>

namespace fraclit {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmedBy(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// Trimmed as a translation admits it: by WHITE_SPACE, then by the spaces the
// literal pattern takes at either end (the same where WHITE_SPACE holds the
// space, as the default does).
std::string_view trimmed(std::string_view text) {
    const std::string_view set = WHITE_SPACE == nullptr ? std::string_view() : WHITE_SPACE;
    return trimmedBy(trimmedBy(text, set), " ");
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

std::size_t countDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// The bytes of the whole part from `from`: digits, and the group separator
// between them (the reading has found the groups right by then).
std::size_t countWhole(std::string_view text, std::size_t from, char group) {
    std::size_t end = from + countDigits(text, from);
    const char* last = text.data() + text.size();
    std::size_t width = detail::groupAt(text.data() + end, last, group);
    while (width != 0 && end != from && end + width < text.size() && isDigit(text[end + width])) {
        end += width;
        end += countDigits(text, end);
        width = detail::groupAt(text.data() + end, last, group);
    }
    return end - from;
}

// What the strict syntax's reasons depend on: the decimal separator, and a
// group separator, which the whole part may hold.
struct Explaining {
    char separator;
    char group = '\0';
};
constexpr Explaining PLAIN{'.'};

// The reason found where a scan of sign, digits, fraction and exponent stops
// at `stop` (a byte of `text`, or its end).
Reason reasonAt(std::string_view text, std::size_t stop, Explaining how) {
    if (stop == text.size()) {
        return Reason::none;
    }
    switch (text[stop]) {
    case ',':
        if (how.separator == ',') {
            return Reason::secondDecimalComma;
        }
        return Reason::commaNotDecimal;
    case '.':
        return how.separator == ',' ? Reason::fullStopUnderComma : Reason::none;
    case '/':
        return Reason::ratioOnlyInPython;
    case 'E':
        return Reason::upperCaseExponent;
    case '+':
        return stop == 0 ? Reason::leadingPlus : Reason::plusOutsideExponent;
    default:
        break;
    }
    if (isSpace(text[stop])) {
        return Reason::innerSpaces;
    }
    return Reason::none;
}

// The scan itself: the first fault of `text` (trimmed, not empty, ASCII).
Reason structuralReason(std::string_view text, Explaining how) {
    std::size_t at = 0;
    if (text[0] == '-') {
        ++at;
    }
    const std::string_view unsigned_ = text.substr(at);
    if (equalsIgnoringCase(unsigned_, "inf") || equalsIgnoringCase(unsigned_, "infinity") ||
        equalsIgnoringCase(unsigned_, "nan")) {
        return Reason::infinityOrNan;
    }
    if (unsigned_.size() >= 2 && unsigned_[0] == '0' &&
        (unsigned_[1] == 'x' || unsigned_[1] == 'X')) {
        return Reason::hexadecimal;
    }
    const std::size_t whole = countWhole(text, at, how.group);
    at += whole;
    std::size_t fraction = 0;
    const bool fullStop = at < text.size() && text[at] == how.separator;
    if (fullStop) {
        fraction = countDigits(text, ++at);
        at += fraction;
    }
    if (whole == 0 && fraction == 0) {
        if (fullStop) {
            return how.separator == ',' ? Reason::commaWithoutDigits
                                        : Reason::fullStopWithoutDigits;
        }
        if (const Reason reason = reasonAt(text, at, how); reason != Reason::none) {
            return reason;
        }
        if (at == text.size()) {
            return Reason::noDigits;
        }
        return at > 0 ? Reason::minusWithoutDigit : Reason::badStart;
    }
    if (fullStop && fraction == 0) {
        return how.separator == ',' ? Reason::commaWithoutFraction
                                    : Reason::fullStopWithoutFraction;
    }
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        const std::size_t exponent = countDigits(text, at);
        if (exponent == 0) {
            if (const Reason reason = reasonAt(text, at, how); reason != Reason::none) {
                return reason;
            }
            return Reason::exponentWithoutDigits;
        }
        at += exponent;
    }
    if (const Reason reason = reasonAt(text, at, how); reason != Reason::none) {
        return reason;
    }
    return at < text.size() ? Reason::trailingCharacters : Reason::none;
}

// The strict syntax's explanation, as the one-argument refusalReason gives it
// with PLAIN.
Reason strictReason(std::string_view text, Explaining how) {
    if (text.find('\0') != std::string_view::npos) {
        return Reason::nulByte;
    }
    const std::string_view literal = trimmed(text);
    if (literal.empty()) {
        return text.empty() ? Reason::emptyText : Reason::onlySpaces;
    }
    for (const char c : literal) {
        if (static_cast<unsigned char>(c) >= 0x80 && how.group != '\xA0') {
            return Reason::notAscii;
        }
    }
    return structuralReason(literal, how);
}

} // namespace

namespace detail {

// The python syntax's reason comes from the reading that refuses; the strict
// syntax's automaton refuses, and the scan above explains.
Reason refusalOf(std::string_view text, const TranslateOptions& options) {
    if (!validOptions(options)) {
        return Reason::invalidOptions;
    }
    Literal literal; // filled by the front end
    const Readings readings = readingsOf(options);
    if (readings.extended()) {
        const char* words = explainExtended(text, readings, literal);
        if (words != UNEXPLAINED) {
            return reasonOfWords(words);
        }
        const Reason reason = strictReason(text, {options.decimalSeparator, readings.group});
        return reason != Reason::none ? reason : Reason::notALiteral;
    }
    if (options.syntax == Syntax::python) {
        return reasonOfWords(readPythonLiteral(text.data(), text.data() + text.size(),
                                               options.decimalSeparator, literal));
    }
    if (admitLiteral(text, {options.syntax, options.decimalSeparator}, literal) !=
        NumberStatus::invalid) {
        return Reason::none;
    }
    const Reason reason = strictReason(text, {options.decimalSeparator});
    return reason != Reason::none ? reason : Reason::notALiteral;
}

} // namespace detail

// Both forms give the one table's words, which name no program's option:
// each interface adds its own hint (describeReason's callers).
const char* refusalReason(std::string_view text) noexcept {
    return reasonWords(strictReason(text, PLAIN));
}

// reasonCode's refusal, without the translation it would make: the same
// reading refuses, and nothing is allocated.
const char* refusalReason(std::string_view text, const TranslateOptions& options) noexcept {
    if (options.unusedIsInvalid && unusedOption(options) != OptionField::none) {
        return reasonWords(Reason::optionNotForMethod);
    }
    return reasonWords(detail::refusalOf(text, options));
}

} // namespace fraclit
