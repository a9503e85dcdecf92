// SPDX-License-Identifier: MIT
// The keyword arguments of every translation, read into the library's
// options.
#pragma once

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace fraclit_python {

// An int from 1 to 2**64 - 1 given as the argument `name`.
uint64_t countOf(py::handle bound, const char* name);

uint64_t maxDenominatorOf(py::handle bound);

// countOf, or 0 (no bound, no grid) for None.
uint64_t optionalCountOf(py::handle bound, const char* name);

// syntax="strict" or "python", decimal_separator="." or ",", rounding= and
// fit=; None for their defaults.
fraclit::Syntax syntaxOf(py::handle given);
char separatorOf(py::handle given);
fraclit::Rounding roundingOf(py::handle given);
fraclit::Fit fitOf(py::handle given);

// translate_array's keyword arguments, each None where not given.
struct BatchArguments {
    py::object method = py::none();
    py::object mode = py::none(); // method='s older name
    py::object maxDenominator = py::none();
    py::object syntax = py::none();
    py::object separator = py::none();
    py::object maxNumerator = py::none();
    py::object fit = py::none();
    py::object denominator = py::none();
    py::object rounding = py::none();
    py::object keepDenominator = py::none();
    py::object missing = py::none();
    py::object naValues = py::none();
};

// The C interface numbers the roundings and fits as the C++ enumerations do.
static_assert(static_cast<int>(fraclit::Rounding::towardZero) == FRACLIT_ROUNDING_TOWARD_ZERO &&
              static_cast<int>(fraclit::Fit::int16) == FRACLIT_FIT_INT16);

// A scalar call's options.
fraclit::TranslateOptions scalarOptions(fraclit::Method method, uint64_t maxDenominator,
                                        py::handle syntax, py::handle separator);

// The keyword arguments by their Python names (method, mode,
// max_denominator, syntax, decimal_separator, max_numerator, fit,
// denominator, rounding, keep_denominator, missing, na_values); TypeError for
// another name.
BatchArguments batchArgumentsOf(const py::kwargs& keywords);

// The options of translate_array's arguments, each checked here: the method
// (by name, or mode= by its older name), the keywords that belong to it (a
// ValueError for those of another method, and where the method's own are
// missing), and their values, as the scalar calls check them.
fraclit::TranslateOptions batchOptions(const BatchArguments& given);

// translate_array's missing= ("missing", the default, or "invalid": a blank
// text refused as a literal would be) and na_values= (texts that stand for
// no value, matched against the text without its surrounding blanks), as
// the library's rule under `syntax`, with the tokens' bytes it points into.
// TypeError for na_values that aren't texts, ValueError for another missing=
// or a token that could never match (empty, blank, or with blanks at an end).
class MissingRule {
public:
    MissingRule(py::handle missing, py::handle naValues, fraclit::Syntax syntax);
    MissingRule(const MissingRule&) = delete;
    MissingRule& operator=(const MissingRule&) = delete;

    const fraclit::MissingValues& values() const { return values_; }

private:
    std::vector<std::string> tokens_;
    std::vector<std::string_view> views_;
    fraclit::MissingValues values_;
};

} // namespace fraclit_python
