// SPDX-License-Identifier: MIT
// The module's Arrow side (arrow.cpp): translate_arrow, and the result
// objects it gives with arrow=True.
#ifndef FRACLIT_PYTHON_ARROW_HPP
#define FRACLIT_PYTHON_ARROW_HPP

#include <fraclit/fraclit.h>

#include <pybind11/pybind11.h>

namespace fraclit::python {

// Adds translate_arrow, ArrowResult and ArrowResultStream to `module`.
void defineArrow(pybind11::module_& module);

// The Arrow column `source` (__arrow_c_array__ or __arrow_c_stream__)
// translated under `options`: (numerators, denominators, statuses) as numpy
// arrays, or with `arrow` an ArrowResult or ArrowResultStream.
pybind11::object translateArrowWith(const pybind11::object& source, const fraclit_options& options,
                                    bool arrow);

} // namespace fraclit::python

#endif
