// SPDX-License-Identifier: MIT
// Text helpers for NUL-terminated byte strings.
//
// Bytes are compared as they are, whatever their value; there is no notion of
// encoding. No function here takes a buffer length: each relies on the text's
// terminator.
#ifndef FRACLIT_STRING_HPP
#define FRACLIT_STRING_HPP

#include <fraclit/export.h>

namespace fraclit {

// The whitespace set " \t\n\r\f\v": space, horizontal tab, line feed, carriage
// return, form feed and vertical tab. A variable, not a constant: a program may
// point it at another set, and translateNumber reads it on every call.
FRACLIT_EXPORT extern const char* WHITE_SPACE;

// Gives a private, writable copy of `source`.
//
// Success: a new heap buffer of exactly strlen(source) + 1 bytes holding the
//   same bytes and the terminator. The caller owns it and releases it with
//   std::free.
// Failure: nullptr when `source` is nullptr or when the buffer can't be
//   allocated.
// Never: modifies `source`, or keeps any reference to it.
[[nodiscard]] FRACLIT_EXPORT char* cloneString(const char* source) noexcept;

// Trims, in place, every byte that belongs to the set `chars` from the start
// and from the end of `buffer`; inner bytes are untouched.
//
// A byte belongs to the set when it occurs among the bytes of `chars` before
// its terminator. The trimmed text is moved to the start of `buffer`, so the
// buffer keeps its address and always stays terminated.
// Does nothing (writes no byte) when `buffer` or `chars` is nullptr, when
// either is empty, or when no byte is trimmed.
// Never: allocates, releases, or writes beyond the original terminator.
FRACLIT_EXPORT void stripString(char* buffer, const char* chars) noexcept;

} // namespace fraclit

#endif
