// SPDX-License-Identifier: MIT
// The C interface: each function converts its C types, calls the C++ one and
// converts back. Nothing here parses a literal.
#include <fraclit/fraclit.h>
#include <fraclit/hashmap.hpp>
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fraclit::Fraction;
using fraclit::NumberStatus;

// Lets C callers translate number texts, reduce and format fractions, and use the hash table,
// through handles and plain structs. A single text goes through translateOne, which ends in
// deliver. A batch is cut into texts by textAt and handled by translateDefaultBatch or
// translateEach, depending on the mode. Both routes convert results with the toC overloads, while
// table calls only recast the handle. The assertion stops the build if the C and C++ fraction
// structs come to differ in size or alignment.
static_assert(sizeof(fraclit_fraction) == sizeof(Fraction) &&
              alignof(fraclit_fraction) == alignof(Fraction));

fraclit_status toC(NumberStatus status) {
    switch (status) {
    case NumberStatus::ok:
        return FRACLIT_OK;
    case NumberStatus::invalid:
        return FRACLIT_INVALID;
    case NumberStatus::outOfRange:
        return FRACLIT_OUT_OF_RANGE;
    case NumberStatus::noMemory:
        return FRACLIT_NO_MEMORY;
    }
    // Reached only by a value outside the four enumerators, which C then sees as invalid.
    return FRACLIT_INVALID;
}

fraclit_fraction toC(Fraction fraction) {
    // Filled by position, so the C struct has to keep its numerator ahead of its denominator.
    return {fraction.numerator, fraction.denominator};
}

// Stores the outcome where the caller asked for it and hands the status back.
fraclit_status deliver(Fraction fraction, NumberStatus status, fraclit_fraction* result) {
    // A null result is allowed, for a caller who wants the status alone.
    if (result != nullptr) {
        *result = toC(fraction);
    }
    return toC(status);
}

fraclit::HashTable* toCpp(fraclit_table* table) {
    // Undoes the cast made in fraclit_table_create, so the handle must have come from there; null
    // stays null.
    return reinterpret_cast<fraclit::HashTable*>(table);
}

const fraclit::HashTable* toCpp(const fraclit_table* table) {
    return reinterpret_cast<const fraclit::HashTable*>(table);
}

// Text i of an offsets layout, or false when its offsets can't be read as one.
bool textAt(const char* data, const int64_t* offsets, std::size_t i, std::string_view& text) {
    const int64_t first = offsets[i];
    // Reads one past i, so a batch of count texts needs count + 1 offsets. With offsets 0, 3, 3,
    // 7, text 0 is bytes 0 to 2, text 1 is empty and text 2 is bytes 3 to 6.
    const int64_t last = offsets[i + 1];
    // Past this test both offsets are non-negative and in order, so the subtraction below can't
    // overflow or go negative. The size of data isn't known here: the caller has to keep last
    // within it.
    if (first < 0 || last < first) {
        return false;
    }
    // Comes before the null test on data, so a batch of nothing but empty texts may pass null
    // data.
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

// The default mode goes through the C++ batch call, a chunk of views at a time
// on the stack; a text whose offsets are unusable goes over as an empty view
// and comes back invalid.
constexpr std::size_t CHUNK = 64;

std::size_t translateDefaultBatch(const char* data, const int64_t* offsets, std::size_t count,
                                  fraclit_fraction* results, uint8_t* statuses) {
    std::string_view views[CHUNK];
    Fraction fractions[CHUNK];
    NumberStatus numberStatuses[CHUNK];
    std::size_t translated = 0;
    for (std::size_t start = 0; start < count; start += CHUNK) {
        // The last chunk may be short: a count of 150 is handled as 64, 64 and 22.
        const std::size_t size = count - start < CHUNK ? count - start : CHUNK;
        for (std::size_t i = 0; i < size; ++i) {
            if (!textAt(data, offsets, start + i, views[i])) {
                // textAt leaves the view untouched when it fails, and views is reused from chunk
                // to chunk, so without this reset an earlier chunk's text could be translated
                // again in this place.
                views[i] = std::string_view();
            }
        }
        translated += fraclit::translateNumbers(views, size, fractions, numberStatuses);
        for (std::size_t i = 0; i < size; ++i) {
            results[start + i] = toC(fractions[i]);
            // Goes through toC before narrowing to a byte, so the caller gets the C status values
            // whatever numbers the C++ enumerators have.
            statuses[start + i] = static_cast<uint8_t>(toC(numberStatuses[i]));
        }
    }
    return translated;
}

// One text at a time, for the modes the C++ batch doesn't cover.
template <typename Translate>
std::size_t translateEach(const char* data, const int64_t* offsets, std::size_t count,
                          fraclit_fraction* results, uint8_t* statuses, Translate translate) {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view text;
        // These starting values are the outcome when textAt fails: translate isn't called, and the
        // entry becomes 0 over 0, invalid and uncounted.
        NumberStatus status = NumberStatus::invalid;
        Fraction fraction{0, 0};
        if (textAt(data, offsets, i, text)) {
            fraction = translate(text, status);
        }
        results[i] = toC(fraction);
        statuses[i] = static_cast<uint8_t>(toC(status));
        translated += status == NumberStatus::ok ? 1 : 0;
    }
    return translated;
}

// One text through `translate`; a NULL text is invalid.
template <typename Translate>
fraclit_status translateOne(const char* text, size_t length, fraclit_fraction* result,
                            Translate translate) {
    // Tested whatever the length, so null with length 0 is invalid here, whereas a batch accepts
    // null data for empty texts.
    if (text == nullptr) {
        return deliver({0, 0}, NumberStatus::invalid, result);
    }
    NumberStatus status = NumberStatus::invalid;
    // A statement of its own because translate writes status through a reference. Nested in the
    // deliver call, status might be read before it was written, as the order of arguments isn't
    // fixed.
    const Fraction fraction = translate(std::string_view(text, length), status);
    return deliver(fraction, status, result);
}

} // namespace

extern "C" {

fraclit_status fraclit_translate(const char* text, size_t length,
                                 fraclit_fraction* result) noexcept {
    return translateOne(text, length, result, [](std::string_view view, NumberStatus& status) {
        return fraclit::translateNumber(view, status);
    });
}

fraclit_status fraclit_translate_exact(const char* text, size_t length,
                                       fraclit_fraction* result) noexcept {
    // translateExact is overloaded for const char* and string_view, so its bare name couldn't be
    // deduced as the template argument; the lambda settles on the string_view one.
    return translateOne(text, length, result, [](std::string_view view, NumberStatus& status) {
        return fraclit::translateExact(view, status);
    });
}

fraclit_status fraclit_approximate(const char* text, size_t length, uint64_t max_denominator,
                                   fraclit_fraction* result) noexcept {
    return translateOne(text, length, result,
                        [max_denominator](std::string_view view, NumberStatus& status) {
                            return fraclit::approximateNumber(view, max_denominator, status);
                        });
}

size_t fraclit_translate_batch(const char* data, const int64_t* offsets, size_t count,
                               fraclit_mode mode, uint64_t max_denominator,
                               fraclit_fraction* results, uint8_t* statuses) noexcept {
    // Returns before writing anything, so the output arrays keep their old contents. Null data
    // isn't refused here, since textAt judges it text by text.
    if (count == 0 || offsets == nullptr || results == nullptr || statuses == nullptr) {
        return 0;
    }
    switch (mode) {
    case FRACLIT_MODE_DEFAULT:
        // max_denominator plays no part in this mode or the exact one.
        return translateDefaultBatch(data, offsets, count, results, statuses);
    case FRACLIT_MODE_EXACT:
        return translateEach(data, offsets, count, results, statuses,
                             [](std::string_view text, NumberStatus& status) {
                                 return fraclit::translateExact(text, status);
                             });
    case FRACLIT_MODE_BOUNDED:
        return translateEach(data, offsets, count, results, statuses,
                             [max_denominator](std::string_view text, NumberStatus& status) {
                                 return fraclit::approximateNumber(text, max_denominator, status);
                             });
    }
    // A mode from a newer header, or none at all: nothing is translated.
    for (std::size_t i = 0; i < count; ++i) {
        // Fills each entry even so, so that a caller who reads the arrays without looking at the
        // count finds failures and not leftovers.
        results[i] = {0, 0};
        statuses[i] = FRACLIT_INVALID;
    }
    return 0;
}

fraclit_fraction fraclit_reduce(fraclit_fraction fraction) noexcept {
    // -6 over 8 gives -3 over 4 and 0 over 5 gives 0 over 1; a zero denominator comes back
    // unchanged.
    return toC(fraclit::reduceFraction({fraction.numerator, fraction.denominator}));
}

size_t fraclit_format_mixed(fraclit_fraction fraction, char* buffer, size_t size) noexcept {
    return fraclit::formatMixed({fraction.numerator, fraction.denominator}, buffer, size);
}

size_t fraclit_format_mixed_with(fraclit_fraction fraction, const char* separator,
                                 size_t separator_length, char* buffer, size_t size) noexcept {
    // A null separator becomes an empty view and its length is ignored, so no view is built on
    // null with a nonzero length.
    const std::string_view between =
        separator != nullptr ? std::string_view(separator, separator_length) : std::string_view();
    return fraclit::formatMixed({fraction.numerator, fraction.denominator}, buffer, size, between);
}

const char* fraclit_status_name(fraclit_status status) noexcept {
    switch (status) {
    case FRACLIT_OK:
        return fraclit::statusName(NumberStatus::ok);
    case FRACLIT_INVALID:
        return fraclit::statusName(NumberStatus::invalid);
    case FRACLIT_OUT_OF_RANGE:
        return fraclit::statusName(NumberStatus::outOfRange);
    case FRACLIT_NO_MEMORY:
        return fraclit::statusName(NumberStatus::noMemory);
    }
    // An unlisted value gets a name of its own here, whereas toC turns one into invalid.
    return "unknown";
}

void fraclit_double_to_fraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    // Both pointers are written without a test, so neither may be null. 0.75 gives 3 and 4; a
    // value that doesn't fit, or a NaN, gives 0 and 0, the only sign of failure.
    fraclit::doubleToFraction(input, numerator, denominator);
}

fraclit_table* fraclit_table_create(int32_t size) noexcept {
    return reinterpret_cast<fraclit_table*>(fraclit::createTable(size));
}

int fraclit_table_insert(fraclit_table* table, int32_t key, void* payload) noexcept {
    // The conditional covers the whole && expression: a null table gives 0 without reaching
    // insert.
    return table != nullptr && fraclit::insert(toCpp(table), key, payload) ? 1 : 0;
}

void* fraclit_table_lookup(const fraclit_table* table, int32_t key) noexcept {
    // A null answer for a null table looks the same as a stored null payload.
    return table != nullptr ? fraclit::lookup(toCpp(table), key) : nullptr;
}

int fraclit_table_remove(fraclit_table* table, int32_t key) noexcept {
    return table != nullptr ? fraclit::remove(toCpp(table), key) : 0;
}

void fraclit_table_destroy(fraclit_table* table) noexcept {
    // Null is passed on to destroyTable rather than caught here, unlike in the other table calls.
    fraclit::destroyTable(toCpp(table));
}

} // extern "C"
