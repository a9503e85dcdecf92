// SPDX-License-Identifier: MIT
// The keyword arguments of every translation, read into the library's
// options.
#include "options.hpp"

#include "text.hpp"

#include <fraclit/fraclit.h>

#include <string>
#include <utility>

namespace fraclit_python {

// An int from 1 to 2**64 - 1 given as the argument `name`.
uint64_t countOf(py::handle bound, const char* name) {
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(bound.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    if (index < py::int_(1)) {
        throw py::value_error(std::string(name) + " must be at least 1");
    }
    const unsigned long long value = PyLong_AsUnsignedLongLong(index.ptr());
    if (PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        PyErr_SetString(PyExc_OverflowError, (std::string(name) + " must be below 2**64").c_str());
        throw py::error_already_set();
    }
    return value;
}

uint64_t maxDenominatorOf(py::handle bound) {
    return countOf(bound, "max_denominator");
}

// countOf, or 0 (no bound, no grid) for None.
uint64_t optionalCountOf(py::handle bound, const char* name) {
    return bound.is_none() ? 0 : countOf(bound, name);
}

// ---- The keyword arguments every translation takes: syntax="strict" or
// "python", decimal_separator="." or ",". None is the default.
namespace {

bool isWord(py::handle given, const char* word) {
    return PyUnicode_Check(given.ptr()) && PyUnicode_CompareWithASCIIString(given.ptr(), word) == 0;
}

[[noreturn]] void throwBadChoice(const char* name, const char* choices, py::handle given) {
    throw py::value_error(std::string(name) + " must be " + choices + ", not " +
                          py::repr(given).cast<std::string>());
}

} // namespace

fraclit::Syntax syntaxOf(py::handle given) {
    if (given.is_none() || isWord(given, "strict")) {
        return fraclit::Syntax::strict;
    }
    if (isWord(given, "python")) {
        return fraclit::Syntax::python;
    }
    throwBadChoice("syntax", "'strict' or 'python'", given);
}

char separatorOf(py::handle given) {
    if (given.is_none() || isWord(given, ".")) {
        return '.';
    }
    if (isWord(given, ",")) {
        return ',';
    }
    throwBadChoice("decimal_separator", "'.' or ','", given);
}

// rounding= and fit=, None for their defaults.
fraclit::Rounding roundingOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Rounding> NAMES[] = {
        {"half-even", fraclit::Rounding::halfEven},
        {"half-up", fraclit::Rounding::halfUp},
        {"down", fraclit::Rounding::down},
        {"up", fraclit::Rounding::up},
        {"toward-zero", fraclit::Rounding::towardZero}};
    if (given.is_none()) {
        return fraclit::Rounding::halfEven;
    }
    for (const auto& [name, rounding] : NAMES) {
        if (isWord(given, name)) {
            return rounding;
        }
    }
    throwBadChoice("rounding", "'half-even', 'half-up', 'down', 'up' or 'toward-zero'", given);
}

fraclit::Fit fitOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Fit> NAMES[] = {
        {"int32", fraclit::Fit::int32},
        {"uint32", fraclit::Fit::uint32},
        {"int16", fraclit::Fit::int16}};
    if (given.is_none()) {
        return fraclit::Fit::none;
    }
    for (const auto& [name, fit] : NAMES) {
        if (isWord(given, name)) {
            return fit;
        }
    }
    throwBadChoice("fit", "'int32', 'uint32' or 'int16'", given);
}

fraclit::TranslateOptions scalarOptions(fraclit::Method method, uint64_t maxDenominator,
                                        py::handle syntax, py::handle separator) {
    fraclit::TranslateOptions options;
    options.method = method;
    options.maxDenominator = maxDenominator;
    options.syntax = syntaxOf(syntax);
    options.decimalSeparator = separatorOf(separator);
    // A Fraction is in lowest terms; only the continued fraction's pair may
    // not be.
    options.reduce = method == fraclit::Method::continuedFraction;
    return options;
}

// The options of translate_array's arguments, as the package checked them:
// method, bound, syntax and separator as the C interface numbers them. A
// syntax or separator it has no number for leaves every text invalid, as the
// C interface's batch gives it.
fraclit::TranslateOptions batchOptions(int32_t method, uint64_t maxDenominator, int32_t syntax,
                                       int32_t separator, const Shape& shape) {
    if (method < FRACLIT_METHOD_CONTINUED_FRACTION || method > FRACLIT_METHOD_GRID) {
        throw py::value_error("method must be 0, 1, 2 or 3");
    }
    const bool known = (syntax == FRACLIT_SYNTAX_STRICT || syntax == FRACLIT_SYNTAX_PYTHON) &&
                       (separator == '.' || separator == ',');
    fraclit::TranslateOptions options;
    options.method = static_cast<fraclit::Method>(method);
    options.maxDenominator = maxDenominator;
    options.syntax =
        syntax == FRACLIT_SYNTAX_PYTHON ? fraclit::Syntax::python : fraclit::Syntax::strict;
    // No separator at all: options the library refuses.
    options.decimalSeparator = known ? static_cast<char>(separator) : '\0';
    // Every pair in lowest terms, as the scalar calls' Fractions are; only the
    // continued fraction's may not be already.
    options.reduce = options.method == fraclit::Method::continuedFraction;
    options.maxNumerator = optionalCountOf(shape.maxNumerator, "max_numerator");
    options.fit = fitOf(shape.fit);
    options.denominator = optionalCountOf(shape.denominator, "denominator");
    options.rounding = roundingOf(shape.rounding);
    options.keepDenominator = shape.keepDenominator;
    return options;
}

namespace {

bool blankIsInvalidOf(py::handle given) {
    if (given.is_none() || isWord(given, "missing")) {
        return false;
    }
    if (isWord(given, "invalid")) {
        return true;
    }
    throwBadChoice("missing", "'missing' or 'invalid'", given);
}

} // namespace

MissingRule::MissingRule(py::handle missing, py::handle naValues, fraclit::Syntax syntax) {
    values_.blankIsInvalid = blankIsInvalidOf(missing);
    if (naValues.is_none()) {
        return;
    }
    if (PyUnicode_Check(naValues.ptr()) || PyBytes_Check(naValues.ptr())) {
        throw py::type_error("na_values must be a list of texts, not one " +
                             std::string(Py_TYPE(naValues.ptr())->tp_name) + ": na_values=[" +
                             py::repr(naValues).cast<std::string>() + "]");
    }
    std::vector<py::object> given;
    for (py::handle token : py::iter(naValues)) {
        std::string scratch;
        std::string_view view;
        if (!viewText(token.ptr(), view, scratch)) {
            throwWrongType("each of na_values", token.ptr());
        }
        tokens_.emplace_back(view);
        given.push_back(py::reinterpret_borrow<py::object>(token));
    }
    views_.assign(tokens_.begin(), tokens_.end());
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // A token matches a text of its own bytes only where it is the text
        // without its blanks, and not blank itself.
        const fraclit::MissingValues alone{true, &views_[i], 1};
        if (!fraclit::isMissingText(views_[i], syntax, alone)) {
            throw py::value_error("na_values: " + py::repr(given[i]).cast<std::string>() +
                                  " can never match: a token is compared with the text without "
                                  "its surrounding blanks, so it must hold something else and "
                                  "have no blank at either end");
        }
    }
    values_.tokens = views_.data();
    values_.tokenCount = views_.size();
}

} // namespace fraclit_python
