// SPDX-License-Identifier: MIT
// The scalar calls: one text to one Fraction, and a Fraction as a mixed number.
#include "scalars.hpp"

#include "errors.hpp"
#include "fractions.hpp"
#include "options.hpp"
#include "text.hpp"

#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>

#include <string>
#include <string_view>

namespace fraclit_python {
namespace {

// Turns one Python text into one fraction for four calls that differ only in the options they
// build, and writes a fraction back as a mixed number. Each of the four starts from scalarOptions,
// adds its own bounds or grid, and ends in translateText. The grouping and mixed settings are
// applied there, last, because readingOptionsOf needs the method, syntax and decimal separator
// already set. Bad options are therefore reported before a text of the wrong type.
py::object translateText(py::handle text, fraclit::TranslateOptions options, py::handle thousands,
                         py::handle mixed) {
    readingOptionsOf(options, thousands, mixed);
    // Declared outside the call because a non-ASCII str is encoded into it and the view then
    // points there; it has to live until the translation and any error message are done.
    std::string scratch;
    std::string_view view;
    if (!viewText(text.ptr(), view, scratch)) {
        throwWrongType("text", text.ptr());
    }
    const fraclit::Translation translation = fraclit::translate(view, options);
    if (translation.status != fraclit::NumberStatus::ok) {
        throwFailure(text.ptr(), view, translation.status, options);
    }
    return makeFraction(translation.fraction);
}

} // namespace

py::object translate(py::handle text, py::handle syntax, py::handle separator, py::handle thousands,
                     py::handle mixed) {
    return translateText(text,
                         scalarOptions(fraclit::Method::continuedFraction, 0, syntax, separator),
                         thousands, mixed);
}

py::object exact(py::handle text, py::handle syntax, py::handle separator, py::handle thousands,
                 py::handle mixed) {
    return translateText(text, scalarOptions(fraclit::Method::exact, 0, syntax, separator),
                         thousands, mixed);
}

py::object approximate(py::handle text, py::handle maxDenominator, py::handle maxNumerator,
                       py::handle fit, py::handle syntax, py::handle separator,
                       py::handle thousands, py::handle mixed) {
    // With max_denominator alone the bound is required and goes through maxDenominatorOf; once
    // another limit is given it becomes optional.
    if (maxNumerator.is_none() && fit.is_none()) {
        if (maxDenominator.is_none()) {
            throw py::type_error("approximate() needs max_denominator, max_numerator or fit");
        }
        return translateText(text,
                             scalarOptions(fraclit::Method::bounded,
                                           maxDenominatorOf(maxDenominator), syntax, separator),
                             thousands, mixed);
    }
    // A None here becomes 0, no bound: max_numerator=100 alone limits the numerator and leaves the
    // denominator free.
    fraclit::TranslateOptions options =
        scalarOptions(fraclit::Method::bounded, optionalCountOf(maxDenominator, "max_denominator"),
                      syntax, separator);
    options.maxNumerator = optionalCountOf(maxNumerator, "max_numerator");
    options.fit = fitOf(fit);
    return translateText(text, options, thousands, mixed);
}

py::object grid(py::handle text, py::handle denominator, py::handle rounding, py::handle syntax,
                py::handle separator, py::handle thousands, py::handle mixed) {
    fraclit::TranslateOptions options = scalarOptions(fraclit::Method::grid, 0, syntax, separator);
    // countOf, not optionalCountOf: None would turn into 0, which means no grid.
    options.denominator = countOf(denominator, "denominator");
    options.rounding = roundingOf(rounding);
    return translateText(text, options, thousands, mixed);
}

// ---- Mixed numbers.

py::str mixed(py::handle fraction, const std::string& separator) {
    if (!py::hasattr(fraction, "numerator") || !py::hasattr(fraction, "denominator")) {
        throw py::type_error(std::string("mixed() takes a fraction (int numerator and "
                                         "denominator attributes), not ") +
                             Py_TYPE(fraction.ptr())->tp_name);
    }
    py::object numerator = fraction.attr("numerator");
    py::object denominator = fraction.attr("denominator");
    int overflow = 0;
    // A result of -1 is ambiguous: it is a valid numerator, an int outside int64 (overflow set, no
    // exception) or a failed conversion. Only the last has an exception pending, and that one is
    // passed on unchanged.
    const long long top = PyLong_AsLongLongAndOverflow(numerator.ptr(), &overflow);
    if (top == -1 && PyErr_Occurred() != nullptr) {
        throw py::error_already_set();
    }
    // A negative, too large or non-int denominator leaves an exception pending, which is cleared
    // below in favour of one ValueError.
    const unsigned long long bottom = PyLong_AsUnsignedLongLong(denominator.ptr());
    if (overflow != 0 || PyErr_Occurred() != nullptr || bottom == 0) {
        PyErr_Clear();
        throw py::value_error("mixed() takes a fraction of an int64 numerator over a uint64 "
                              "denominator of at least 1");
    }
    // With an empty separator 5/2 would come out as "21/2".
    if (!fraclit::mixedSeparatorReadable(separator)) {
        throw py::value_error("mixed(): the separator " +
                              py::repr(py::str(separator)).cast<std::string>() +
                              " would make a mixed number read as another number: it must not "
                              "be empty or hold a digit or '/'");
    }
    const fraclit::Fraction value{top, bottom};
    // The first call, without a buffer, only measures; the second fills the string, its size
    // counting the terminating null that std::string keeps past its end.
    std::string text(fraclit::formatMixed(value, nullptr, 0, separator), '\0');
    fraclit::formatMixed(value, text.data(), text.size() + 1, separator);
    return py::str(text);
}

} // namespace fraclit_python
