// SPDX-License-Identifier: MIT
// The rule for missing values: empty and blank texts, and the caller's tokens.
#include "text/string_internal.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

namespace fraclit {
namespace {

// Python's str.isspace() on an ASCII byte: the space, '\t' to '\r' and the
// four separators '\x1c' to '\x1f'.
bool isPythonBlank(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || (byte >= 0x1c && byte <= 0x1f);
}

// The strict syntax's blanks: WHITE_SPACE's bytes and the pattern's own
// spaces, which a literal may have at either end whatever the set holds.
bool isStrictBlank(char c) noexcept {
    return c == ' ' || (WHITE_SPACE != nullptr && detail::isInSet(c, WHITE_SPACE));
}

std::string_view trimmedText(std::string_view text, Syntax syntax) noexcept {
    const auto blank = syntax == Syntax::python ? isPythonBlank : isStrictBlank;
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first != last && blank(text[first])) {
        ++first;
    }
    while (last != first && blank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

} // namespace

bool isMissingText(std::string_view text, Syntax syntax, const MissingValues& missing) noexcept {
    const std::string_view rest = trimmedText(text, syntax);
    if (rest.empty()) {
        return !missing.blankIsInvalid;
    }
    for (std::size_t i = 0; i < missing.tokenCount; ++i) {
        if (missing.tokens[i] == rest) {
            return true;
        }
    }
    return false;
}

} // namespace fraclit
