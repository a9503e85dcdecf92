// SPDX-License-Identifier: MIT
// The scalar calls: one text to one Fraction, and a Fraction as a mixed number.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

namespace fraclit_python {

// Each with thousands= and mixed= last (readingOptionsOf).
py::object translate(py::handle text, py::handle syntax, py::handle separator, py::handle thousands,
                     py::handle mixed);
py::object exact(py::handle text, py::handle syntax, py::handle separator, py::handle thousands,
                 py::handle mixed);
py::object approximate(py::handle text, py::handle maxDenominator, py::handle maxNumerator,
                       py::handle fit, py::handle syntax, py::handle separator,
                       py::handle thousands, py::handle mixed);
py::object grid(py::handle text, py::handle denominator, py::handle rounding, py::handle syntax,
                py::handle separator, py::handle thousands, py::handle mixed);
py::str mixed(py::handle fraction, const std::string& separator);

} // namespace fraclit_python
