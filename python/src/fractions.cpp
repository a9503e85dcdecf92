// SPDX-License-Identifier: MIT
// Fractions, made without normalising again: the library's results are
// already in lowest terms with the sign on the numerator.
#include "fractions.hpp"

#include <string>

namespace fraclit_python {
namespace {

struct FractionMaker {
    PyObject* type = nullptr;      // fractions.Fraction
    PyObject* numerator = nullptr; // "_numerator", interned
    PyObject* denominator = nullptr;
    bool direct = false; // the slots can be filled in place of Fraction(n, d)
};

FractionMaker maker;

PyObject* fractionFromInts(PyObject* numerator, PyObject* denominator) {
    if (!maker.direct) {
        return PyObject_CallFunctionObjArgs(maker.type, numerator, denominator, nullptr);
    }
    auto* type = reinterpret_cast<PyTypeObject*>(maker.type);
    PyObject* result = type->tp_alloc(type, 0);
    if (result == nullptr) {
        return nullptr;
    }
    if (PyObject_SetAttr(result, maker.numerator, numerator) != 0 ||
        PyObject_SetAttr(result, maker.denominator, denominator) != 0) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

} // namespace

py::object makeFraction(fraclit::Fraction fraction) {
    py::object numerator =
        py::reinterpret_steal<py::object>(PyLong_FromLongLong(fraction.numerator));
    py::object denominator =
        py::reinterpret_steal<py::object>(PyLong_FromUnsignedLongLong(fraction.denominator));
    if (!numerator || !denominator) {
        throw py::error_already_set();
    }
    PyObject* result = fractionFromInts(numerator.ptr(), denominator.ptr());
    if (result == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(result);
}

// Fills Fraction's two slots directly (as Python 3.12's _from_coprime_ints
// does) where this Python's Fraction has them and the result matches
// Fraction(n, d) in value, hash, repr and parts; otherwise every result is
// made by calling Fraction.
void setUpFractions() {
    py::module_ fractions = py::module_::import("fractions");
    maker.type = py::object(fractions.attr("Fraction")).release().ptr();
    maker.numerator = PyUnicode_InternFromString("_numerator");
    maker.denominator = PyUnicode_InternFromString("_denominator");
    if (maker.numerator == nullptr || maker.denominator == nullptr) {
        throw py::error_already_set();
    }
    py::object slots = py::getattr(py::handle(maker.type), "__slots__", py::none());
    if (slots.is_none() || !py::isinstance<py::tuple>(slots) || !slots.contains("_numerator") ||
        !slots.contains("_denominator")) {
        return;
    }
    maker.direct = true;
    try {
        const py::object made = makeFraction({-3, 4});
        const py::object called = py::handle(maker.type)(-3, 4);
        maker.direct = made.equal(called) && py::hash(made) == py::hash(called) &&
                       py::repr(made).equal(py::repr(called)) &&
                       py::int_(-3).equal(made.attr("numerator")) &&
                       py::int_(4).equal(made.attr("denominator"));
    } catch (const py::error_already_set&) {
        maker.direct = false;
    }
}

bool fastFractions() {
    return maker.direct;
}

} // namespace fraclit_python
