// SPDX-License-Identifier: MIT
#include "reason.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fraclit {

void Message::put(std::string_view text) noexcept {
    const std::size_t room = sizeof buffer_ - 1 - length_; // 1 for endLine()
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
}

void Message::putNumber(unsigned long long value) noexcept {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

namespace {

void putEscapedByte(Message& message, unsigned char byte) {
    static constexpr char HEX[] = "0123456789abcdef";
    switch (byte) {
    case '\t':
        message.put("\\t");
        return;
    case '\n':
        message.put("\\n");
        return;
    case '\r':
        message.put("\\r");
        return;
    case '\\':
        message.put("\\\\");
        return;
    default:
        break;
    }
    const char escape[] = {'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
    message.put(std::string_view(escape, sizeof escape));
}

// Why a literal is out of range under a method other than the continued
// fraction.
const char* methodReason(const TranslateOptions& translation) {
    switch (translation.method) {
    case Method::exact:
        return "its lowest terms don't fit a 64-bit fraction";
    case Method::bounded:
        if (translation.fit == Fit::uint32) {
            return "it is negative or beyond the numerator bound";
        }
        if (translation.maxNumerator != 0 || translation.fit != Fit::none) {
            return "its magnitude is beyond the numerator bound";
        }
        return "the closest fraction's numerator doesn't fit 64 bits";
    case Method::grid:
        return "the nearest multiple's numerator doesn't fit 64 bits";
    case Method::continuedFraction:
        break;
    }
    return "the value doesn't fit a 64-bit fraction";
}

// The double nearest the value of `text`, a literal of the decimal
// syntaxes (not a ratio): its sign, digits, point and exponent, the python
// syntax's '_' left out and a decimal comma read as the point, given to
// strtod (correctly rounded, and the program never sets a locale). False
// when it is a ratio, or the heap refuses the copy.
bool valueDouble(std::string_view text, char decimalSeparator, double& value) {
    if (text.find('/') != std::string_view::npos) {
        return false;
    }
    const std::size_t first = text.find_first_of("0123456789+-.,");
    if (first == std::string_view::npos) {
        return false;
    }
    char* copy = static_cast<char*>(std::malloc(text.size() - first + 1));
    if (copy == nullptr) {
        return false;
    }
    std::size_t length = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        char c = text[i];
        if (c == '_') {
            continue;
        }
        if (c == decimalSeparator) {
            c = '.';
        } else if (c == '.' || c == ',' ||
                   std::string_view("0123456789+-eE").find(c) == std::string_view::npos) {
            break;
        }
        copy[length++] = c;
    }
    copy[length] = '\0';
    value = std::strtod(copy, nullptr);
    std::free(copy);
    return true;
}

// A double as a reader would write it: a power of two from 2^63 on as 2^N
// (the bounds of a 64-bit numerator), else its shortest text that reads
// back the same.
void putDouble(Message& message, double value) {
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    if ((mantissa == 0.5 || mantissa == -0.5) && exponent - 1 >= 63) {
        message.put(value < 0 ? "-2^" : "2^");
        message.putNumber(static_cast<unsigned long long>(exponent - 1));
        return;
    }
    char digits[32];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    message.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// "; --exact gives N/D" when the exact method fits `text`, "; --max-denominator=N
// gives ..." for a value too small for 64 bits that a bound holds.
void putMethodThatFits(Message& message, std::string_view text, const TranslateOptions& options,
                       bool small) {
    TranslateOptions exact = options;
    exact.method = Method::exact;
    const Translation translation = translate(text, exact);
    if (translation.status == NumberStatus::ok) {
        char digits[24];
        message.put("; --exact gives ");
        const Fraction fraction = translation.fraction;
        message.put(std::string_view(
            digits,
            static_cast<std::size_t>(
                std::to_chars(digits, digits + sizeof digits, fraction.numerator).ptr - digits)));
        message.put('/');
        message.putNumber(fraction.denominator);
    } else if (small) {
        message.put("; --max-denominator=N gives the closest fraction over at most N");
    }
}

} // namespace

void putOutOfRange(Message& message, std::string_view text,
                   const TranslateOptions& options) noexcept {
    double value = 0;
    if (options.method != Method::continuedFraction ||
        !valueDouble(text, options.decimalSeparator, value)) {
        message.put(methodReason(options));
        return;
    }
    const bool small = std::fabs(value) < 1;
    if (std::isinf(value)) {
        message.put("its value is past the largest double");
    } else if (value == 0) { // a nonzero literal: it is out of range
        message.put("its value is nonzero and below the smallest double");
    } else {
        message.put("its double, ");
        putDouble(message, value);
        message.put(small ? ", needs a denominator past 64 bits"
                          : ", doesn't fit a 64-bit numerator");
    }
    putMethodThatFits(message, text, options, small);
}

void putQuoted(Message& message, std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    message.put('\'');
    const std::size_t shown = text.size() < QUOTED_BYTES ? text.size() : QUOTED_BYTES;
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = bytes[i];
        // Every byte outside printable ASCII is escaped, so that a quote never
        // hides a byte that made the text invalid (a byte-order mark, a
        // full-width digit).
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            putEscapedByte(message, c);
        } else {
            message.put(static_cast<char>(c));
        }
    }
    message.put('\'');
    if (shown < text.size()) {
        message.put(" (and ");
        message.putNumber(text.size() - shown);
        message.put(" more bytes)");
    }
}

void putReason(Message& message, std::string_view text, const char* what,
               const TranslateOptions& options) noexcept {
    // The empty cases name what was empty; every other reason is the library's.
    if (isMissingText(text, options.syntax)) { // empty, or blanks of the syntax
        message.put(": the ");
        message.put(what);
        message.put(text.empty() ? " is empty" : " holds only spaces");
        return;
    }
    if (const char* reason = refusalReason(text, options)) {
        message.put(": ");
        message.put(reason);
    }
}

void putShellWord(Message& message, std::string_view name) noexcept {
    const bool plain = !name.empty() &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._/+-,:=@%") == std::string_view::npos;
    if (plain) {
        message.put(name);
        return;
    }
    message.put('\'');
    for (const char c : name) {
        if (c == '\'') {
            message.put("'\\''");
        } else {
            message.put(c);
        }
    }
    message.put('\'');
}

} // namespace fraclit
