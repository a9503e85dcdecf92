// SPDX-License-Identifier: MIT
// Python's Fractions from the library's results.
#pragma once

#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace fraclit_python {

// A Fraction of a result already in lowest terms with the sign on the
// numerator; throws py::error_already_set.
py::object makeFraction(fraclit::Fraction fraction);

// Sets up makeFraction; called once, at the module's import.
void setUpFractions();

// Whether makeFraction fills Fraction's slots in place of calling it.
bool fastFractions();

} // namespace fraclit_python
