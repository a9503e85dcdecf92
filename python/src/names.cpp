// SPDX-License-Identifier: MIT
// The words the module takes and gives, from the library's names table, as
// attributes.
#include "names.hpp"

#include <fraclit/fraclit.h>

#include <string>
#include <vector>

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

// The dict keeps the table's order. A word that stood twice in a table would keep only its last
// number.
template <typename Value> py::dict numbersOf(std::span<const Name<Value>> names) {
    py::dict numbers;
    for (const Name<Value>& entry : names) {
        numbers[entry.word] = static_cast<int>(entry.value);
    }
    return numbers;
}

// Only the words are kept, so a position in the tuple equals the value only for a table that
// starts at 0. STATUS_NAMES can be indexed by a status, but FITS starts with the value 1 at
// position 0.
template <typename Value> py::tuple wordTupleOf(std::span<const Name<Value>> names) {
    py::tuple words(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        words[i] = py::str(names[i].word);
    }
    return words;
}

// The values from `first` on that `name` names, up to the first without a
// name.
template <typename Value>
std::vector<Name<Value>> tableOf(const char* (*name)(Value) noexcept, int first) {
    std::vector<Name<Value>> names;
    // The loop needs values without gaps and a `name` that gives null past the last one: a gap
    // would cut the table short, and a function that never gives null would not let it end.
    for (int i = first; name(static_cast<Value>(i)) != nullptr; ++i) {
        names.push_back({name(static_cast<Value>(i)), static_cast<Value>(i)});
    }
    return names;
}

} // namespace

// The table is built at the first call and lives until the process ends, so the span and pointers
// to its entries stay valid. The initialisation of a local static is thread-safe.
std::span<const Name<fraclit::Method>> methodNames() {
    static const std::vector<Name<fraclit::Method>> names = tableOf(fraclit::methodName, 0);
    return names;
}

std::span<const Name<fraclit::Syntax>> syntaxNames() {
    static const std::vector<Name<fraclit::Syntax>> names = tableOf(fraclit::syntaxName, 0);
    return names;
}

std::span<const Name<fraclit::Rounding>> roundingNames() {
    static const std::vector<Name<fraclit::Rounding>> names = tableOf(fraclit::roundingName, 0);
    return names;
}

std::span<const Name<fraclit::Fit>> fitNames() {
    // The table starts at 1 to leave out "none", which is right only while that value is 0.
    static_assert(static_cast<int>(fraclit::Fit::none) == 0);
    static const std::vector<Name<fraclit::Fit>> names = tableOf(fraclit::fitName, 1);
    return names;
}

std::span<const Name<fraclit::NumberStatus>> statusNames() {
    // statusName names every value ("unknown" past the last), so the
    // statuses are counted to the last.
    static const std::vector<Name<fraclit::NumberStatus>> names = [] {
        std::vector<Name<fraclit::NumberStatus>> table;
        // A status added after `missing` would be left out until this bound is moved.
        for (int i = 0; i <= static_cast<int>(fraclit::NumberStatus::missing); ++i) {
            const auto status = static_cast<fraclit::NumberStatus>(i);
            table.push_back({fraclit::statusName(status), status});
        }
        return table;
    }();
    return names;
}

// An object that isn't a str is simply no match, not an error, so b"exact" never equals "exact".
// The comparison is exact, with case counted.
bool isWord(py::handle given, const char* word) {
    return PyUnicode_Check(given.ptr()) && PyUnicode_CompareWithASCIIString(given.ptr(), word) == 0;
}

// For decimal_separator=";" the message reads: decimal_separator must be '.' or ',', not ';'.
[[noreturn]] void throwBadChoice(const char* name, const std::string& choices, py::handle given) {
    throw py::value_error(std::string(name) + " must be " + choices + ", not " +
                          py::repr(given).cast<std::string>());
}

void addNames(py::module_& module) {
    // The template arguments are spelled out because Value can't be deduced from a plain array
    // such as MODE_NAMES, which has to convert to a span first.
    module.attr("METHODS") = numbersOf<fraclit::Method>(methodNames());
    module.attr("MODES") = numbersOf<fraclit::Method>(MODE_NAMES);
    module.attr("SYNTAXES") = numbersOf<fraclit::Syntax>(syntaxNames());
    module.attr("DECIMAL_SEPARATORS") = wordTupleOf<char>(SEPARATOR_NAMES);
    module.attr("ROUNDINGS") = wordTupleOf<fraclit::Rounding>(roundingNames());
    module.attr("FITS") = wordTupleOf<fraclit::Fit>(fitNames());
    module.attr("MISSING_CHOICES") = wordTupleOf<bool>(MISSING_NAMES);
    module.attr("STATUS_NAMES") = wordTupleOf<fraclit::NumberStatus>(statusNames());
}

} // namespace fraclit_python
