// SPDX-License-Identifier: MIT
// The module's Arrow side (arrow.cpp): translate_arrow, and the result
// objects it gives with arrow=True.
#ifndef FRACLIT_PYTHON_ARROW_HPP
#define FRACLIT_PYTHON_ARROW_HPP

#include <pybind11/pybind11.h>

namespace fraclit::python {

// Adds translate_arrow, ArrowResult and ArrowResultStream to `module`.
void defineArrow(pybind11::module_& module);

} // namespace fraclit::python

#endif
