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
    // Bytes before the NUL, at most FRACLIT_SQL_MESSAGE_SIZE - 1, so the subtraction in put can't
    // wrap. Once it is full, further puts copy nothing.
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

// Strips spaces only, so a tab stays part of the item and makes it unknown. An empty or all-space
// item gives an empty view.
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
    // from_chars takes no leading space or '+', and no '-' for an unsigned type; it reports an
    // error for no digits and for overflow. Trailing text is no error to it, so the end is
    // compared too: "5x" stops at 'x' and is refused.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

// What one item sets; `why` is nullptr when it is understood.
struct Item {
    enum Kind { method, syntax, reduce, decimalComma, invalid, missing, token, group, mixed } kind;
    // Depends on kind: a FRACLIT_METHOD_ or FRACLIT_SYNTAX_ constant, 1 for reduce, or the
    // separator character.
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

// "group:NAME": the group separator by its name (a comma can't stand in the
// option text, nor a space at an item's end).
Item readGroup(std::string_view name) {
    struct Named {
        std::string_view name;
        int32_t separator;
    };
    static constexpr Named NAMES[] = {{"comma", ','},      {"dot", '.'},   {"apostrophe", '\''},
                                      {"underscore", '_'}, {"space", ' '}, {"nbsp", 0xA0}};
    for (const Named& named : NAMES) {
        if (name == named.name) {
            return {Item::group, named.separator, 0, nullptr};
        }
    }
    return {Item::group, 0, 0,
            "'group:' takes comma, dot, apostrophe, underscore, space or nbsp, not"};
}

// A method or syntax by the library's names: "continued-fraction" and
// "exact" alone, "bounded" with its bound ("bounded:N"); the grid, whose
// denominator no option gives, is no option here.
bool readNamed(std::string_view item, Item& read) {
    const std::size_t colon = item.find(':');
    const std::string_view name = item.substr(0, colon);
    const int32_t method = fraclit_method_by_name(name.data(), name.size());
    if (method == FRACLIT_METHOD_BOUNDED) {
        const uint64_t bound =
            colon == std::string_view::npos ? 0 : parseBound(item.substr(colon + 1));
        read = {Item::method, FRACLIT_METHOD_BOUNDED, bound,
                bound != 0 ? nullptr
                : colon == std::string_view::npos
                    ? "the bounded method needs its bound (bounded:N) in"
                    : "the bound is not a whole number from 1 to 2^64 - 1 in"};
        return true;
    }
    if (colon != std::string_view::npos) {
        return false;
    }
    if (method == FRACLIT_METHOD_CONTINUED_FRACTION || method == FRACLIT_METHOD_EXACT) {
        read = {Item::method, method, 0, nullptr};
        return true;
    }
    const int32_t syntax = fraclit_syntax_by_name(item.data(), item.size());
    if (syntax >= 0) {
        read = {Item::syntax, syntax, 0, nullptr};
        return true;
    }
    return false;
}

Item readItem(std::string_view item) {
    constexpr std::string_view GROUP = "group:";
    constexpr std::string_view MIXED = "mixed:";
    constexpr std::string_view INVALID = "invalid:";
    constexpr std::string_view MISSING = "missing:";
    constexpr std::string_view TOKEN = "missing-token:";
    if (item.empty()) {
        return {Item::method, 0, 0, "an empty option between commas"};
    }
    if (Item named{}; readNamed(item, named)) {
        return named;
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
    if (startsWith(item, GROUP)) {
        return readGroup(item.substr(GROUP.size()));
    }
    if (item == "mixed") {
        return {Item::mixed, 0, 0, nullptr};
    }
    if (startsWith(item, MIXED)) {
        return {Item::mixed, 1, 0,
                item.size() > MIXED.size() ? nullptr : "'mixed:' needs a separator after it, in"};
    }
    return {Item::method, 0, 0, "unknown option"};
}

// Which choices a text has made, to refuse a second one.
struct Seen {
    bool method = false;
    bool syntax = false;
    bool invalid = false;
    bool missing = false;
    bool group = false;
    bool mixed = false;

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
        case Item::group:
            return &group;
        case Item::mixed:
            return &mixed;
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
    case Item::group:
        return "more than one 'group:' item, the second";
    case Item::mixed:
        return "more than one 'mixed' item, the second";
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
                   "decimal-comma, group:NAME, mixed, mixed:SEP, invalid:error, invalid:null, "
                   "missing:missing, missing:invalid, missing-token:T)");
    }
}

// SQL's own hint after the library's words: the option that reads the
// text, or gives it a value.
const char* hintOf(int32_t reason, const fraclit_options& options, std::string_view text) {
    fraclit_options exact = options;
    exact.method = FRACLIT_METHOD_EXACT;
    exact.max_denominator = 0;
    const bool exactFits =
        fraclit_translate_with(text.data(), text.size(), &exact, nullptr) == FRACLIT_OK;
    switch (reason) {
    case FRACLIT_REASON_COMMA_NOT_DECIMAL:
        return "; the option 'decimal-comma' chooses it";
    case FRACLIT_REASON_DOUBLE_OUTSIDE_RANGE:
        return exactFits ? "; the option 'exact' chooses it" : nullptr;
    case FRACLIT_REASON_DOUBLE_TOO_SMALL:
        return exactFits ? "; the option 'exact' chooses it"
                         : "; the option 'bounded:N' gives the closest fraction over at most N";
    default:
        return nullptr;
    }
}

// ": " and the library's words for why `text` gives no value under
// `options` (fraclit_describe_reason), then SQL's hint; nothing, and false,
// when the library finds no reason.
bool putReason(MessageWriter& writer, const fraclit_options& options, std::string_view text) {
    const int32_t reason = fraclit_reason_code(text.data(), text.size(), &options);
    if (reason == FRACLIT_REASON_NONE) {
        return false;
    }
    char words[FRACLIT_SQL_MESSAGE_SIZE];
    fraclit_describe_reason(text.data(), text.size(), &options, words, sizeof words);
    writer.put(": ");
    writer.put(words);
    if (const char* hint = hintOf(reason, options, text)) {
        writer.put(hint);
    }
    return true;
}

// Applies an understood item to `parsed`, its token to the end of `tokens`
// and a mixed separator to the end of the room (`room` bytes): the tokens
// and their commas take no more than their items did, so the two never
// meet.
void applyItem(const Item& item, std::string_view name, fraclit_sql_options& parsed, char* tokens,
               std::size_t room) {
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
    case Item::group:
        parsed.translation.group_separator = item.value;
        return;
    case Item::mixed: {
        parsed.translation.mixed = 1;
        if (item.value == 0) {
            return; // the default separator, a space
        }
        const std::string_view separator = name.substr(name.find(':') + 1);
        char* kept = tokens + room - separator.size();
        std::memcpy(kept, separator.data(), separator.size());
        parsed.translation.mixed_separator = kept;
        parsed.translation.mixed_separator_length = separator.size();
        return;
    }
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

// Why the items, each understood, can't go together; nullptr when they can
// (the library's own check of the options decides).
const char* conflict(const fraclit_options& translation) {
    const char* reason = fraclit_refusal_reason("0", 1, &translation);
    if (reason == nullptr || std::string_view(reason) != "the options are not valid") {
        return nullptr;
    }
    const int32_t group = translation.group_separator;
    if (group == ' ' && translation.mixed != 0) {
        return "a space between groups can't go with mixed numbers";
    }
    if (group == translation.decimal_separator) {
        return "the group separator is the decimal separator";
    }
    if (group == '_' && translation.syntax == FRACLIT_SYNTAX_PYTHON) {
        return "'_' is the python syntax's digit separator, no group separator";
    }
    return "the mixed separator can't be read back (it starts with a byte a number goes on "
           "with, or holds a digit or '/')";
}

} // namespace

int fraclit_sql_parse_options(const char* text, size_t length, fraclit_sql_options* options,
                              char* tokens, char* message, int utf8) {
    const std::string_view all(text, length);
    fraclit_sql_options parsed{};
    fraclit_options_init(&parsed.translation);
    // No item sets an option of another method (bounded:N sets its method
    // and bound together); the library would refuse one, as every surface does.
    parsed.translation.unused_invalid = 1;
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
        applyItem(item, name, parsed, tokens, all.size());
    }
    if (const char* why = conflict(parsed.translation)) {
        refuseOptions(message, utf8 != 0, all, why, {});
        return 0;
    }
    *options = parsed;
    return 1;
}

void fraclit_sql_describe_failure(const fraclit_options* options, const char* text, size_t length,
                                  int32_t status, char* message, int utf8) {
    MessageWriter writer{message, utf8 != 0};
    writer.put("fraclit: ");
    writer.putQuoted(std::string_view(text, length));
    if (status == FRACLIT_OUT_OF_MEMORY) {
        writer.put(": out of memory");
        return;
    }
    writer.put(status == FRACLIT_OUT_OF_RANGE ? ": out of range" : ": not a number literal");
    if (!putReason(writer, *options, std::string_view(text, length)) &&
        status == FRACLIT_OUT_OF_RANGE) {
        // A status the text's own reading doesn't explain: the words every
        // out-of-range value shares.
        writer.put(": ");
        writer.put(fraclit_reason_words(FRACLIT_REASON_VALUE_DOES_NOT_FIT));
    }
}

size_t fraclit_sql_unsigned_digits(uint64_t value, char* digits) {
    // The largest value has 20 digits, so to_chars can't run out of room and its error code isn't
    // checked.
    char* end = std::to_chars(digits, digits + 20, value).ptr;
    *end = '\0';
    return static_cast<size_t>(end - digits);
}

size_t fraclit_sql_fraction_text(fraclit_fraction fraction, char* text) {
    // INT64_MIN takes 20 characters with its sign, and the denominator at most 20, so neither
    // conversion can fail; with '/' and the NUL that makes 42 bytes.
    char* end = std::to_chars(text, text + 20, fraction.numerator).ptr;
    *end++ = '/';
    end = std::to_chars(end, end + 20, fraction.denominator).ptr;
    *end = '\0';
    return static_cast<size_t>(end - text);
}
