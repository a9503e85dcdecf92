// SPDX-License-Identifier: MIT
// The options record of the C interface as the C++ options, for the Arrow
// calls: each field the caller's `size` reaches, each enumeration checked
// against the values the header fixes.
#include "arrow_internal.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace fraclit::arrow {
namespace {

template <typename Field> bool reaches(const fraclit_options& options, std::size_t offset) {
    return options.size >= offset + sizeof(Field);
}

// `value` as the enumerator of the same number below `count`, or false.
template <typename Enum> bool enumOf(int32_t value, int32_t count, Enum& out) {
    if (value < 0 || value >= count) {
        return false;
    }
    out = static_cast<Enum>(value);
    return true;
}

// The C values are the C++ enumerators' own numbers, in the same order.
static_assert(FRACLIT_METHOD_GRID == static_cast<int>(Method::grid) &&
              FRACLIT_SYNTAX_PYTHON == static_cast<int>(Syntax::python) &&
              FRACLIT_ROUNDING_TOWARD_ZERO == static_cast<int>(Rounding::towardZero) &&
              FRACLIT_FIT_INT16 == static_cast<int>(Fit::int16));

bool readEnums(const fraclit_options& given, TranslateOptions& options) {
    bool known = true;
    if (reaches<int32_t>(given, offsetof(fraclit_options, method))) {
        known = known && enumOf(given.method, FRACLIT_METHOD_GRID + 1, options.method);
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, syntax))) {
        known = known && enumOf(given.syntax, FRACLIT_SYNTAX_PYTHON + 1, options.syntax);
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, rounding))) {
        known = known && enumOf(given.rounding, FRACLIT_ROUNDING_TOWARD_ZERO + 1, options.rounding);
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, fit))) {
        known = known && enumOf(given.fit, FRACLIT_FIT_INT16 + 1, options.fit);
    }
    return known;
}

bool readOthers(const fraclit_options& given, TranslateOptions& options) {
    if (reaches<uint64_t>(given, offsetof(fraclit_options, max_denominator))) {
        options.maxDenominator = given.max_denominator;
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, decimal_separator))) {
        if (given.decimal_separator != '.' && given.decimal_separator != ',') {
            return false;
        }
        options.decimalSeparator = static_cast<char>(given.decimal_separator);
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, reduce))) {
        options.reduce = given.reduce != 0;
    }
    if (reaches<uint64_t>(given, offsetof(fraclit_options, max_numerator))) {
        options.maxNumerator = given.max_numerator;
    }
    if (reaches<uint64_t>(given, offsetof(fraclit_options, denominator))) {
        options.denominator = given.denominator;
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, keep_denominator))) {
        options.keepDenominator = given.keep_denominator != 0;
    }
    return true;
}

} // namespace

bool toOptions(const fraclit_options* given, TranslateOptions& options) noexcept {
    options = TranslateOptions{};
    if (given == nullptr) {
        return true;
    }
    if (!readEnums(*given, options) || !readOthers(*given, options)) {
        return false;
    }
    // A combination no translation takes (the bounded method without a
    // bound, the grid without a denominator) refuses every text, "0" too,
    // which every syntax, separator and method otherwise reads.
    return translate(std::string_view("0"), options).status != NumberStatus::invalid;
}

fraclit_options copyOptions(const fraclit_options* given) noexcept {
    fraclit_options copy = FRACLIT_OPTIONS_INIT;
    if (given != nullptr) {
        const std::size_t size = given->size < sizeof copy ? given->size : sizeof copy;
        std::memcpy(&copy, given, size);
        copy.size = static_cast<uint32_t>(size);
    }
    return copy;
}

} // namespace fraclit::arrow
