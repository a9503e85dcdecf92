// SPDX-License-Identifier: MIT
// The options record: its set-up (the sized initialiser and the one for
// binaries built against 0.2) and its conversion to the C++ options.
#include "interface/c_options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fraclit::detail {
namespace {

// The C++ options of a caller's record: a field the caller's layout doesn't
// reach (its `size` ends before it) keeps its default, and a value that no
// enumerator has makes the options invalid, never an enumeration value
// outside its range.
template <typename Field> bool reaches(const fraclit_options& options, std::size_t offset) {
    return options.size >= offset + sizeof(Field);
}

// Where uint64_t is aligned to 8 bytes, a caller of version 0.2's layout
// sends a size of 64, and bytes 60 to 63 are its padding, which C doesn't
// promise to clear: the fields added later start at 64, or reaches<> would
// take that padding for their value. Where pointers are 8 bytes too, this
// version's size is 112 (no padding at its end), and the next field must
// start at 112. The checks below stop a change that grows the record, for
// its author to check each new field's offset; a field put in the padding
// leaves the size as it was, which is why the header states the rule
// beside the record.
static_assert(alignof(uint64_t) != 8 || offsetof(fraclit_options, missing_token_count) == 64,
              "the first field past version 0.2's record starts at its size, 64");
static_assert(alignof(uint64_t) != 8 || sizeof(void*) != 8 ||
                  (offsetof(fraclit_options, mixed_separator_length) == 88 &&
                   sizeof(fraclit_options) == 112),
              "fraclit_options changed: each new field must start at or past 112, this "
              "version's size (never in the tail padding); then update this check");

// The record as version 0.2 laid it out, which the unsized
// fraclit_options_init writes for the binaries built against it.
struct OptionsOfVersion02 {
    uint32_t size;
    int32_t method;
    uint64_t max_denominator;
    int32_t syntax;
    int32_t decimal_separator;
    int32_t reduce;
    uint64_t max_numerator;
    uint64_t denominator;
    int32_t rounding;
    int32_t keep_denominator;
    int32_t fit;
};
static_assert(sizeof(OptionsOfVersion02) <= sizeof(fraclit_options) &&
              offsetof(OptionsOfVersion02, fit) == offsetof(fraclit_options, fit));

fraclit::Method methodOf(int32_t method, bool& known) {
    switch (method) {
    case FRACLIT_METHOD_CONTINUED_FRACTION:
        return fraclit::Method::continuedFraction;
    case FRACLIT_METHOD_EXACT:
        return fraclit::Method::exact;
    case FRACLIT_METHOD_BOUNDED:
        return fraclit::Method::bounded;
    case FRACLIT_METHOD_GRID:
        return fraclit::Method::grid;
    default:
        known = false;
        return fraclit::Method::continuedFraction;
    }
}

fraclit::Syntax syntaxOf(int32_t syntax, bool& known) {
    switch (syntax) {
    case FRACLIT_SYNTAX_STRICT:
        return fraclit::Syntax::strict;
    case FRACLIT_SYNTAX_PYTHON:
        return fraclit::Syntax::python;
    default:
        known = false;
        return fraclit::Syntax::strict;
    }
}

char separatorOf(int32_t separator, bool& known) {
    if (separator == '.' || separator == ',') {
        return static_cast<char>(separator);
    }
    known = false;
    return '.';
}

fraclit::Rounding roundingOf(int32_t rounding, bool& known) {
    switch (rounding) {
    case FRACLIT_ROUNDING_HALF_EVEN:
        return fraclit::Rounding::halfEven;
    case FRACLIT_ROUNDING_HALF_UP:
        return fraclit::Rounding::halfUp;
    case FRACLIT_ROUNDING_DOWN:
        return fraclit::Rounding::down;
    case FRACLIT_ROUNDING_UP:
        return fraclit::Rounding::up;
    case FRACLIT_ROUNDING_TOWARD_ZERO:
        return fraclit::Rounding::towardZero;
    default:
        known = false;
        return fraclit::Rounding::halfEven;
    }
}

fraclit::Fit fitOf(int32_t fit, bool& known) {
    switch (fit) {
    case FRACLIT_FIT_NONE:
        return fraclit::Fit::none;
    case FRACLIT_FIT_INT32:
        return fraclit::Fit::int32;
    case FRACLIT_FIT_UINT32:
        return fraclit::Fit::uint32;
    case FRACLIT_FIT_INT16:
        return fraclit::Fit::int16;
    default:
        known = false;
        return fraclit::Fit::none;
    }
}

// The missing fields of a record whose size reaches them.
void readMissing(const fraclit_options& given, CppOptions& result) {
    if (reaches<int32_t>(given, offsetof(fraclit_options, missing))) {
        if (given.missing != FRACLIT_BLANK_MISSING && given.missing != FRACLIT_BLANK_INVALID) {
            result.known = false;
        }
        result.missing.blankIsInvalid = given.missing == FRACLIT_BLANK_INVALID;
    }
    if (!reaches<const fraclit_text*>(given, offsetof(fraclit_options, missing_tokens)) ||
        given.missing_token_count == 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(given.missing_token_count);
    if (given.missing_tokens == nullptr || count != given.missing_token_count) {
        result.known = false;
        return;
    }
    result.missing.tokens = given.missing_tokens;
    result.missing.tokenCount = count;
    for (std::size_t i = 0; i < result.missing.tokenCount; ++i) {
        if (result.missing.tokens[i].data == nullptr && result.missing.tokens[i].length != 0) {
            result.known = false;
        }
    }
}

} // namespace

// Whether a present text stands for no value, by isMissingText's one rule:
// its blanks first, then each token in turn.
bool isMissingElement(std::string_view text, const CppOptions& options) {
    const fraclit::Syntax syntax = options.options.syntax;
    if (fraclit::isMissingText(text, syntax, {options.missing.blankIsInvalid, nullptr, 0})) {
        return true;
    }
    for (std::size_t i = 0; i < options.missing.tokenCount; ++i) {
        const fraclit_text& token = options.missing.tokens[i];
        const std::string_view view =
            token.length == 0 ? std::string_view() : std::string_view(token.data, token.length);
        if (fraclit::isMissingText(text, syntax, {true, &view, 1})) {
            return true;
        }
    }
    return false;
}

// The group separator and the mixed numbers, where the caller's record has
// them. The no-break spaces by either code point; another that is none of
// the separators is refused as invalid options.
void readReadings(const fraclit_options& given, CppOptions& result) {
    fraclit::TranslateOptions& options = result.options;
    if (reaches<int32_t>(given, offsetof(fraclit_options, group_separator))) {
        const int32_t group = given.group_separator;
        if (group == 0xA0 || group == 0x202F) {
            options.groupSeparator = '\xA0';
        } else if (group >= 0 && group < 0x80) {
            options.groupSeparator = static_cast<char>(group);
        } else {
            result.known = false;
        }
    }
    if (reaches<int32_t>(given, offsetof(fraclit_options, mixed))) {
        options.mixed = given.mixed != 0;
    }
    if (reaches<const char*>(given, offsetof(fraclit_options, mixed_separator)) &&
        given.mixed_separator != nullptr &&
        reaches<uint64_t>(given, offsetof(fraclit_options, mixed_separator_length))) {
        if constexpr (sizeof(std::size_t) < sizeof(uint64_t)) {
            if (given.mixed_separator_length > SIZE_MAX) {
                result.known = false;
                return;
            }
        }
        options.mixedSeparator = std::string_view(
            given.mixed_separator, static_cast<std::size_t>(given.mixed_separator_length));
    }
}

CppOptions toCpp(const fraclit_options* given) {
    CppOptions result{fraclit::TranslateOptions{}, CMissing{false, nullptr, 0}, true};
    if (given == nullptr) {
        return result;
    }
    readMissing(*given, result);
    if (reaches<int32_t>(*given, offsetof(fraclit_options, unused_invalid))) {
        result.options.unusedIsInvalid = given->unused_invalid != 0;
    }
    fraclit::TranslateOptions& options = result.options;
    if (reaches<int32_t>(*given, offsetof(fraclit_options, method))) {
        options.method = methodOf(given->method, result.known);
    }
    if (reaches<uint64_t>(*given, offsetof(fraclit_options, max_denominator))) {
        options.maxDenominator = given->max_denominator;
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, syntax))) {
        options.syntax = syntaxOf(given->syntax, result.known);
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, decimal_separator))) {
        options.decimalSeparator = separatorOf(given->decimal_separator, result.known);
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, reduce))) {
        options.reduce = given->reduce != 0;
    }
    if (reaches<uint64_t>(*given, offsetof(fraclit_options, max_numerator))) {
        options.maxNumerator = given->max_numerator;
    }
    if (reaches<uint64_t>(*given, offsetof(fraclit_options, denominator))) {
        options.denominator = given->denominator;
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, rounding))) {
        options.rounding = roundingOf(given->rounding, result.known);
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, keep_denominator))) {
        options.keepDenominator = given->keep_denominator != 0;
    }
    if (reaches<int32_t>(*given, offsetof(fraclit_options, fit))) {
        options.fit = fitOf(given->fit, result.known);
    }
    readReadings(*given, result);
    return result;
}
} // namespace fraclit::detail

extern "C" {

void fraclit_options_init_sized(fraclit_options* options, size_t size) noexcept {
    if (options == nullptr || size < sizeof options->size) {
        return;
    }
    // Field by field over zeros, so that the padding written is zero too.
    fraclit_options defaults;
    std::memset(&defaults, 0, sizeof defaults);
    const fraclit_options fields = FRACLIT_OPTIONS_INIT;
    defaults.size = fields.size;
    defaults.method = fields.method;
    defaults.max_denominator = fields.max_denominator;
    defaults.syntax = fields.syntax;
    defaults.decimal_separator = fields.decimal_separator;
    defaults.reduce = fields.reduce;
    defaults.max_numerator = fields.max_numerator;
    defaults.denominator = fields.denominator;
    defaults.rounding = fields.rounding;
    defaults.keep_denominator = fields.keep_denominator;
    defaults.fit = fields.fit;
    defaults.missing_token_count = fields.missing_token_count;
    defaults.missing_tokens = fields.missing_tokens;
    defaults.missing = fields.missing;
    defaults.unused_invalid = fields.unused_invalid;
    defaults.mixed_separator_length = fields.mixed_separator_length;
    defaults.mixed_separator = fields.mixed_separator;
    defaults.group_separator = fields.group_separator;
    defaults.mixed = fields.mixed;
    const std::size_t written = size < sizeof defaults ? size : sizeof defaults;
    std::memcpy(options, &defaults, written);
    const auto recorded = static_cast<uint32_t>(written);
    std::memcpy(options, &recorded, sizeof recorded);
}

void(fraclit_options_init)(fraclit_options* options) noexcept {
    fraclit_options_init_sized(options, sizeof(fraclit::detail::OptionsOfVersion02));
}

} // extern "C"
