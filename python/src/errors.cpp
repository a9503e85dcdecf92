// SPDX-License-Identifier: MIT
// Failures, raised as Python's own parsers raise them.
#include "errors.hpp"

#include <fraclit/number.hpp>

#include <string>
#include <string_view>

namespace fraclit_python {
namespace {

// The text as repr() gives it, cut to 200 characters as int() cuts its own.
std::string quoted(PyObject* text) {
    py::object shown = py::reinterpret_borrow<py::object>(text);
    const Py_ssize_t limit = 200;
    if (PySequence_Size(text) > limit) {
        shown = shown[py::slice(0, limit, 1)];
        return py::repr(shown).cast<std::string>() + "...";
    }
    return py::repr(shown).cast<std::string>();
}

// Why a literal's value is out of range, in the words of fraclit-translate's
// diagnostics, for each method.
const char* outOfRangeReason(const fraclit::TranslateOptions& options) {
    switch (options.method) {
    case fraclit::Method::exact:
        return "its lowest terms don't fit a 64-bit fraction";
    case fraclit::Method::bounded:
        if (options.fit == fraclit::Fit::uint32) {
            return "it is negative or beyond the numerator bound";
        }
        if (options.maxNumerator != 0 || options.fit != fraclit::Fit::none) {
            return "its magnitude is beyond the numerator bound";
        }
        return "the closest fraction's numerator doesn't fit 64 bits";
    case fraclit::Method::grid:
        return "the nearest multiple's numerator doesn't fit 64 bits";
    default:
        return "the value doesn't fit a 64-bit fraction";
    }
}

// A refusal reason with the keyword argument where the library's words name
// the command's option.
std::string inPythonTerms(std::string reason) {
    constexpr std::string_view option = "--decimal-separator=,";
    if (const std::size_t at = reason.find(option); at != std::string::npos) {
        reason.replace(at, option.size(), "decimal_separator=\",\"");
    }
    return reason;
}

} // namespace

// `view` is the text's bytes, for the reason a refused one is not a literal.
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const fraclit::TranslateOptions& options) {
    switch (status) {
    case fraclit::NumberStatus::outOfRange: {
        const std::string message = quoted(text) + ": out of range: " + outOfRangeReason(options);
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        break;
    }
    case fraclit::NumberStatus::outOfMemory:
        PyErr_NoMemory();
        break;
    default: {
        std::string message = quoted(text) + ": not a number literal";
        if (const char* reason = fraclit::refusalReason(view, options)) {
            message += ": ";
            message += inPythonTerms(reason);
        }
        PyErr_SetString(PyExc_ValueError, message.c_str());
        break;
    }
    }
    throw py::error_already_set();
}

} // namespace fraclit_python
