// SPDX-License-Identifier: MIT
// The words the module takes and gives: the library's names of the
// methods, syntaxes, roundings, fits and statuses, and the module's own
// separators, missing= choices and mode= words. The keyword checks read
// them, and the module exposes them for the package's constants and types.
#pragma once

#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

#include <span>
#include <string>

namespace py = pybind11;

namespace fraclit_python {

template <typename Value> struct Name {
    const char* word;
    Value value;
};

// The library's names table (fraclit::methodName and the rest), read once:
// the methods, syntaxes, roundings, fits but "none" (fit=None is no fit) and
// the statuses, each name with its value, in the enumeration's order.
std::span<const Name<fraclit::Method>> methodNames();
std::span<const Name<fraclit::Syntax>> syntaxNames();
std::span<const Name<fraclit::Rounding>> roundingNames();
std::span<const Name<fraclit::Fit>> fitNames();
std::span<const Name<fraclit::NumberStatus>> statusNames();

// The module's own words, which the library has no names for.
// mode=, the older name of method=, with its older words.
inline constexpr Name<fraclit::Method> MODE_NAMES[] = {
    {"default", fraclit::Method::continuedFraction},
    {"exact", fraclit::Method::exact},
    {"bounded", fraclit::Method::bounded}};

inline constexpr Name<char> SEPARATOR_NAMES[] = {{".", '.'}, {",", ','}};

// missing=: whether a blank text is invalid.
inline constexpr Name<bool> MISSING_NAMES[] = {{"missing", false}, {"invalid", true}};

bool isWord(py::handle given, const char* word);

// The words, quoted and joined: "'a', 'b' or 'c'" (`last` before the last
// one, ", " between the rest).
template <typename Value>
std::string wordsOf(std::span<const Name<Value>> names, const char* last = " or ") {
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            words += i + 1 == names.size() ? last : ", ";
        }
        words += std::string("'") + names[i].word + "'";
    }
    return words;
}

[[noreturn]] void throwBadChoice(const char* name, const std::string& choices, py::handle given);

// The value whose word `given` is, or `absent` for None; ValueError naming
// the keyword `name` and the words for anything else.
template <typename Value>
Value valueOf(py::handle given, std::span<const Name<Value>> names, const char* name,
              Value absent) {
    if (given.is_none()) {
        return absent;
    }
    for (const Name<Value>& entry : names) {
        if (isWord(given, entry.word)) {
            return entry.value;
        }
    }
    throwBadChoice(name, wordsOf(names), given);
}

// The table as the module's attributes: METHODS and MODES (each word's
// number in the C interface), SYNTAXES (the same), DECIMAL_SEPARATORS,
// ROUNDINGS, FITS, MISSING_CHOICES and STATUS_NAMES (tuples of words).
void addNames(py::module_& module);

} // namespace fraclit_python
