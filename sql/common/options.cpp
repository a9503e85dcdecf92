// SPDX-License-Identifier: MIT
#include "options.h"

#include <fraclit/number.hpp>

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// A quoted text longer than this is cut, with "..." after it.
constexpr std::size_t QUOTED_BYTES = 64;

// Appends to a fixed buffer of FRACLIT_SQL_MESSAGE_SIZE bytes, cutting what
// doesn't fit; the buffer stays NUL-terminated.
struct MessageWriter {
    char* buffer;
    std::size_t length = 0;

    void put(std::string_view text) {
        const std::size_t room = FRACLIT_SQL_MESSAGE_SIZE - 1 - length;
        const std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(buffer + length, text.data(), count);
        length += count;
        buffer[length] = '\0';
    }

    // The text between single quotes, control bytes as \xNN, cut when long.
    void putQuoted(std::string_view text) {
        static constexpr char HEX[] = "0123456789abcdef";
        put("'");
        const std::size_t shown = text.size() < QUOTED_BYTES ? text.size() : QUOTED_BYTES;
        for (std::size_t i = 0; i < shown; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x20 || byte == 0x7f) {
                const char escape[] = {'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
                put(std::string_view(escape, sizeof escape));
            } else {
                put(text.substr(i, 1));
            }
        }
        put(shown < text.size() ? "'..." : "'");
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

struct ParsedItem {
    bool known;
    bool isMethod;
    int32_t method;
    uint64_t maxDenominator;
};

ParsedItem parseItem(std::string_view item) {
    constexpr std::string_view BOUNDED = "bounded:";
    if (item == "continued-fraction") {
        return {true, true, FRACLIT_MODE_DEFAULT, 0};
    }
    if (item == "exact") {
        return {true, true, FRACLIT_MODE_EXACT, 0};
    }
    if (item.substr(0, BOUNDED.size()) == BOUNDED) {
        const uint64_t bound = parseBound(item.substr(BOUNDED.size()));
        return {bound != 0, true, FRACLIT_MODE_BOUNDED, bound};
    }
    if (item == "strict") {
        return {true, false, 0, 0};
    }
    return {false, false, 0, 0};
}

void refuseOptions(char* message, std::string_view text, std::string_view why,
                   std::string_view item) {
    MessageWriter writer{message};
    writer.put("fraclit: bad option string ");
    writer.putQuoted(text);
    writer.put(": ");
    writer.put(why);
    if (!item.empty()) {
        writer.put(" ");
        writer.putQuoted(item);
    }
    if (why == "unknown option") {
        writer.put(" (options: continued-fraction, exact, bounded:N, strict)");
    }
}

} // namespace

int fraclit_sql_parse_options(const char* text, size_t length, fraclit_sql_options* options,
                              char* message) {
    const std::string_view all(text, length);
    fraclit_sql_options parsed{FRACLIT_MODE_DEFAULT, 0};
    bool methodSeen = false;
    std::size_t start = 0;
    while (start <= all.size() && !trimmedItem(all).empty()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string_view::npos) {
            comma = all.size();
        }
        const std::string_view item = trimmedItem(all.substr(start, comma - start));
        const ParsedItem result = parseItem(item);
        if (item.empty()) {
            refuseOptions(message, all, "an empty option between commas", {});
            return 0;
        }
        if (!result.known) {
            refuseOptions(message, all,
                          item.substr(0, 8) == "bounded:"
                              ? "the bound is not a whole number from 1 to 2^64 - 1 in"
                              : "unknown option",
                          item);
            return 0;
        }
        if (result.isMethod) {
            if (methodSeen) {
                refuseOptions(message, all, "more than one method, the second", item);
                return 0;
            }
            methodSeen = true;
            parsed.method = result.method;
            parsed.max_denominator = result.maxDenominator;
        }
        start = comma + 1;
    }
    *options = parsed;
    return 1;
}

int32_t fraclit_sql_translate(const fraclit_sql_options* options, const char* text, size_t length,
                              fraclit_fraction* result) {
    switch (options->method) {
    case FRACLIT_MODE_EXACT:
        return fraclit_translate_exact(text, length, result);
    case FRACLIT_MODE_BOUNDED:
        return fraclit_approximate(text, length, options->max_denominator, result);
    default:
        return fraclit_translate(text, length, result);
    }
}

void fraclit_sql_describe_failure(const fraclit_sql_options* options, const char* text,
                                  size_t length, int32_t status, char* message) {
    const std::string_view literal(text, length);
    MessageWriter writer{message};
    writer.put("fraclit: ");
    writer.putQuoted(literal);
    if (status == FRACLIT_OUT_OF_RANGE) {
        writer.put(": out of range: ");
        writer.put(options->method == FRACLIT_MODE_EXACT
                       ? "its lowest terms don't fit a 64-bit fraction"
                   : options->method == FRACLIT_MODE_BOUNDED
                       ? "the closest fraction's numerator doesn't fit 64 bits"
                       : "the value doesn't fit a 64-bit fraction");
    } else if (status == FRACLIT_NO_MEMORY) {
        writer.put(": out of memory");
    } else {
        writer.put(": not a number literal");
        if (const char* reason = fraclit::refusalReason(literal)) {
            writer.put(": ");
            writer.put(reason);
        }
    }
}

const char* fraclit_sql_status_word(int32_t status) {
    switch (status) {
    case FRACLIT_OK:
        return "ok";
    case FRACLIT_INVALID:
        return "invalid";
    case FRACLIT_OUT_OF_RANGE:
        return "out-of-range";
    case FRACLIT_NO_MEMORY:
        return "out-of-memory";
    default:
        return "unknown";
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
