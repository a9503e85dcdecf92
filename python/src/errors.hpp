// SPDX-License-Identifier: MIT
// Failures, raised as Python's own parsers raise them.
#pragma once

#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

#include <string_view>

namespace py = pybind11;

namespace fraclit_python {

// Raises the status's exception for `text`, whose bytes are `view`:
// OverflowError, MemoryError or ValueError, with the library's reason
// (describeReason) and the module's keyword as its hint
// ('; decimal_separator="," chooses it').
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const fraclit::TranslateOptions& options);

} // namespace fraclit_python
