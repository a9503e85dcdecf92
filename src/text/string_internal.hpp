// SPDX-License-Identifier: MIT
// Trimming by range and set membership, shared by stripString and the
// literal front end, which trims its literal without copying it. Not
// installed and not part of the public interface.
#ifndef FRACLIT_STRING_INTERNAL_HPP
#define FRACLIT_STRING_INTERNAL_HPP

namespace fraclit::detail {

// WHITE_SPACE's own set, which it points at until a caller points it
// elsewhere. Its bytes never change, so a reader that finds WHITE_SPACE
// pointing here may use what it knows of them.
extern const char DEFAULT_WHITE_SPACE[];

// The bytes [first, last) of a text.
struct TextRange {
    const char* first;
    const char* last;
};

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
