// SPDX-License-Identifier: MIT
// The C faces of the names table and of unusedOption. The C values of each
// enumeration are the C++ ones (c_interface.cpp and c_options.cpp convert
// them one by one; the checks below hold the two tables together).
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include "interface/c_options.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Translates between the enumeration values of the C interface and their names, and reports which
// field of an options record goes unused. nameOf and valueOf hold the range and NULL tests, and
// the exported functions just pick the enumeration and the C++ lookup. Values cross by a plain
// cast, which is right only while both sides number them alike; the checks below stop the build
// when a value they name drifts.
static_assert(FRACLIT_METHOD_GRID == static_cast<int32_t>(fraclit::Method::grid) &&
              FRACLIT_METHOD_BOUNDED == static_cast<int32_t>(fraclit::Method::bounded) &&
              FRACLIT_METHOD_EXACT == static_cast<int32_t>(fraclit::Method::exact));
static_assert(FRACLIT_SYNTAX_PYTHON == static_cast<int32_t>(fraclit::Syntax::python));
static_assert(FRACLIT_ROUNDING_TOWARD_ZERO == static_cast<int32_t>(fraclit::Rounding::towardZero) &&
              FRACLIT_ROUNDING_UP == static_cast<int32_t>(fraclit::Rounding::up) &&
              FRACLIT_ROUNDING_DOWN == static_cast<int32_t>(fraclit::Rounding::down) &&
              FRACLIT_ROUNDING_HALF_UP == static_cast<int32_t>(fraclit::Rounding::halfUp));
static_assert(FRACLIT_FIT_INT16 == static_cast<int32_t>(fraclit::Fit::int16) &&
              FRACLIT_FIT_UINT32 == static_cast<int32_t>(fraclit::Fit::uint32) &&
              FRACLIT_FIT_INT32 == static_cast<int32_t>(fraclit::Fit::int32));
// fraclit_status_by_name returns the C++ value by a cast, not through a switch, so the numbers
// themselves must agree.
static_assert(FRACLIT_MISSING == static_cast<int32_t>(fraclit::NumberStatus::missing));
// Needed for the cast in fraclit_unused_option, which hands out an OptionField as a C field code.
static_assert(FRACLIT_FIELD_KEEP_DENOMINATOR ==
                  static_cast<int32_t>(fraclit::OptionField::keepDenominator) &&
              FRACLIT_FIELD_MAX_DENOMINATOR ==
                  static_cast<int32_t>(fraclit::OptionField::maxDenominator));

// A value of 0 ... 255 as the enumeration, or nullptr's name for the rest.
template <typename Enum, typename Name> const char* nameOf(int32_t value, Name name) {
    // The range is tested before the cast: in a one-byte enumeration 256 would turn into 0 and get
    // the name of another value.
    return value < 0 || value > 255 ? nullptr : name(static_cast<Enum>(value));
}

// Gives -1 for a NULL or unknown name, a value that nameOf in turn answers with nullptr. `value`
// is read only when byName reports a match.
template <typename Enum, typename ByName>
int32_t valueOf(const char* name, std::size_t length, ByName byName) {
    Enum value{};
    return name != nullptr && byName(std::string_view(name, length), value)
               ? static_cast<int32_t>(value)
               : -1;
}

} // namespace

extern "C" {

const char* fraclit_method_name(int32_t method) noexcept {
    return nameOf<fraclit::Method>(method, fraclit::methodName);
}
const char* fraclit_syntax_name(int32_t syntax) noexcept {
    return nameOf<fraclit::Syntax>(syntax, fraclit::syntaxName);
}
const char* fraclit_rounding_name(int32_t rounding) noexcept {
    return nameOf<fraclit::Rounding>(rounding, fraclit::roundingName);
}
const char* fraclit_fit_name(int32_t fit) noexcept {
    return nameOf<fraclit::Fit>(fit, fraclit::fitName);
}

int32_t fraclit_method_by_name(const char* name, size_t length) noexcept {
    return valueOf<fraclit::Method>(name, length, fraclit::methodByName);
}
int32_t fraclit_syntax_by_name(const char* name, size_t length) noexcept {
    return valueOf<fraclit::Syntax>(name, length, fraclit::syntaxByName);
}
int32_t fraclit_rounding_by_name(const char* name, size_t length) noexcept {
    return valueOf<fraclit::Rounding>(name, length, fraclit::roundingByName);
}
int32_t fraclit_fit_by_name(const char* name, size_t length) noexcept {
    return valueOf<fraclit::Fit>(name, length, fraclit::fitByName);
}
int32_t fraclit_status_by_name(const char* name, size_t length) noexcept {
    return valueOf<fraclit::NumberStatus>(name, length, fraclit::statusByName);
}

int32_t fraclit_unused_option(const fraclit_options* options) noexcept {
    // NULL stands for the default options, in which no field was set by the caller.
    if (options == nullptr) {
        return FRACLIT_FIELD_NONE;
    }
    const fraclit::detail::CppOptions converted = fraclit::detail::toCpp(options);
    // Unknown options give FRACLIT_FIELD_NONE too, so this answer doesn't show that a record is
    // valid; a translate call with the same record returns invalid.
    return converted.known ? static_cast<int32_t>(fraclit::unusedOption(converted.options))
                           : FRACLIT_FIELD_NONE;
}

} // extern "C"
