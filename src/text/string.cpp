// SPDX-License-Identifier: MIT
#include "text/string_internal.hpp"
#include <fraclit/string.hpp>

#include <cstdlib>
#include <cstring>

namespace fraclit {

namespace detail {
// Copies strings and trims them against a set of bytes. trimmedRange only moves two pointers
// inward, and stripString then applies its result to the buffer in place.
extern const char DEFAULT_WHITE_SPACE[] = " \t\n\r\f\v";
}

const char* WHITE_SPACE = detail::DEFAULT_WHITE_SPACE;

char* cloneString(const char* source) noexcept {
    if (source == nullptr) {
        return nullptr;
    }
    // Includes the terminator, which memcpy copies along.
    const std::size_t size = std::strlen(source) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, source, size);
    return copy;
}

namespace detail {

TextRange trimmedRange(TextRange text, const char* set) noexcept {
    if (set == nullptr) {
        return text;
    }
    while (text.first != text.last && isInSet(*text.first, set)) {
        ++text.first;
    }
    // The end is exclusive, so the last byte is at last[-1]; testing against first stops an
    // all-blank text at an empty range.
    while (text.last != text.first && isInSet(text.last[-1], set)) {
        --text.last;
    }
    return text;
}

} // namespace detail

void stripString(char* buffer, const char* chars) noexcept {
    if (buffer == nullptr || chars == nullptr || *buffer == '\0' || *chars == '\0') {
        return;
    }
    const char* const end = buffer + std::strlen(buffer);
    const detail::TextRange kept = detail::trimmedRange({buffer, end}, chars);
    if (kept.first == buffer && kept.last == end) {
        return; // nothing to trim: the buffer isn't written at all
    }
    // For " 1.5 " trimmed of spaces this is 3; for a text wholly in the set it is 0, leaving an
    // empty string.
    const auto length = static_cast<std::size_t>(kept.last - kept.first);
    // Source and destination overlap.
    std::memmove(buffer, kept.first, length);
    buffer[length] = '\0';
}

} // namespace fraclit
