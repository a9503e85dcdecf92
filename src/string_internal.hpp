// SPDX-License-Identifier: MIT
// Trimming by range, shared by stripString and the number translation, which
// trims its literal without copying it. Not installed and not part of the
// public interface.
#ifndef FRACLIT_STRING_INTERNAL_HPP
#define FRACLIT_STRING_INTERNAL_HPP

namespace fraclit::detail {

// The bytes [first, last) of a text.
struct TextRange {
    const char* first;
    const char* last;
};

// `text` without the bytes of the NUL-terminated `set` at either end: the whole
// text when the set is nullptr or empty, an empty range at its end when every
// byte is in the set. A NUL byte in the text is never in the set.
TextRange trimmedRange(TextRange text, const char* set) noexcept;

} // namespace fraclit::detail

#endif
