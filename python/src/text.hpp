// SPDX-License-Identifier: MIT
// Texts for the library: a str as its UTF-8, bytes as they are.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace py = pybind11;

namespace fraclit_python {

// Writes a code point's UTF-8 at `out` (room for 4 bytes) and returns the end.
// Lone surrogates are encoded as any other code point: no literal holds them,
// so they only have to reach the library as bytes it rejects.
char* writeUtf8(char* out, uint32_t code);

// Appends a str's text to `out` without asking Python for its UTF-8, which
// would cache a copy on the object.
void appendStr(std::string& out, PyObject* text);

// The bytes of a str or bytes object: a view of the object's own buffer where
// it has one (ASCII str, bytes), else of `scratch`. False for any other type.
bool viewText(PyObject* text, std::string_view& view, std::string& scratch);

// TypeError: `what` must be str or bytes, not the object's type.
[[noreturn]] void throwWrongType(const char* what, PyObject* object);

} // namespace fraclit_python
