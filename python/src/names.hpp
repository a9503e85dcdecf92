// SPDX-License-Identifier: MIT
// The one table of the words the module takes and gives: methods, syntaxes,
// separators, roundings, fits, missing= choices and statuses. The keyword
// checks read it, and the module exposes it for the package's constants and
// types.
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

inline constexpr Name<fraclit::Method> METHOD_NAMES[] = {
    {"continued-fraction", fraclit::Method::continuedFraction},
    {"exact", fraclit::Method::exact},
    {"bounded", fraclit::Method::bounded},
    {"grid", fraclit::Method::grid}};

// mode=, the older name of method=, with its older words.
inline constexpr Name<fraclit::Method> MODE_NAMES[] = {
    {"default", fraclit::Method::continuedFraction},
    {"exact", fraclit::Method::exact},
    {"bounded", fraclit::Method::bounded}};

inline constexpr Name<fraclit::Syntax> SYNTAX_NAMES[] = {{"strict", fraclit::Syntax::strict},
                                                         {"python", fraclit::Syntax::python}};

inline constexpr Name<char> SEPARATOR_NAMES[] = {{".", '.'}, {",", ','}};

inline constexpr Name<fraclit::Rounding> ROUNDING_NAMES[] = {
    {"half-even", fraclit::Rounding::halfEven},
    {"half-up", fraclit::Rounding::halfUp},
    {"down", fraclit::Rounding::down},
    {"up", fraclit::Rounding::up},
    {"toward-zero", fraclit::Rounding::towardZero}};

inline constexpr Name<fraclit::Fit> FIT_NAMES[] = {{"int32", fraclit::Fit::int32},
                                                   {"uint32", fraclit::Fit::uint32},
                                                   {"int16", fraclit::Fit::int16}};

// missing=: whether a blank text is invalid.
inline constexpr Name<bool> MISSING_NAMES[] = {{"missing", false}, {"invalid", true}};

// Indexed by the status's number.
inline constexpr Name<fraclit::NumberStatus> STATUS_NAMES[] = {
    {"ok", fraclit::NumberStatus::ok},
    {"invalid", fraclit::NumberStatus::invalid},
    {"out-of-range", fraclit::NumberStatus::outOfRange},
    {"out-of-memory", fraclit::NumberStatus::outOfMemory},
    {"missing", fraclit::NumberStatus::missing}};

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
