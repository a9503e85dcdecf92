// SPDX-License-Identifier: MIT
#include "options.h"

#include "shared/utf8.hpp"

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
    enum Kind { method, syntax, reduce, decimalComma, invalid, missing, token } kind;
    int32_t value;
    uint64_t maxDenominator;
    const char* why;
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A blank by either syntax's rule: a token with one at an end could never
// equal a trimmed text.
bool isBlankByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || (byte >= 0x1c && byte <= 0x1f);
}

Item readToken(std::string_view token) {
    if (token.empty()) {
        return {Item::token, 0, 0, "an empty token in"};
    }
    if (isBlankByte(token.front()) || isBlankByte(token.back())) {
        return {Item::token, 0, 0,
                "a token is matched against the trimmed text, so it has no blank at either "
                "end, in"};
    }
    return {Item::token, 0, 0, nullptr};
}

// "name:value" items that choose between two words, the first the default.
Item readChoice(std::string_view value, Item::Kind kind, std::string_view first,
                std::string_view second, const char* why) {
    if (value == first || value == second) {
        return {kind, value == second ? 1 : 0, 0, nullptr};
    }
    return {kind, 0, 0, why};
}

Item readItem(std::string_view item) {
    constexpr std::string_view BOUNDED = "bounded:";
    constexpr std::string_view INVALID = "invalid:";
    constexpr std::string_view MISSING = "missing:";
    constexpr std::string_view TOKEN = "missing-token:";
    if (item.empty()) {
        return {Item::method, 0, 0, "an empty option between commas"};
    }
    if (item == "continued-fraction") {
        return {Item::method, FRACLIT_METHOD_CONTINUED_FRACTION, 0, nullptr};
    }
    if (item == "exact") {
        return {Item::method, FRACLIT_METHOD_EXACT, 0, nullptr};
    }
    if (startsWith(item, BOUNDED)) {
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
    if (startsWith(item, INVALID)) {
        return readChoice(item.substr(INVALID.size()), Item::invalid, "error", "null",
                          "'invalid:' takes 'error' or 'null', not");
    }
    if (startsWith(item, MISSING)) {
        return readChoice(item.substr(MISSING.size()), Item::missing, "missing", "invalid",
                          "'missing:' takes 'missing' or 'invalid', not");
    }
    if (startsWith(item, TOKEN)) {
        return readToken(item.substr(TOKEN.size()));
    }
    return {Item::method, 0, 0, "unknown option"};
}

// Which choices a text has made, to refuse a second one.
struct Seen {
    bool method = false;
    bool syntax = false;
    bool invalid = false;
    bool missing = false;

    // The choice's flag, or nullptr for an item that may repeat.
    bool* of(Item::Kind kind) {
        switch (kind) {
        case Item::method:
            return &method;
        case Item::syntax:
            return &syntax;
        case Item::invalid:
            return &invalid;
        case Item::missing:
            return &missing;
        default:
            return nullptr;
        }
    }
};

const char* secondChoice(Item::Kind kind) {
    switch (kind) {
    case Item::method:
        return "more than one method, the second";
    case Item::syntax:
        return "more than one syntax, the second";
    case Item::invalid:
        return "more than one 'invalid:' item, the second";
    default:
        return "more than one 'missing:' item, the second";
    }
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
                   "decimal-comma, invalid:error, invalid:null, missing:missing, missing:invalid, "
                   "missing-token:T)");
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

// Applies an understood item to `parsed`, its token to the end of `tokens`.
void applyItem(const Item& item, std::string_view name, fraclit_sql_options& parsed, char* tokens) {
    switch (item.kind) {
    case Item::method:
        parsed.translation.method = item.value;
        parsed.translation.max_denominator = item.maxDenominator;
        return;
    case Item::syntax:
        parsed.translation.syntax = item.value;
        return;
    case Item::reduce:
        parsed.translation.reduce = 1;
        return;
    case Item::decimalComma:
        parsed.translation.decimal_separator = item.value;
        return;
    case Item::invalid:
        parsed.invalid_null = item.value;
        return;
    case Item::missing:
        parsed.blank_is_invalid = item.value;
        return;
    case Item::token: {
        // The token and its comma take no more room than "missing-token:"
        // and the token did in the text.
        const std::string_view token = name.substr(name.find(':') + 1);
        std::memcpy(tokens + parsed.tokens_length, token.data(), token.size());
        parsed.tokens_length += token.size();
        tokens[parsed.tokens_length++] = ',';
        return;
    }
    }
}

} // namespace

int fraclit_sql_parse_options(const char* text, size_t length, fraclit_sql_options* options,
                              char* tokens, char* message, int utf8) {
    const std::string_view all(text, length);
    fraclit_sql_options parsed{};
    fraclit_options_init(&parsed.translation);
    parsed.tokens = tokens;
    if (trimmedItem(all).empty()) {
        *options = parsed;
        return 1;
    }
    Seen seen;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string_view::npos) {
            comma = all.size();
        }
        const std::string_view name = trimmedItem(all.substr(start, comma - start));
        start = comma + 1;
        const Item item = readItem(name);
        const char* why = item.why;
        bool* choice = seen.of(item.kind);
        if (why == nullptr && choice != nullptr && *choice) {
            why = secondChoice(item.kind);
        }
        if (why != nullptr) {
            refuseOptions(message, utf8 != 0, all, why, name);
            return 0;
        }
        if (choice != nullptr) {
            *choice = true;
        }
        applyItem(item, name, parsed, tokens);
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
