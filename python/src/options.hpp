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
    py::object thousands = py::none();
    py::object mixed = py::none();
};

// thousands= (None, or the group separator: ",", ".", "'", "_", " ",
// "\u00a0" or "\u202f", each no-break space standing for both and for the
// byte 0xA0) and mixed= (None or False; True for mixed numbers apart by a
// space; or their separator as a str) into `options`, whose method, syntax
// and decimal separator are set: TypeError for a value of another type,
// ValueError for another text and for a combination the library can't read
// (the group separator equal to the decimal one, "_" under syntax="python",
// a space with mixed, a separator that would read as part of the number).
// A str separator is viewed in place: it must outlive the options.
void readingOptionsOf(fraclit::TranslateOptions& options, py::handle thousands, py::handle mixed);

// thousands='s texts, in order, for the module's THOUSANDS.
py::tuple thousandsWords();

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
