// SPDX-License-Identifier: MIT
// Python objects as texts: lists, tuples and object arrays.
#pragma once

#include "block.hpp"
#include "options.hpp"

#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>

namespace py = pybind11;

namespace fraclit_python {

// Each chunk's texts gathered by the threads while the calling thread holds
// the GIL (so the objects can't change, and other Python threads wait for a
// moment only), then translated in parallel without it.
py::tuple translateObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                           const py::handle& isMissing, const Batch& batch, unsigned threads);

// A list or tuple of str and bytes (and missing values).
py::tuple translateSequence(py::handle sequence, unsigned threads, py::handle isMissing,
                            const BatchArguments& given);

} // namespace fraclit_python
