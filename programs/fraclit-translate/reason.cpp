// SPDX-License-Identifier: MIT
#include "reason.hpp"

#include "output.hpp"

#include <fraclit/string.hpp>

#include <charconv>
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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return std::strchr(" \t\n\r\f\v", c) != nullptr && c != '\0';
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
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

// The reason found where a scan of sign, digits, fraction and exponent stops
// at `stop` (a byte of `text`, or its end).
const char* reasonAt(std::string_view text, std::size_t stop) {
    if (stop == text.size()) {
        return nullptr;
    }
    switch (text[stop]) {
    case ',':
        return "',' is not allowed (write digits without grouping)";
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
const char* structuralReason(std::string_view text) {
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
    const std::size_t whole = countDigits(text, at);
    at += whole;
    std::size_t fraction = 0;
    const bool fullStop = at < text.size() && text[at] == '.';
    if (fullStop) {
        fraction = countDigits(text, ++at);
        at += fraction;
    }
    if (whole == 0 && fraction == 0) {
        if (fullStop) {
            return "a full stop needs digits after it";
        }
        if (const char* reason = reasonAt(text, at)) {
            return reason;
        }
        if (at == text.size()) {
            return "there are no digits";
        }
        return at > 0 ? "a '-' needs a digit or '.' after it"
                      : "a literal starts with a digit, '-' or '.'";
    }
    if (fullStop && fraction == 0) {
        return "a full stop needs digits after it (drop it, or write a 0 after it)";
    }
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        const std::size_t exponent = countDigits(text, at);
        if (exponent == 0) {
            if (const char* reason = reasonAt(text, at)) {
                return reason;
            }
            return "the exponent needs digits after the 'e'";
        }
        at += exponent;
    }
    if (const char* reason = reasonAt(text, at)) {
        return reason;
    }
    return at < text.size() ? "unexpected characters after the number" : nullptr;
}

} // namespace

void putQuoted(Message& message, std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    message.put('\'');
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            const Utf8Sequence sequence = utf8Sequence(bytes + i, text.size() - i);
            if (i + sequence.length > QUOTED_BYTES) {
                break;
            }
            if (sequence.wellFormed) {
                message.put(text.substr(i, sequence.length));
            } else {
                for (std::size_t k = 0; k < sequence.length; ++k) {
                    putEscapedByte(message, bytes[i + k]);
                }
            }
            i += sequence.length;
            continue;
        }
        if (i + 1 > QUOTED_BYTES) {
            break;
        }
        if (c < 0x20 || c == 0x7f || c == '\\') {
            putEscapedByte(message, c);
        } else {
            message.put(static_cast<char>(c));
        }
        ++i;
    }
    message.put('\'');
    if (i < text.size()) {
        message.put(" (and ");
        message.putNumber(text.size() - i);
        message.put(" more bytes)");
    }
}

void putReason(Message& message, std::string_view text, const char* what) noexcept {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        message.put(": a NUL byte is not allowed");
        return;
    }
    const std::string_view literal = trimmed(text);
    if (literal.empty()) {
        message.put(": the ");
        message.put(what);
        message.put(text.empty() ? " is empty" : " holds only spaces");
        return;
    }
    for (const char c : literal) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            message.put(": a byte that isn't ASCII is not allowed (only the ASCII digits, '-', "
                        "'.' and 'e' make a literal)");
            return;
        }
    }
    if (const char* reason = structuralReason(literal)) {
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
