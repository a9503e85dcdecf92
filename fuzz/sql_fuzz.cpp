// SPDX-License-Identifier: MIT
// The SQL extensions' option parser and messages, which a trusted
// PostgreSQL extension runs for any user: on any option text, the parse
// agrees with a reference reading of the items and a refusal leaves the
// record untouched; on any literal, the status is the rule's and the failure
// message stays within its buffer, is valid in the database's encoding and
// quotes a prefix of the text that reads back byte for byte.
//
// Input: a flags byte (bit 0: a UTF-8 database), a byte giving the option
// text's length, the option text, then the literal.
#include "fuzz_check.hpp"

#include "options.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Whether `text` is well-formed UTF-8: each sequence decoded, its code point
// neither overlong, a surrogate nor past U+10FFFF.
bool wellFormed(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto first = static_cast<unsigned char>(text[at]);
        const std::size_t length = first < 0x80 ? 1 : first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : 2;
        if ((first >= 0x80 && first < 0xc0) || first > 0xf7 || at + length > text.size()) {
            return false;
        }
        uint32_t point = length == 1 ? first : first & (0x7fu >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            point = point << 6 | (next & 0x3fu);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) {
            return false;
        }
        at += length;
    }
    return true;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// A quote's text with its escapes read back: \\ a backslash, \xNN a byte.
// Sets `ok` to false for an escape that isn't one of those.
std::string unescaped(std::string_view quote, bool& ok) {
    static constexpr std::string_view HEX = "0123456789abcdef";
    std::string text;
    ok = true;
    for (std::size_t at = 0; at < quote.size(); ++at) {
        if (quote[at] != '\\') {
            text += quote[at];
        } else if (at + 1 < quote.size() && quote[at + 1] == '\\') {
            text += '\\';
            at += 1;
        } else if (at + 3 < quote.size() && quote[at + 1] == 'x' &&
                   HEX.find(quote[at + 2]) != std::string_view::npos &&
                   HEX.find(quote[at + 3]) != std::string_view::npos) {
            text += static_cast<char>(HEX.find(quote[at + 2]) * 16 + HEX.find(quote[at + 3]));
            at += 3;
        } else {
            ok = false;
            return text;
        }
    }
    return text;
}

// The reference reading of an option text: what each item sets, or that
// the text is refused.
struct Reading {
    bool accepted = true;
    int32_t method = FRACLIT_METHOD_CONTINUED_FRACTION;
    uint64_t bound = 0;
    int32_t syntax = FRACLIT_SYNTAX_STRICT;
    int32_t reduce = 0;
    int32_t separator = '.';
    int32_t invalidNull = 0;
    int32_t blankIsInvalid = 0;
    std::string tokens;
    // False where an item reads grouped digits or mixed numbers, whose
    // combinations the library decides (a space between groups beside mixed
    // numbers, a separator that can't be read back): the parse is then not
    // compared, only its messages and the translation checked.
    bool modeled = true;
};

bool isBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || (byte >= 0x1c && byte <= 0x1f);
}

// 1 to 2^64 - 1 in decimal digits alone, leading zeros allowed; 0 otherwise.
uint64_t bound(std::string_view digits) {
    if (digits.empty()) {
        return 0;
    }
    unsigned __int128 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > UINT64_MAX) {
            return 0;
        }
    }
    return static_cast<uint64_t>(value);
}

void readItem(std::string_view item, Reading& r, int (&seen)[4]) {
    // seen: method, syntax, invalid:, missing:
    const auto choose = [&](int which) { r.accepted = r.accepted && seen[which]++ == 0; };
    if (item == "continued-fraction" || item == "exact") {
        choose(0);
        r.method = item == "exact" ? FRACLIT_METHOD_EXACT : FRACLIT_METHOD_CONTINUED_FRACTION;
        r.bound = 0;
    } else if (item.substr(0, 8) == "bounded:" && bound(item.substr(8)) != 0) {
        choose(0);
        r.method = FRACLIT_METHOD_BOUNDED;
        r.bound = bound(item.substr(8));
    } else if (item == "strict" || item == "python") {
        choose(1);
        r.syntax = item == "python" ? FRACLIT_SYNTAX_PYTHON : FRACLIT_SYNTAX_STRICT;
    } else if (item == "reduce") {
        r.reduce = 1;
    } else if (item == "decimal-comma") {
        r.separator = ',';
    } else if (item == "invalid:error" || item == "invalid:null") {
        choose(2);
        r.invalidNull = item == "invalid:null" ? 1 : 0;
    } else if (item == "missing:missing" || item == "missing:invalid") {
        choose(3);
        r.blankIsInvalid = item == "missing:invalid" ? 1 : 0;
    } else if (item.substr(0, 14) == "missing-token:" && item.size() > 14 && !isBlank(item[14]) &&
               !isBlank(item.back())) {
        r.tokens += std::string(item.substr(14)) + ",";
    } else if (item.substr(0, 6) == "group:" || item.substr(0, 5) == "mixed") {
        r.modeled = false;
    } else {
        r.accepted = false;
    }
}

Reading reference(std::string_view text) {
    Reading r;
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        return r;
    }
    int seen[4] = {};
    std::size_t start = 0;
    while (start <= text.size() && r.accepted) {
        std::size_t comma = text.find(',', start);
        comma = comma == std::string_view::npos ? text.size() : comma;
        std::string_view item = text.substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        readItem(item, r, seen);
        start = comma + 1;
    }
    return r;
}

// The message's own checks: terminated inside its buffer, valid in the
// database's encoding.
std::string_view checkedMessage(const char* message, bool utf8) {
    const void* end = std::memchr(message, '\0', FRACLIT_SQL_MESSAGE_SIZE);
    FUZZ_CHECK(end != nullptr);
    const std::string_view shown(message,
                                 static_cast<std::size_t>(static_cast<const char*>(end) - message));
    FUZZ_CHECK(utf8 ? wellFormed(shown) : isAscii(shown));
    return shown;
}

void checkFailure(const fraclit_sql_options& options, std::string_view literal, int32_t status,
                  bool utf8) {
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    std::memset(message, 0x5a, sizeof message);
    fraclit_sql_describe_failure(&options.translation, literal.data(), literal.size(), status,
                                 message, utf8 ? 1 : 0);
    const std::string_view shown = checkedMessage(message, utf8);
    constexpr std::string_view HEAD = "fraclit: '";
    FUZZ_CHECK(shown.substr(0, HEAD.size()) == HEAD);
    // The quote ends at a "': " or "'...: " before the reason; as the text's
    // own quote marks are shown as they are, each such place is tried, and
    // one must read back to the text (whole) or a shorter prefix of it (cut).
    const char* const reasons[] = {"not a number literal", "out of range: ", "out of memory"};
    bool found = false;
    for (std::size_t end = shown.find('\'', HEAD.size()); end != std::string_view::npos && !found;
         end = shown.find('\'', end + 1)) {
        const bool isCut = shown.substr(end, 6) == "'...: ";
        if (!isCut && shown.substr(end, 3) != "': ") {
            continue;
        }
        const std::string_view rest = shown.substr(end + (isCut ? 6 : 3));
        bool reason = false;
        for (const char* r : reasons) {
            reason = reason || rest.substr(0, std::strlen(r)) == r;
        }
        bool ok = false;
        const std::string text = unescaped(shown.substr(HEAD.size(), end - HEAD.size()), ok);
        found = ok && reason &&
                (isCut ? text.size() < literal.size() && literal.substr(0, text.size()) == text
                       : text == literal);
    }
    FUZZ_CHECK(found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool utf8 = (data[0] & 1) != 0;
    const std::size_t optionLength = std::min<std::size_t>(data[1], size - 2);
    const std::string optionText(reinterpret_cast<const char*>(data + 2), optionLength);
    const std::string literal(reinterpret_cast<const char*>(data + 2 + optionLength),
                              size - 2 - optionLength);

    fraclit_sql_options options;
    std::memset(&options, 0x5a, sizeof options);
    const fraclit_sql_options untouched = options;
    std::string room(optionText.size(), '\0');
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    std::memset(message, 0x5a, sizeof message);
    const int parsed = fraclit_sql_parse_options(optionText.data(), optionText.size(), &options,
                                                 room.data(), message, utf8 ? 1 : 0);
    const Reading expected = reference(optionText);
    FUZZ_CHECK(!expected.modeled || parsed == (expected.accepted ? 1 : 0));
    if (parsed == 0) {
        FUZZ_CHECK(std::memcmp(&options, &untouched, sizeof options) == 0);
        const std::string_view shown = checkedMessage(message, utf8);
        FUZZ_CHECK(shown.substr(0, 28) == "fraclit: bad option string '");
        fraclit_sql_parse_options("", 0, &options, nullptr, message, 1);
    } else if (expected.modeled) {
        FUZZ_CHECK(options.translation.method == expected.method);
        FUZZ_CHECK(options.translation.max_denominator == expected.bound);
        FUZZ_CHECK(options.translation.syntax == expected.syntax);
        FUZZ_CHECK(options.translation.reduce == expected.reduce);
        FUZZ_CHECK(options.translation.decimal_separator == expected.separator);
        FUZZ_CHECK(options.invalid_null == expected.invalidNull);
        FUZZ_CHECK(options.blank_is_invalid == expected.blankIsInvalid);
        FUZZ_CHECK(options.tokens_length <= optionText.size());
        FUZZ_CHECK(std::string(options.tokens, options.tokens_length) == expected.tokens);
    }

    fraclit_fraction fraction;
    const int32_t status =
        fraclit_sql_translate(&options, literal.data(), literal.size(), &fraction);
    FUZZ_CHECK(status >= FRACLIT_OK && status <= FRACLIT_MISSING);
    FUZZ_CHECK((status == FRACLIT_OK) == (fraction.denominator != 0));
    const int outcome = fraclit_sql_outcome(&options, status);
    FUZZ_CHECK(outcome == (status == FRACLIT_OK        ? FRACLIT_SQL_VALUE
                           : status == FRACLIT_MISSING ? FRACLIT_SQL_NULL
                           : options.invalid_null != 0 && status != FRACLIT_OUT_OF_MEMORY
                               ? FRACLIT_SQL_NULL
                               : FRACLIT_SQL_ERROR));
    // Every failure's message, also for statuses the text didn't give.
    for (const int32_t failure : {FRACLIT_INVALID, FRACLIT_OUT_OF_RANGE, FRACLIT_OUT_OF_MEMORY}) {
        checkFailure(options, literal, failure, utf8);
    }
    return 0;
}
