// SPDX-License-Identifier: MIT
#include "reason.hpp"

#include "output.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include <charconv>
#include <cstring>

namespace fraclit {

// Builds one diagnostic line in a fixed buffer and words its parts: quoted input, the reason for a
// refusal, a file name for the shell. Numbers, single characters and escapes all pass through this
// method, which cuts what doesn't fit, so no caller checks for room. endLine() takes the byte kept
// here without a check, so it comes once and last.
void Message::put(std::string_view text) noexcept {
    const std::size_t room = sizeof buffer_ - 1 - length_; // 1 for endLine()
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
}

void Message::putNumber(unsigned long long value) noexcept {
    // Room for the 20 digits of the largest 64-bit value, so the conversion can't fail; it writes
    // no terminating zero, hence the length taken from `end`.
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
    // High half first: byte 0x1b becomes \x1b.
    const char escape[] = {'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
    message.put(std::string_view(escape, sizeof escape));
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    // A first match means there is a last one too: " 1/2 " has them at 1 and 3, which gives 3
    // bytes.
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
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
            // A sequence is shown whole or not at all: two bytes starting at 59 would end at 61,
            // so the quote stops at 59 and both count as left out.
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
        // The limit counts bytes of input, not what their escapes take up.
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

void putReason(Message& message, std::string_view text, const char* what,
               const TranslateOptions& options) noexcept {
    // The empty cases name what was empty; every other reason is the library's.
    if (text.find('\0') == std::string_view::npos && trimmed(text).empty()) {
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
    // The search finds nothing in an empty name either, but unquoted it would vanish from the
    // command, so it becomes ''.
    const bool plain = !name.empty() &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._/+-,:=@%") == std::string_view::npos;
    if (plain) {
        message.put(name);
        return;
    }
    message.put('\'');
    for (const char c : name) {
        // Nothing can be escaped inside single quotes, so they are closed around an escaped quote
        // and reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            message.put("'\\''");
        } else {
            message.put(c);
        }
    }
    message.put('\'');
}

} // namespace fraclit
