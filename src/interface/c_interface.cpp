// SPDX-License-Identifier: MIT
// The C interface: each function converts its C types, calls the C++ one and
// converts back. Nothing here parses a literal.
#include <fraclit/fraclit.h>
#include <fraclit/hashmap.hpp>
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>

#include "interface/c_options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using fraclit::Fraction;
using fraclit::NumberStatus;
using fraclit::detail::CppOptions;
using fraclit::detail::isMissingElement;
using fraclit::detail::toCpp;

// Carries C calls over to the C++ library, converting arguments on the way in and fractions and
// statuses on the way out. Single texts run through translateOne, which calls the library and ends
// in deliver. The batch calls meet in translateAll, which converts the options once and hands
// translateChunk up to 64 elements at a time. The table calls cast an opaque handle back to the
// C++ table, and no state is kept here between calls. The check below ties the size and alignment
// of the two fraction types, though toC still copies field by field.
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
    // Reached only by a value that is no enumerator. The switch has no default, so that a compiler
    // can warn when a new status lacks its case.
    return FRACLIT_INVALID;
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

// A fraclit_table is only a name for the HashTable that fraclit_table_create cast to it, so the
// cast back holds for pointers from there.
fraclit::HashTable* toCpp(fraclit_table* table) {
    return reinterpret_cast<fraclit::HashTable*>(table);
}

const fraclit::HashTable* toCpp(const fraclit_table* table) {
    return reinterpret_cast<const fraclit::HashTable*>(table);
}

// Text i of an offsets layout, or false when its offsets can't be read as one.
bool textAt(const char* data, const int64_t* offsets, std::size_t i, std::string_view& text) {
    // Element i ends where element i + 1 starts, so `offsets` holds one entry more than there are
    // texts. Offsets 0, 3, 3, 7 give bytes 0 to 2, an empty text, then bytes 3 to 6.
    const int64_t first = offsets[i];
    const int64_t last = offsets[i + 1];
    // With first at least 0 and last no smaller, the subtraction below can neither overflow nor go
    // negative.
    if (first < 0 || last < first) {
        return false;
    }
    // Tested before `data`, so a column of nothing but empty texts may come with NULL data.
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

// Stands in for a bitmap where the caller gave none, so both kinds of batch share one template.
struct AllPresent {
    bool operator()(std::size_t) const { return true; }
};

struct ValidityBits {
    const uint8_t* validity;
    // Bits are numbered from the lowest up, as in Arrow: element 10 is bit 2 of byte 1.
    bool operator()(std::size_t i) const { return (validity[i / 8] >> (i % 8) & 1) != 0; }
};

// What an element of the chunk is: absent or missing (nothing translated),
// unusable (its offsets), or a text to translate.
enum class Element : uint8_t { missing, unusable, text };

// Works in three passes: packs the readable texts at the front of `views`, translates them in one
// call, then spreads the outcomes back to their places. For text, missing, text, viewCount is 2,
// and results 0 and 2 come from fractions 0 and 1. `size` must not exceed CHUNK, the length of the
// stack arrays. Returns how many elements ended up ok.
template <typename Present>
std::size_t translateChunk(const char* data, const int64_t* offsets, std::size_t start,
                           std::size_t size, const CppOptions& options, Present present,
                           fraclit_fraction* results, uint8_t* statuses) {
    std::string_view views[CHUNK];
    Element elements[CHUNK];
    std::size_t viewCount = 0;
    for (std::size_t i = 0; i < size; ++i) {
        elements[i] = Element::missing;
        if (!present(start + i)) {
            continue;
        }
        // textAt writes straight into the next free slot. An unusable element leaves viewCount as
        // it was, so the next readable text takes that slot.
        if (!textAt(data, offsets, start + i, views[viewCount])) {
            elements[i] = Element::unusable;
        } else {
            elements[i] = Element::text;
            ++viewCount;
        }
    }
    Fraction fractions[CHUNK];
    NumberStatus numberStatuses[CHUNK];
    std::size_t translated =
        fraclit::translate(views, viewCount, options.options, fractions, numberStatuses);
    // A blank text is never a literal, so only the refused ones are asked
    // whether they are missing, unless tokens are named: a token wins over
    // a literal.
    const bool tokens = options.missing.tokenCount != 0;
    for (std::size_t j = 0; j < viewCount; ++j) {
        const bool ok = numberStatuses[j] == NumberStatus::ok;
        if ((tokens || !ok) && isMissingElement(views[j], options)) {
            // The library counted this text as translated if it was ok; now that it is missing, it
            // must leave the count. Three translated texts of which one matches a token return 2.
            translated -= ok ? 1 : 0;
            numberStatuses[j] = NumberStatus::missing;
            fractions[j] = {0, 0};
        }
    }
    // k walks the packed outcomes. It stays in step because it moves on for Element::text alone,
    // just as viewCount did.
    std::size_t k = 0;
    for (std::size_t i = 0; i < size; ++i) {
        fraclit_fraction& result = results[start + i];
        uint8_t& status = statuses[start + i];
        result = {0, 0};
        switch (elements[i]) {
        case Element::missing:
            status = FRACLIT_MISSING;
            break;
        case Element::unusable:
            status = FRACLIT_INVALID;
            break;
        case Element::text:
            result = toC(fractions[k]);
            // The batch calls keep a status in one byte, so each code must fit in 0 to 255 to come
            // through this cast whole.
            status = static_cast<uint8_t>(toC(numberStatuses[k]));
            ++k;
            break;
        }
    }
    return translated;
}

template <typename Present>
std::size_t translateAll(const char* data, const int64_t* offsets, std::size_t count,
                         const fraclit_options* given, Present present, fraclit_fraction* results,
                         uint8_t* statuses) {
    // Nothing is written in these cases. `data` isn't tested here, since textAt decides for each
    // element whether it is needed.
    if (count == 0 || offsets == nullptr || results == nullptr || statuses == nullptr) {
        return 0;
    }
    // The result still points at the caller's tokens and mixed separator, so the given record's
    // strings must outlive the whole batch.
    const CppOptions options = toCpp(given);
    // Options that can't be converted still fill every result and status, so the caller never
    // reads stale entries. An absent element stays missing rather than invalid, and the offsets
    // aren't read.
    if (!options.known) {
        for (std::size_t i = 0; i < count; ++i) {
            results[i] = {0, 0};
            statuses[i] = static_cast<uint8_t>(present(i) ? FRACLIT_INVALID : FRACLIT_MISSING);
        }
        return 0;
    }
    std::size_t translated = 0;
    for (std::size_t start = 0; start < count; start += CHUNK) {
        // The last chunk takes what is left: 150 elements go as 64, 64 and 22.
        const std::size_t size = count - start < CHUNK ? count - start : CHUNK;
        translated +=
            translateChunk(data, offsets, start, size, options, present, results, statuses);
    }
    return translated;
}

// One text through `translate`; a NULL text is invalid.
template <typename Translate>
int32_t translateOne(const char* text, size_t length, fraclit_fraction* result,
                     Translate translate) {
    // Refused whatever the length, so even a NULL text of length 0 is invalid, not empty.
    if (text == nullptr) {
        return deliver({0, 0}, NumberStatus::invalid, result);
    }
    NumberStatus status = NumberStatus::invalid;
    const Fraction fraction = translate(std::string_view(text, length), status);
    return deliver(fraction, status, result);
}

} // namespace

extern "C" {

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
    // NULL options convert to the defaults. Unknown ones are refused before the text is looked at,
    // and a bad missing field counts as unknown too.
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
    // No bitmap means that no element is null, as in Arrow. The choice is made once here instead
    // of per element.
    if (validity == nullptr) {
        return translateAll(data, offsets, count, options, AllPresent{}, results, statuses);
    }
    return translateAll(data, offsets, count, options, ValidityBits{validity}, results, statuses);
}

size_t fraclit_translate_batch(const char* data, const int64_t* offsets, size_t count, int32_t mode,
                               uint64_t max_denominator, fraclit_fraction* results,
                               uint8_t* statuses) noexcept {
    // Starting from the defaults leaves mode and max_denominator as the only settings of this
    // call. A method of -1 matches no case of methodOf, so the options become unknown and
    // translateAll marks every element invalid.
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // The grid method came after this call: it is no mode of it.
    options.method = mode == FRACLIT_METHOD_GRID ? -1 : mode;
    options.max_denominator = max_denominator;
    return translateAll(data, offsets, count, &options, AllPresent{}, results, statuses);
}

const char* fraclit_refusal_reason(const char* text, size_t length,
                                   const fraclit_options* options) noexcept {
    CppOptions converted = toCpp(options);
    // refusalReason isn't given the `known` flag, so unknown options are shown to it by a decimal
    // separator that separatorOf never returns.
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
    // With a NULL separator its length is ignored and an empty view goes on.
    const std::string_view between =
        separator != nullptr ? std::string_view(separator, separator_length) : std::string_view();
    return fraclit::formatMixed({fraction.numerator, fraction.denominator}, buffer, size, between);
}

const char* fraclit_status_name(int32_t status) noexcept {
    // The switch runs over plain integers, so a compiler won't point out a status that is missing
    // here: a new one needs its case in this function as well as in toC.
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

// A NULL table gives 0 without reaching the library, and the outcome of insert is brought down to
// 1 or 0.
int fraclit_table_insert(fraclit_table* table, int32_t key, void* payload) noexcept {
    return table != nullptr && fraclit::insert(toCpp(table), key, payload) ? 1 : 0;
}

void* fraclit_table_lookup(const fraclit_table* table, int32_t key) noexcept {
    return table != nullptr ? fraclit::lookup(toCpp(table), key) : nullptr;
}

// Hands back the result of remove unchanged; a NULL table gives 0.
int fraclit_table_remove(fraclit_table* table, int32_t key) noexcept {
    return table != nullptr ? fraclit::remove(toCpp(table), key) : 0;
}

// The pointer goes on as it is, NULL included, and the handle must not be used afterwards.
void fraclit_table_destroy(fraclit_table* table) noexcept {
    fraclit::destroyTable(toCpp(table));
}

} // extern "C"
