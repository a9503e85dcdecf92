// SPDX-License-Identifier: MIT
// The one table of names for the methods, syntaxes, roundings, fits and
// statuses, both ways, and which option doesn't apply to a method.
#include <fraclit/number.hpp>

#include <cstddef>
#include <string_view>

namespace fraclit {
namespace {

// Each table lists the names in the enumeration's order, from 0.
constexpr const char* METHODS[] = {"continued-fraction", "exact", "bounded", "grid"};
constexpr const char* SYNTAXES[] = {"strict", "python"};
constexpr const char* ROUNDINGS[] = {"half-even", "half-up", "down", "up", "toward-zero"};
constexpr const char* FITS[] = {"none", "int32", "uint32", "int16"};

// The lookups below use an enumerator's number as its table index, so names and enumerators must
// stand in the same order. This stops the build when an insertion or removal shifts a last
// enumerator: Fit::int16 has to stay 3, the index of "int16" in FITS.
static_assert(static_cast<int>(Method::grid) == 3 && static_cast<int>(Syntax::python) == 1 &&
              static_cast<int>(Rounding::towardZero) == 4 && static_cast<int>(Fit::int16) == 3);

// N is deduced from the table passed in, so the bounds check follows the table's length when a
// name is added.
template <std::size_t N, typename Enum>
const char* nameIn(const char* const (&names)[N], Enum value) {
    // A negative enumerator value would wrap to a huge index here, so the one comparison below
    // refuses both ends and gives nullptr.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : nullptr;
}

// The inverse of nameIn, by linear search. The match is exact, case included, and `value` is left
// alone when no name fits.
template <std::size_t N, typename Enum>
bool valueIn(const char* const (&names)[N], std::string_view name, Enum& value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            value = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

} // namespace

const char* methodName(Method method) noexcept {
    return nameIn(METHODS, method);
}
const char* syntaxName(Syntax syntax) noexcept {
    return nameIn(SYNTAXES, syntax);
}
const char* roundingName(Rounding rounding) noexcept {
    return nameIn(ROUNDINGS, rounding);
}
const char* fitName(Fit fit) noexcept {
    return nameIn(FITS, fit);
}

bool methodByName(std::string_view name, Method& value) noexcept {
    return valueIn(METHODS, name, value);
}
bool syntaxByName(std::string_view name, Syntax& value) noexcept {
    return valueIn(SYNTAXES, name, value);
}
bool roundingByName(std::string_view name, Rounding& value) noexcept {
    return valueIn(ROUNDINGS, name, value);
}
bool fitByName(std::string_view name, Fit& value) noexcept {
    return valueIn(FITS, name, value);
}

bool statusByName(std::string_view name, NumberStatus& value) noexcept {
    // The names come from statusName, so there is no second table to keep in step. The bound is
    // inclusive: a status numbered above `missing` would not be found.
    for (int i = 0; i <= static_cast<int>(NumberStatus::missing); ++i) {
        const auto status = static_cast<NumberStatus>(i);
        if (name == statusName(status)) {
            value = status;
            return true;
        }
    }
    return false;
}

// Gives the first field that differs from its default though the method doesn't use it. With the
// exact method and both maxDenominator and rounding changed, the answer is maxDenominator.
OptionField unusedOption(const TranslateOptions& options) noexcept {
    // An option set explicitly to its default value can't be told from one left unset, so it is
    // not reported.
    const TranslateOptions defaults;
    const bool bounded = options.method == Method::bounded;
    const bool grid = options.method == Method::grid;
    if (!bounded && options.maxDenominator != defaults.maxDenominator) {
        return OptionField::maxDenominator;
    }
    if (!bounded && options.maxNumerator != defaults.maxNumerator) {
        return OptionField::maxNumerator;
    }
    if (!bounded && options.fit != defaults.fit) {
        return OptionField::fit;
    }
    if (!grid && options.denominator != defaults.denominator) {
        return OptionField::denominator;
    }
    if (!grid && options.rounding != defaults.rounding) {
        return OptionField::rounding;
    }
    if (!grid && options.keepDenominator != defaults.keepDenominator) {
        return OptionField::keepDenominator;
    }
    return OptionField::none;
}

} // namespace fraclit
