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

// The library's words for why `view` gives no value under `options`
// (describeReason), then the module's own hint: the keyword or function
// that reads the text, or gives it a value.
std::string reasonOf(std::string_view view, const fraclit::TranslateOptions& options) {
    std::string words(fraclit::describeReason(view, options, nullptr, 0), '\0');
    fraclit::describeReason(view, options, words.data(), words.size() + 1);
    fraclit::TranslateOptions exact = options;
    exact.method = fraclit::Method::exact;
    const bool exactFits = fraclit::translate(view, exact).status == fraclit::NumberStatus::ok;
    switch (fraclit::reasonCode(view, options)) {
    case fraclit::Reason::commaNotDecimal:
        return words + "; decimal_separator=\",\" chooses it";
    case fraclit::Reason::doubleOutsideRange:
        return exactFits ? words + "; fraclit.exact() chooses it" : words;
    case fraclit::Reason::doubleTooSmall:
        return words + (exactFits ? "; fraclit.exact() chooses it"
                                  : "; fraclit.approximate(text, max_denominator=N) gives the "
                                    "closest fraction over at most N");
    default:
        return words;
    }
}

} // namespace

// `view` is the text's bytes, for the reason a refused one is not a literal.
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const fraclit::TranslateOptions& options) {
    switch (status) {
    case fraclit::NumberStatus::outOfRange: {
        const std::string message = quoted(text) + ": out of range: " + reasonOf(view, options);
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        break;
    }
    case fraclit::NumberStatus::outOfMemory:
        PyErr_NoMemory();
        break;
    default: {
        std::string message = quoted(text) + ": not a number literal";
        if (fraclit::reasonCode(view, options) != fraclit::Reason::none) {
            message += ": " + reasonOf(view, options);
        }
        PyErr_SetString(PyExc_ValueError, message.c_str());
        break;
    }
    }
    throw py::error_already_set();
}

} // namespace fraclit_python
