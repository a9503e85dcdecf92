#include "string.hpp"

#include <cstdlib>
#include <cstring>

namespace fraclit {

const char* WHITE_SPACE = " \t\n\r\f\v";

// The copy comes from malloc, so its owner releases it with free; nullptr means either a null
// source or a failed allocation.
char* cloneString(const char* source) noexcept {
    if (source == nullptr) {
        return nullptr;
    }
    const std::size_t size = std::strlen(source) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, source, size);
    return copy;
}

namespace {

// memchr over the set's own length, so the set's terminator never counts as a
// member and a NUL can't be "found" in it.
bool belongsToSet(char byte, const char* chars, std::size_t charsLength) {
    return std::memchr(chars, byte, charsLength) != nullptr;
}

} // namespace

void stripString(char* buffer, const char* chars) noexcept {
    if (buffer == nullptr || chars == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(buffer);
    const std::size_t charsLength = std::strlen(chars);
    if (length == 0 || charsLength == 0) {
        return;
    }

    std::size_t lead = 0;
    while (lead < length && belongsToSet(buffer[lead], chars, charsLength)) {
        ++lead;
    }
    if (lead == length) {
        buffer[0] = '\0';
        return;
    }
    if (lead > 0) {
        // Source and destination overlap.
        std::memmove(buffer, buffer + lead, length - lead + 1);
    }

    // Index 0 is known not to be in the set after the leading pass, so the
    // trailing pass stops before it.
    std::size_t last = length - lead - 1;
    while (last > 0 && belongsToSet(buffer[last], chars, charsLength)) {
        --last;
    }
    buffer[last + 1] = '\0';
}

} // namespace fraclit
