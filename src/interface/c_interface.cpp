// SPDX-License-Identifier: MIT
// The C interface: each function converts its C types, calls the C++ one and
// converts back. Nothing here parses a literal.
#include <fraclit/fraclit.h>
#include <fraclit/hashmap.hpp>
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using fraclit::Fraction;
using fraclit::NumberStatus;

static_assert(sizeof(fraclit_fraction) == sizeof(Fraction) &&
              alignof(fraclit_fraction) == alignof(Fraction));

int32_t toC(NumberStatus status) {
    switch (status) {
    case NumberStatus::ok:
        return FRACLIT_OK;
    case NumberStatus::invalid:
        return FRACLIT_INVALID;
    case NumberStatus::outOfRange:
        return FRACLIT_OUT_OF_RANGE;
    case NumberStatus::outOfMemory:
        return FRACLIT_OUT_OF_MEMORY;
    case NumberStatus::missing:
        return FRACLIT_MISSING;
    }
    return FRACLIT_INVALID;
}

// The C++ options of a caller's record: a field the caller's layout doesn't
// reach (its `size` ends before it) keeps its default, and a value that no
// enumerator has makes the options invalid, never an enumeration value
// outside its range.
template <typename Field> bool reaches(const fraclit_options& options, std::size_t offset) {
    return options.size >= offset + sizeof(Field);
}

// Where uint64_t is aligned to 8 bytes, a caller of this layout sends a size
// of 64, and bytes 60 to 63 are its padding, which C doesn't promise to
// clear: a field added later must start at 64 or beyond, or reaches<> would
// take that padding for its value. The check below stops a change that grows
// the record, for its author to check each new field's offset; a field put
// in the padding leaves the size at 64, which is why the header states the
// rule beside the record.
static_assert(alignof(uint64_t) != 8 || (offsetof(fraclit_options, mixed_separator_length) == 64 &&
                                         sizeof(fraclit_options) == 88),
              "fraclit_options changed: each new field must start at or past 88, this "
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

// Converted options, or known == false when a field holds no known value.
struct CppOptions {
    fraclit::TranslateOptions options;
    bool known;
};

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
    CppOptions result{fraclit::TranslateOptions{}, true};
    if (given == nullptr) {
        return result;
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

fraclit_fraction toC(Fraction fraction) {
    return {fraction.numerator, fraction.denominator};
}

// Stores the outcome where the caller asked for it and hands the status back.
int32_t deliver(Fraction fraction, NumberStatus status, fraclit_fraction* result) {
    if (result != nullptr) {
        *result = toC(fraction);
    }
    return toC(status);
}

fraclit::HashTable* toCpp(fraclit_table* table) {
    return reinterpret_cast<fraclit::HashTable*>(table);
}

const fraclit::HashTable* toCpp(const fraclit_table* table) {
    return reinterpret_cast<const fraclit::HashTable*>(table);
}

// Text i of an offsets layout, or false when its offsets can't be read as one.
bool textAt(const char* data, const int64_t* offsets, std::size_t i, std::string_view& text) {
    const int64_t first = offsets[i];
    const int64_t last = offsets[i + 1];
    if (first < 0 || last < first) {
        return false;
    }
    if (first == last) {
        text = std::string_view();
        return true;
    }
    if (data == nullptr) {
        return false;
    }
    text = std::string_view(data + first, static_cast<std::size_t>(last - first));
    return true;
}

// The batch goes through the C++ batch call, a chunk of views at a time on
// the stack; a text whose offsets are unusable goes over as an empty view and
// comes back invalid. `present` says which elements the caller holds: the
// others are missing, and nothing of them is read.
constexpr std::size_t CHUNK = 64;

struct AllPresent {
    bool operator()(std::size_t) const { return true; }
};

struct ValidityBits {
    const uint8_t* validity;
    bool operator()(std::size_t i) const { return (validity[i / 8] >> (i % 8) & 1) != 0; }
};

template <typename Present>
std::size_t translateChunk(const char* data, const int64_t* offsets, std::size_t start,
                           std::size_t size, const fraclit::TranslateOptions& options,
                           Present present, fraclit_fraction* results, uint8_t* statuses) {
    std::string_view views[CHUNK];
    bool usable[CHUNK];
    std::size_t viewCount = 0;
    for (std::size_t i = 0; i < size; ++i) {
        usable[i] = false;
        if (!present(start + i)) {
            continue;
        }
        usable[i] = textAt(data, offsets, start + i, views[viewCount]);
        if (!usable[i]) {
            views[viewCount] = std::string_view();
        }
        ++viewCount;
    }
    Fraction fractions[CHUNK];
    NumberStatus numberStatuses[CHUNK];
    const std::size_t translated =
        fraclit::translate(views, viewCount, options, fractions, numberStatuses);
    std::size_t k = 0;
    for (std::size_t i = 0; i < size; ++i) {
        fraclit_fraction& result = results[start + i];
        uint8_t& status = statuses[start + i];
        if (!present(start + i)) {
            result = {0, 0};
            status = FRACLIT_MISSING;
            continue;
        }
        result = usable[i] ? toC(fractions[k]) : fraclit_fraction{0, 0};
        status = static_cast<uint8_t>(usable[i] ? toC(numberStatuses[k]) : FRACLIT_INVALID);
        ++k; // an unusable text's empty view came back invalid: not counted
    }
    return translated;
}

template <typename Present>
std::size_t translateAll(const char* data, const int64_t* offsets, std::size_t count,
                         const fraclit_options* given, Present present, fraclit_fraction* results,
                         uint8_t* statuses) {
    if (count == 0 || offsets == nullptr || results == nullptr || statuses == nullptr) {
        return 0;
    }
    const CppOptions options = toCpp(given);
    if (!options.known) {
        for (std::size_t i = 0; i < count; ++i) {
            results[i] = {0, 0};
            statuses[i] = static_cast<uint8_t>(present(i) ? FRACLIT_INVALID : FRACLIT_MISSING);
        }
        return 0;
    }
    std::size_t translated = 0;
    for (std::size_t start = 0; start < count; start += CHUNK) {
        const std::size_t size = count - start < CHUNK ? count - start : CHUNK;
        translated +=
            translateChunk(data, offsets, start, size, options.options, present, results, statuses);
    }
    return translated;
}

// One text through `translate`; a NULL text is invalid.
template <typename Translate>
int32_t translateOne(const char* text, size_t length, fraclit_fraction* result,
                     Translate translate) {
    if (text == nullptr) {
        return deliver({0, 0}, NumberStatus::invalid, result);
    }
    NumberStatus status = NumberStatus::invalid;
    const Fraction fraction = translate(std::string_view(text, length), status);
    return deliver(fraction, status, result);
}

} // namespace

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
    fraclit_options_init_sized(options, sizeof(OptionsOfVersion02));
}

int32_t fraclit_translate(const char* text, size_t length, fraclit_fraction* result) noexcept {
    return translateOne(text, length, result, [](std::string_view view, NumberStatus& status) {
        return fraclit::translateNumber(view, status);
    });
}

int32_t fraclit_translate_exact(const char* text, size_t length,
                                fraclit_fraction* result) noexcept {
    return translateOne(text, length, result, [](std::string_view view, NumberStatus& status) {
        return fraclit::translateExact(view, status);
    });
}

int32_t fraclit_approximate(const char* text, size_t length, uint64_t max_denominator,
                            fraclit_fraction* result) noexcept {
    return translateOne(text, length, result,
                        [max_denominator](std::string_view view, NumberStatus& status) {
                            return fraclit::approximateNumber(view, max_denominator, status);
                        });
}

int32_t fraclit_translate_with(const char* text, size_t length, const fraclit_options* options,
                               fraclit_fraction* result) noexcept {
    const CppOptions converted = toCpp(options);
    if (!converted.known) {
        return deliver({0, 0}, NumberStatus::invalid, result);
    }
    return translateOne(
        text, length, result, [&converted](std::string_view view, NumberStatus& status) {
            const fraclit::Translation translation = fraclit::translate(view, converted.options);
            status = translation.status;
            return translation.fraction;
        });
}

size_t fraclit_translate_batch_with(const char* data, const int64_t* offsets, size_t count,
                                    const fraclit_options* options, fraclit_fraction* results,
                                    uint8_t* statuses) noexcept {
    return translateAll(data, offsets, count, options, AllPresent{}, results, statuses);
}

size_t fraclit_translate_column(const char* data, const int64_t* offsets, const uint8_t* validity,
                                size_t count, const fraclit_options* options,
                                fraclit_fraction* results, uint8_t* statuses) noexcept {
    if (validity == nullptr) {
        return translateAll(data, offsets, count, options, AllPresent{}, results, statuses);
    }
    return translateAll(data, offsets, count, options, ValidityBits{validity}, results, statuses);
}

size_t fraclit_translate_batch(const char* data, const int64_t* offsets, size_t count, int32_t mode,
                               uint64_t max_denominator, fraclit_fraction* results,
                               uint8_t* statuses) noexcept {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // The grid method came after this call: it is no mode of it.
    options.method = mode == FRACLIT_METHOD_GRID ? -1 : mode;
    options.max_denominator = max_denominator;
    return translateAll(data, offsets, count, &options, AllPresent{}, results, statuses);
}

const char* fraclit_refusal_reason(const char* text, size_t length,
                                   const fraclit_options* options) noexcept {
    CppOptions converted = toCpp(options);
    if (!converted.known) {
        converted.options.decimalSeparator = '\0'; // options that aren't valid
    }
    if (text == nullptr) {
        return "the text is NULL";
    }
    return fraclit::refusalReason(std::string_view(text, length), converted.options);
}

void fraclit_cleanup(void) noexcept {
    fraclit::cleanupNumber();
}

fraclit_fraction fraclit_reduce(fraclit_fraction fraction) noexcept {
    return toC(fraclit::reduceFraction({fraction.numerator, fraction.denominator}));
}

size_t fraclit_format_mixed(fraclit_fraction fraction, char* buffer, size_t size) noexcept {
    return fraclit::formatMixed({fraction.numerator, fraction.denominator}, buffer, size);
}

size_t fraclit_format_mixed_with(fraclit_fraction fraction, const char* separator,
                                 size_t separator_length, char* buffer, size_t size) noexcept {
    const std::string_view between =
        separator != nullptr ? std::string_view(separator, separator_length) : std::string_view();
    return fraclit::formatMixed({fraction.numerator, fraction.denominator}, buffer, size, between);
}

const char* fraclit_status_name(int32_t status) noexcept {
    switch (status) {
    case FRACLIT_OK:
        return fraclit::statusName(NumberStatus::ok);
    case FRACLIT_INVALID:
        return fraclit::statusName(NumberStatus::invalid);
    case FRACLIT_OUT_OF_RANGE:
        return fraclit::statusName(NumberStatus::outOfRange);
    case FRACLIT_OUT_OF_MEMORY:
        return fraclit::statusName(NumberStatus::outOfMemory);
    case FRACLIT_MISSING:
        return fraclit::statusName(NumberStatus::missing);
    default:
        return "unknown";
    }
}

void fraclit_double_to_fraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    fraclit::doubleToFraction(input, numerator, denominator);
}

fraclit_table* fraclit_table_create(int32_t size) noexcept {
    return reinterpret_cast<fraclit_table*>(fraclit::createTable(size));
}

int fraclit_table_insert(fraclit_table* table, int32_t key, void* payload) noexcept {
    return table != nullptr && fraclit::insert(toCpp(table), key, payload) ? 1 : 0;
}

void* fraclit_table_lookup(const fraclit_table* table, int32_t key) noexcept {
    return table != nullptr ? fraclit::lookup(toCpp(table), key) : nullptr;
}

int fraclit_table_remove(fraclit_table* table, int32_t key) noexcept {
    return table != nullptr ? fraclit::remove(toCpp(table), key) : 0;
}

void fraclit_table_destroy(fraclit_table* table) noexcept {
    fraclit::destroyTable(toCpp(table));
}

} // extern "C"
