// SPDX-License-Identifier: MIT
// Trimming by range and set membership, shared by stripString and the
// literal front end, which trims its literal without copying it. Not
// installed and not part of the public interface.
#ifndef FRACLIT_STRING_INTERNAL_HPP
#define FRACLIT_STRING_INTERNAL_HPP

namespace fraclit::detail {

// The bytes [first, last) of a text.
struct TextRange {
    const char* first;
    const char* last;
};

// WHITE_SPACE's initial set, which it points to until a caller changes it.
extern const char DEFAULT_WHITE_SPACE[];

// Whether `byte` is one of the NUL-terminated `set`'s bytes. A loop over the
// set rather than strchr: the set is a handful of bytes, and this runs for
// each trimmed end. The terminator ends the loop, so NUL is never a member.
inline bool isInSet(char byte, const char* set) noexcept {
    for (; *set != '\0'; ++set) {
        if (*set == byte) {
            return true;
        }
    }
    return false;
}

// `text` without the bytes of the NUL-terminated `set` at either end: the whole
// text when the set is nullptr or empty, an empty range at its end when every
// byte is in the set. A NUL byte in the text is never in the set.
TextRange trimmedRange(TextRange text, const char* set) noexcept;

} // namespace fraclit::detail

#endif
