// SPDX-License-Identifier: MIT
// A module of python/src/arrow.cpp alone, for its tests until the package's
// module carries it.
#include "arrow.hpp"

PYBIND11_MODULE(_fraclit_arrow_check, module) {
    fraclit::python::defineArrow(module);
}
