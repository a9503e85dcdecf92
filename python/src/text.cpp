// SPDX-License-Identifier: MIT
// Texts for the library: a str as its UTF-8, bytes as they are.
#include "text.hpp"

#include <string>
#include <string_view>

namespace fraclit_python {

// Lone surrogates are encoded as any other code point: no literal holds them,
// so they only have to reach the library as bytes it rejects.
char* writeUtf8(char* out, uint32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xc0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xe0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    } else {
        *out++ = static_cast<char>(0xf0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    }
    return out;
}

namespace {

void appendUtf8(std::string& out, uint32_t code) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(writeUtf8(bytes, code) - bytes));
}

} // namespace

// Appends a str's text to `out` without asking Python for its UTF-8, which
// would cache a copy on the object.
void appendStr(std::string& out, PyObject* text) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (PyUnicode_IS_ASCII(text)) {
        out.append(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                   static_cast<std::size_t>(length));
        return;
    }
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    for (Py_ssize_t i = 0; i < length; ++i) {
        appendUtf8(out, PyUnicode_READ(kind, data, i));
    }
}

// The bytes of a str or bytes object: a view of the object's own buffer where
// it has one (ASCII str, bytes), else of `scratch`. False for any other type.
bool viewText(PyObject* text, std::string_view& view, std::string& scratch) {
    if (PyUnicode_Check(text)) {
        if (PyUnicode_IS_ASCII(text)) {
            view = std::string_view(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                                    static_cast<std::size_t>(PyUnicode_GET_LENGTH(text)));
        } else {
            appendStr(scratch, text);
            view = scratch;
        }
        return true;
    }
    if (PyBytes_Check(text)) {
        view = std::string_view(PyBytes_AS_STRING(text),
                                static_cast<std::size_t>(PyBytes_GET_SIZE(text)));
        return true;
    }
    return false;
}

[[noreturn]] void throwWrongType(const char* what, PyObject* object) {
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         Py_TYPE(object)->tp_name);
}

} // namespace fraclit_python
