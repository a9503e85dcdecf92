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

// What the strict syntax's reasons depend on: the decimal separator, and
// whether a comma's reason names the decimal comma (as every reason given
// with options does).
struct Explaining {
    char separator;
    bool commaHint;
    char group = '\0'; // a group separator, which the whole part may hold
};
constexpr Explaining PLAIN{'.', false};

// The reason found where a scan of sign, digits, fraction and exponent stops
// at `stop` (a byte of `text`, or its end).
const char* reasonAt(std::string_view text, std::size_t stop, Explaining how) {
    if (stop == text.size()) {
        return nullptr;
    }
    switch (text[stop]) {
    case ',':
        if (how.separator == ',') {
            return "only one decimal comma is allowed";
        }
        return how.commaHint ? "',' is not allowed (write digits without grouping, or choose the "
                               "decimal comma: --decimal-separator=,)"
                             : "',' is not allowed (write digits without grouping)";
    case '.':
        return how.separator == ',' ? "'.' is not allowed (the decimal separator is ',')" : nullptr;
    case '/':
        return "a ratio 'n/d' is read only in the python syntax";
    case 'E':
        return "the exponent marker is a lower-case 'e'";
    case '+':
        return stop == 0 ? "a leading '+' is not allowed (write the number without it)"
                         : "'+' is allowed only after the exponent marker 'e'";
    default:
        break;
    }
    if (isSpace(text[stop])) {
        return "spaces inside the number are not allowed";
    }
    return nullptr;
}

// The scan itself: the first fault of `text` (trimmed, not empty, ASCII).
const char* structuralReason(std::string_view text, Explaining how) {
    std::size_t at = 0;
    if (text[0] == '-') {
        ++at;
    }
    const std::string_view unsigned_ = text.substr(at);
    if (equalsIgnoringCase(unsigned_, "inf") || equalsIgnoringCase(unsigned_, "infinity") ||
        equalsIgnoringCase(unsigned_, "nan")) {
        return "infinity and NaN have no fraction";
    }
    if (unsigned_.size() >= 2 && unsigned_[0] == '0' &&
        (unsigned_[1] == 'x' || unsigned_[1] == 'X')) {
        return "hexadecimal is not read (write the value in decimal digits)";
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
            return how.separator == ',' ? "a decimal comma needs digits after it"
                                        : "a full stop needs digits after it";
        }
        if (const char* reason = reasonAt(text, at, how)) {
            return reason;
        }
        if (at == text.size()) {
            return "there are no digits";
        }
        return at > 0 ? "a '-' needs a digit or '.' after it"
                      : "a literal starts with a digit, '-' or '.'";
    }
    if (fullStop && fraction == 0) {
        return how.separator == ','
                   ? "a decimal comma needs digits after it (drop it, or write a 0 after it)"
                   : "a full stop needs digits after it (drop it, or write a 0 after it)";
    }
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        const std::size_t exponent = countDigits(text, at);
        if (exponent == 0) {
            if (const char* reason = reasonAt(text, at, how)) {
                return reason;
            }
            return "the exponent needs digits after the 'e'";
        }
        at += exponent;
    }
    if (const char* reason = reasonAt(text, at, how)) {
        return reason;
    }
    return at < text.size() ? "unexpected characters after the number" : nullptr;
}

// The strict syntax's explanation, as the one-argument refusalReason gives it
// with PLAIN.
const char* strictReason(std::string_view text, Explaining how) {
    if (text.find('\0') != std::string_view::npos) {
        return "a NUL byte is not allowed";
    }
    const std::string_view literal = trimmed(text);
    if (literal.empty()) {
        return text.empty() ? "the text is empty" : "the text holds only spaces";
    }
    for (const char c : literal) {
        if (static_cast<unsigned char>(c) >= 0x80 && how.group != '\xA0') {
            return "a byte that isn't ASCII is not allowed (only the ASCII digits, '-', '.' and "
                   "'e' make a literal)";
        }
    }
    return structuralReason(literal, how);
}

} // namespace

const char* refusalReason(std::string_view text) noexcept {
    return strictReason(text, PLAIN);
}

// The python syntax's reason comes from the reading that refuses; the strict
// syntax's automaton refuses, and the scan above explains.
const char* refusalReason(std::string_view text, const TranslateOptions& options) noexcept {
    if (!detail::validOptions(options)) {
        return "the options are not valid";
    }
    detail::Literal literal; // filled by the front end
    const detail::Readings readings = detail::readingsOf(options);
    if (readings.extended()) {
        const char* reason = detail::explainExtended(text, readings, literal);
        if (reason != detail::UNEXPLAINED) {
            return reason;
        }
        reason = strictReason(text, {options.decimalSeparator, true, readings.group});
        return reason != nullptr ? reason : "not a literal of the syntax";
    }
    if (options.syntax == Syntax::python) {
        return detail::readPythonLiteral(text.data(), text.data() + text.size(),
                                         options.decimalSeparator, literal);
    }
    if (detail::admitLiteral(text, {options.syntax, options.decimalSeparator}, literal) !=
        NumberStatus::invalid) {
        return nullptr;
    }
    const char* reason = strictReason(text, {options.decimalSeparator, true});
    return reason != nullptr ? reason : "not a literal of the syntax";
}

} // namespace fraclit
