// SPDX-License-Identifier: MIT
// The one table of the words the module takes and gives, as attributes.
#include "names.hpp"

#include <fraclit/fraclit.h>

#include <string>

namespace fraclit_python {
namespace {

// The C interface numbers the methods and syntaxes as the C++ enumerations
// do, and the statuses as the table's order.
static_assert(static_cast<int>(fraclit::Method::continuedFraction) ==
                  FRACLIT_METHOD_CONTINUED_FRACTION &&
              static_cast<int>(fraclit::Method::exact) == FRACLIT_METHOD_EXACT &&
              static_cast<int>(fraclit::Method::bounded) == FRACLIT_METHOD_BOUNDED &&
              static_cast<int>(fraclit::Method::grid) == FRACLIT_METHOD_GRID);
static_assert(static_cast<int>(fraclit::Syntax::strict) == FRACLIT_SYNTAX_STRICT &&
              static_cast<int>(fraclit::Syntax::python) == FRACLIT_SYNTAX_PYTHON);

template <typename Value> py::dict numbersOf(std::span<const Name<Value>> names) {
    py::dict numbers;
    for (const Name<Value>& entry : names) {
        numbers[entry.word] = static_cast<int>(entry.value);
    }
    return numbers;
}

template <typename Value> py::tuple wordTupleOf(std::span<const Name<Value>> names) {
    py::tuple words(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        words[i] = py::str(names[i].word);
    }
    return words;
}

constexpr bool statusesInOrder() {
    for (std::size_t i = 0; i < std::size(STATUS_NAMES); ++i) {
        if (static_cast<std::size_t>(STATUS_NAMES[i].value) != i) {
            return false;
        }
    }
    return true;
}
static_assert(statusesInOrder());

} // namespace

bool isWord(py::handle given, const char* word) {
    return PyUnicode_Check(given.ptr()) && PyUnicode_CompareWithASCIIString(given.ptr(), word) == 0;
}

[[noreturn]] void throwBadChoice(const char* name, const std::string& choices, py::handle given) {
    throw py::value_error(std::string(name) + " must be " + choices + ", not " +
                          py::repr(given).cast<std::string>());
}

void addNames(py::module_& module) {
    module.attr("METHODS") = numbersOf<fraclit::Method>(METHOD_NAMES);
    module.attr("MODES") = numbersOf<fraclit::Method>(MODE_NAMES);
    module.attr("SYNTAXES") = numbersOf<fraclit::Syntax>(SYNTAX_NAMES);
    module.attr("DECIMAL_SEPARATORS") = wordTupleOf<char>(SEPARATOR_NAMES);
    module.attr("ROUNDINGS") = wordTupleOf<fraclit::Rounding>(ROUNDING_NAMES);
    module.attr("FITS") = wordTupleOf<fraclit::Fit>(FIT_NAMES);
    module.attr("MISSING_CHOICES") = wordTupleOf<bool>(MISSING_NAMES);
    module.attr("STATUS_NAMES") = wordTupleOf<fraclit::NumberStatus>(STATUS_NAMES);
}

} // namespace fraclit_python
