// SPDX-License-Identifier: MIT
#include "options.h"

#include "utf8.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// A quoted text is cut, with "..." after it, where showing it would take
// more than this many bytes (an escaped byte takes four, a backslash two).
constexpr std::size_t QUOTED_BYTES = 64;

// The length of the well-formed UTF-8 character at `at`; 0 for none.
std::size_t wellFormedAt(std::string_view text, std::size_t at) {
    const fraclit::detail::Utf8Sequence sequence = fraclit::detail::utf8Sequence(
        reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at);
    return sequence.wellFormed ? sequence.length : 0;
}

// Appends to a fixed buffer of FRACLIT_SQL_MESSAGE_SIZE bytes, cutting what
// doesn't fit (never needed: the quotes are bounded); the buffer stays
// NUL-terminated.
struct MessageWriter {
    char* buffer;
    bool utf8; // the texts quoted are of a UTF-8 database
    std::size_t length = 0;

    void put(std::string_view text) {
        const std::size_t room = FRACLIT_SQL_MESSAGE_SIZE - 1 - length;
        const std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(buffer + length, text.data(), count);
        length += count;
        buffer[length] = '\0';
    }

    // The text between single quotes, cut when long. A backslash is written
    // as \\, so that an escape is never the text's own; a control byte as
    // \xNN, and so is every byte that isn't part of a well-formed UTF-8
    // character (every byte from 0x80 up where the database isn't UTF-8):
    // the message is then valid in the database's encoding, for it to
    // convert to the client's, and a cut never falls inside a character.
    void putQuoted(std::string_view text) {
        put("'");
        std::size_t room = QUOTED_BYTES;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t character = characterAt(text, at);
            const std::size_t shown = character == 0 ? escapedLength(text[at]) : character;
            if (shown > room) {
                break;
            }
            if (character == 0) {
                putEscaped(static_cast<unsigned char>(text[at]));
                at += 1;
            } else {
                put(text.substr(at, character));
                at += character;
            }
            room -= shown;
        }
        put(at < text.size() ? "'..." : "'");
    }

    // The length of the character at `at` shown as it is; 0 where its byte
    // is written as an escape.
    std::size_t characterAt(std::string_view text, std::size_t at) const {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7f || byte == '\\' || (byte >= 0x80 && !utf8)) {
            return 0;
        }
        return wellFormedAt(text, at);
    }

    static std::size_t escapedLength(char byte) { return byte == '\\' ? 2 : 4; }

    void putEscaped(unsigned char byte) {
        static constexpr char HEX[] = "0123456789abcdef";
        if (byte == '\\') {
            put("\\\\");
            return;
        }
        const char escape[] = {'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
        put(std::string_view(escape, sizeof escape));
    }
};

std::string_view trimmedItem(std::string_view item) {
    const std::size_t first = item.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return item.substr(first, item.find_last_not_of(' ') - first + 1);
}

// The bound of "bounded:N": decimal digits only, 1 to 2^64 - 1; 0 when not.
uint64_t parseBound(std::string_view digits) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

// What one item sets; `why` is nullptr when it is understood.
struct Item {
    enum Kind { method, syntax, reduce, decimalComma } kind;
    int32_t value;
    uint64_t maxDenominator;
    const char* why;
};

Item readItem(std::string_view item) {
    constexpr std::string_view BOUNDED = "bounded:";
    if (item.empty()) {
        return {Item::method, 0, 0, "an empty option between commas"};
    }
    if (item == "continued-fraction") {
        return {Item::method, FRACLIT_METHOD_CONTINUED_FRACTION, 0, nullptr};
    }
    if (item == "exact") {
        return {Item::method, FRACLIT_METHOD_EXACT, 0, nullptr};
    }
    if (item.substr(0, BOUNDED.size()) == BOUNDED) {
        const uint64_t bound = parseBound(item.substr(BOUNDED.size()));
        return {Item::method, FRACLIT_METHOD_BOUNDED, bound,
                bound != 0 ? nullptr : "the bound is not a whole number from 1 to 2^64 - 1 in"};
    }
    if (item == "strict") {
        return {Item::syntax, FRACLIT_SYNTAX_STRICT, 0, nullptr};
    }
    if (item == "python") {
        return {Item::syntax, FRACLIT_SYNTAX_PYTHON, 0, nullptr};
    }
    if (item == "reduce") {
        return {Item::reduce, 1, 0, nullptr};
    }
    if (item == "decimal-comma") {
        return {Item::decimalComma, ',', 0, nullptr};
    }
    return {Item::method, 0, 0, "unknown option"};
}

void refuseOptions(char* message, bool utf8, std::string_view text, std::string_view why,
                   std::string_view item) {
    MessageWriter writer{message, utf8};
    writer.put("fraclit: bad option string ");
    writer.putQuoted(text);
    writer.put(": ");
    writer.put(why);
    if (!item.empty()) {
        writer.put(" ");
        writer.putQuoted(item);
    }
    if (why == "unknown option") {
        writer.put(" (options: continued-fraction, exact, bounded:N, strict, python, reduce, "
                   "decimal-comma)");
    }
}

// The library's reasons name the command's option where a decimal comma
// would have read the text; here it is an item of the option text.
void putReason(MessageWriter& writer, std::string_view reason) {
    constexpr std::string_view COMMAND_OPTION = "--decimal-separator=,";
    const std::size_t at = reason.find(COMMAND_OPTION);
    if (at == std::string_view::npos) {
        writer.put(reason);
        return;
    }
    writer.put(reason.substr(0, at));
    writer.put("the option 'decimal-comma'");
    writer.put(reason.substr(at + COMMAND_OPTION.size()));
}

} // namespace

int fraclit_sql_parse_options(const char* text, size_t length, fraclit_options* options,
                              char* message, int utf8) {
    const std::string_view all(text, length);
    fraclit_options parsed;
    fraclit_options_init(&parsed);
    if (trimmedItem(all).empty()) {
        *options = parsed;
        return 1;
    }
    bool methodSeen = false;
    bool syntaxSeen = false;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string_view::npos) {
            comma = all.size();
        }
        const std::string_view name = trimmedItem(all.substr(start, comma - start));
        const Item item = readItem(name);
        if (item.why != nullptr) {
            refuseOptions(message, utf8 != 0, all, item.why, name);
            return 0;
        }
        start = comma + 1;
        if (item.kind == Item::reduce) {
            parsed.reduce = 1;
            continue;
        }
        if (item.kind == Item::decimalComma) {
            parsed.decimal_separator = item.value;
            continue;
        }
        bool& seen = item.kind == Item::method ? methodSeen : syntaxSeen;
        if (seen) {
            refuseOptions(message, utf8 != 0, all,
                          item.kind == Item::method ? "more than one method, the second"
                                                    : "more than one syntax, the second",
                          name);
            return 0;
        }
        seen = true;
        if (item.kind == Item::method) {
            parsed.method = item.value;
            parsed.max_denominator = item.maxDenominator;
        } else {
            parsed.syntax = item.value;
        }
    }
    *options = parsed;
    return 1;
}

void fraclit_sql_describe_failure(const fraclit_options* options, const char* text, size_t length,
                                  int32_t status, char* message, int utf8) {
    MessageWriter writer{message, utf8 != 0};
    writer.put("fraclit: ");
    writer.putQuoted(std::string_view(text, length));
    if (status == FRACLIT_OUT_OF_RANGE) {
        writer.put(": out of range: ");
        writer.put(options->method == FRACLIT_METHOD_EXACT
                       ? "its lowest terms don't fit a 64-bit fraction"
                   : options->method == FRACLIT_METHOD_BOUNDED
                       ? "the closest fraction's numerator doesn't fit 64 bits"
                       : "the value doesn't fit a 64-bit fraction");
    } else if (status == FRACLIT_OUT_OF_MEMORY) {
        writer.put(": out of memory");
    } else {
        writer.put(": not a number literal");
        if (const char* reason = fraclit_refusal_reason(text, length, options)) {
            writer.put(": ");
            putReason(writer, reason);
        }
    }
}

size_t fraclit_sql_unsigned_digits(uint64_t value, char* digits) {
    char* end = std::to_chars(digits, digits + 20, value).ptr;
    *end = '\0';
    return static_cast<size_t>(end - digits);
}

size_t fraclit_sql_fraction_text(fraclit_fraction fraction, char* text) {
    char* end = std::to_chars(text, text + 20, fraction.numerator).ptr;
    *end++ = '/';
    end = std::to_chars(end, end + 20, fraction.denominator).ptr;
    *end = '\0';
    return static_cast<size_t>(end - text);
}
