// SPDX-License-Identifier: MIT
#include "reason.hpp"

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

// The library's words for why `text` gives no value under `options`
// (describeReason: a refusal's reason, or the method's out-of-range reason,
// with the value's double under the default method).
void putLibraryWords(Message& message, std::string_view text, const TranslateOptions& options) {
    char words[512];
    const std::size_t length = describeReason(text, options, words, sizeof words);
    message.put(std::string_view(words, length < sizeof words ? length : sizeof words - 1));
}

// Whether the exact method gives `text` a value under `options`' syntax and
// separator.
bool exactFits(std::string_view text, const TranslateOptions& options) {
    TranslateOptions exact = options;
    exact.method = Method::exact;
    return translate(text, exact).status == NumberStatus::ok;
}

// The command's own hint after the library's words: the flag that reads the
// text, or gives it a value.
const char* hintOf(Reason reason, std::string_view text, const TranslateOptions& options) {
    switch (reason) {
    case Reason::commaNotDecimal:
        return "; --decimal-separator=, chooses it";
    case Reason::doubleOutsideRange:
        return exactFits(text, options) ? "; --exact chooses it" : nullptr;
    case Reason::doubleTooSmall:
        return exactFits(text, options)
                   ? "; --exact chooses it"
                   : "; --max-denominator=N gives the closest fraction over at most N";
    default:
        return nullptr;
    }
}

void putWordsAndHint(Message& message, std::string_view text, const TranslateOptions& options) {
    putLibraryWords(message, text, options);
    if (const char* hint = hintOf(reasonCode(text, options), text, options)) {
        message.put(hint);
    }
}

} // namespace

void putOutOfRange(Message& message, std::string_view text,
                   const TranslateOptions& options) noexcept {
    putWordsAndHint(message, text, options);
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
    if (reasonCode(text, options) != Reason::none) {
        message.put(": ");
        putWordsAndHint(message, text, options);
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
