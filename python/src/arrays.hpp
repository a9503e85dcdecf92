// SPDX-License-Identifier: MIT
// numpy arrays of texts.
#pragma once

#include "options.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

namespace py = pybind11;

namespace fraclit_python {

// A one-dimensional, contiguous numpy array of dtype S, U or object, with an
// optional mask of missing elements.
py::tuple translateNumpy(const py::array& array, unsigned threads, py::handle isMissing,
                         const py::object& mask, const BatchArguments& given);

} // namespace fraclit_python
