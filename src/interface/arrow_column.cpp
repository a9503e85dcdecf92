// SPDX-License-Identifier: MIT
// The Arrow C Data Interface in: a string column ("u", "U", "vu", or one of
// them under a dictionary) checked against its layout, then translated in
// place, a chunk of views at a time, through the library's batch call.
#include "arrow_internal.hpp"
#include "interface/c_options.hpp"

#include <cstring>
#include <string_view>

namespace fraclit::arrow {
namespace {

enum class Layout { offsets32, offsets64, views };

// A string column as its buffers; `validity` is nullptr when every element
// is present (no bitmap, or a null count of 0).
struct Strings {
    Layout layout;
    int64_t length;
    int64_t offset;
    const uint8_t* validity;
    const void* offsets; // int32 or int64 offsets, or the 16-byte views
    const char* data;
    const char* const* buffers; // the views' data buffers
    const int64_t* sizes;       // and their sizes
    int64_t bufferCount;
};

// The three result buffers, each `length` long.
struct Results {
    int64_t* numerators;
    uint64_t* denominators;
    int8_t* statuses;
};

bool isFormat(const char* format, const char* expected) {
    return format != nullptr && std::strcmp(format, expected) == 0;
}

// What every array shares: its lengths and its validity bitmap.
int32_t checkCommon(const ArrowArray& array, const uint8_t*& validity) {
    if (array.length < 0 || array.offset < 0 || array.null_count < -1) {
        return FRACLIT_ARROW_BAD_LENGTH;
    }
    if (array.offset > INT64_MAX - array.length - 1) {
        return FRACLIT_ARROW_BAD_LENGTH;
    }
    if (array.n_buffers < 1 || array.buffers == nullptr) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    validity = array.null_count == 0 ? nullptr : static_cast<const uint8_t*>(array.buffers[0]);
    if (validity == nullptr && array.null_count > 0) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    return FRACLIT_ARROW_OK;
}

int32_t checkViews(const ArrowArray& array, Strings& strings) {
    if (array.n_buffers < 3) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    strings.bufferCount = array.n_buffers - 3;
    strings.buffers = reinterpret_cast<const char* const*>(array.buffers + 2);
    strings.sizes = static_cast<const int64_t*>(array.buffers[array.n_buffers - 1]);
    if (strings.bufferCount > 0 && strings.sizes == nullptr) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    return FRACLIT_ARROW_OK;
}

int32_t describeStrings(const ArrowSchema& schema, const ArrowArray& array, Strings& strings) {
    if (isFormat(schema.format, "u")) {
        strings.layout = Layout::offsets32;
    } else if (isFormat(schema.format, "U")) {
        strings.layout = Layout::offsets64;
    } else if (isFormat(schema.format, "vu")) {
        strings.layout = Layout::views;
    } else {
        return FRACLIT_ARROW_UNSUPPORTED_FORMAT;
    }
    if (schema.dictionary != nullptr || array.dictionary != nullptr || array.n_children != 0) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    int32_t code = checkCommon(array, strings.validity);
    if (code != FRACLIT_ARROW_OK) {
        return code;
    }
    strings.length = array.length;
    strings.offset = array.offset;
    if (strings.layout == Layout::views) {
        code = checkViews(array, strings);
    } else if (array.n_buffers != 3) {
        code = FRACLIT_ARROW_BAD_LAYOUT;
    } else {
        strings.data = static_cast<const char*>(array.buffers[2]);
    }
    strings.offsets = array.buffers[1];
    if (code == FRACLIT_ARROW_OK && strings.offsets == nullptr && array.length > 0) {
        code = FRACLIT_ARROW_BAD_LAYOUT;
    }
    return code;
}

bool present(const uint8_t* validity, int64_t bit) {
    return validity == nullptr || (validity[bit / 8] >> (bit % 8) & 1) != 0;
}

template <typename Offset>
int32_t offsetText(const Strings& strings, int64_t at, std::string_view& text) {
    const auto* offsets = static_cast<const Offset*>(strings.offsets);
    const int64_t first = offsets[at];
    const int64_t last = offsets[at + 1];
    if (first < 0 || last < first) {
        return FRACLIT_ARROW_BAD_OFFSETS;
    }
    if (first == last) {
        text = std::string_view();
        return FRACLIT_ARROW_OK;
    }
    if (strings.data == nullptr) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    text = std::string_view(strings.data + first, static_cast<std::size_t>(last - first));
    return FRACLIT_ARROW_OK;
}

// A view's text past its twelve inline bytes, in one of the data buffers.
[[gnu::noinline]] int32_t bufferText(const Strings& strings, const char* view, int32_t length,
                                     std::string_view& text) {
    int32_t index = 0;
    int32_t offset = 0;
    std::memcpy(&index, view + 8, sizeof index);
    std::memcpy(&offset, view + 12, sizeof offset);
    if (length < 0 || index < 0 || index >= strings.bufferCount || offset < 0 ||
        static_cast<int64_t>(offset) + length > strings.sizes[index]) {
        return FRACLIT_ARROW_BAD_VIEW;
    }
    if (strings.buffers[index] == nullptr) {
        return FRACLIT_ARROW_BAD_LAYOUT;
    }
    text = std::string_view(strings.buffers[index] + offset, static_cast<std::size_t>(length));
    return FRACLIT_ARROW_OK;
}

int32_t viewText(const Strings& strings, int64_t at, std::string_view& text) {
    const char* view = static_cast<const char*>(strings.offsets) + 16 * at;
    int32_t length = 0;
    std::memcpy(&length, view, sizeof length);
    if (static_cast<uint32_t>(length) <= 12) { // a negative length isn't
        text = std::string_view(view + 4, static_cast<std::size_t>(length));
        return FRACLIT_ARROW_OK;
    }
    return bufferText(strings, view, length, text);
}

// Element i's text, or why it can't be read. A null element's offsets are
// still checked (Arrow keeps them in order); its view is not read.
template <Layout layout>
int32_t textAt(const Strings& strings, int64_t i, bool isPresent, std::string_view& text) {
    const int64_t at = strings.offset + i;
    if constexpr (layout == Layout::offsets32) {
        return offsetText<int32_t>(strings, at, text);
    } else if constexpr (layout == Layout::offsets64) {
        return offsetText<int64_t>(strings, at, text);
    } else {
        return isPresent ? viewText(strings, at, text) : FRACLIT_ARROW_OK;
    }
}

void store(const Results& results, int64_t row, Fraction fraction, int8_t status) {
    results.numerators[row] = fraction.numerator;
    results.denominators[row] = fraction.denominator;
    results.statuses[row] = status;
}

constexpr int64_t CHUNK = 64;

// The translations of views[0 .. count) into their rows; a text is missing
// by the C interface's rule (a blank one is never a literal, so only those
// refused are asked, unless tokens are named: a token wins over a literal).
void deliver(const std::string_view* views, const int64_t* rows, std::size_t count,
             const detail::CppOptions& options, const Results& results) {
    Fraction fractions[CHUNK];
    NumberStatus statuses[CHUNK];
    translate(views, count, options.options, fractions, statuses);
    const bool tokens = options.missing.tokenCount != 0;
    for (std::size_t k = 0; k < count; ++k) {
        auto status = static_cast<int8_t>(statuses[k]);
        if ((tokens || statuses[k] != NumberStatus::ok) &&
            detail::isMissingElement(views[k], options)) {
            status = FRACLIT_MISSING;
            fractions[k] = {0, 0};
        }
        store(results, rows[k], fractions[k], status);
    }
}

static_assert(static_cast<int>(NumberStatus::missing) == FRACLIT_MISSING &&
              static_cast<int>(NumberStatus::outOfMemory) == FRACLIT_OUT_OF_MEMORY);

// All ones when `condition` holds, else zero.
uint64_t maskOf(bool condition) {
    return 0 - static_cast<uint64_t>(condition);
}

// The views' data buffers as the blocks read them: never an empty list, so
// that a pointer and a size can be read whatever a view's index, and none
// of them missing, so that a long view within its buffer's size can be
// taken with no other check.
struct ViewBuffers {
    const char* const* buffers;
    const int64_t* sizes;
    uint64_t count; // how many of them are the column's (none: a stand-in)
};

// The column's buffers, or the stand-in of none when it has none or one of
// them is missing: then every long view fails its block, and the view by
// view reading says whether it is a bad view or a bad layout.
ViewBuffers viewBuffersOf(const Strings& strings) {
    static const char* const NO_BUFFER = nullptr;
    static const int64_t NO_SIZE = 0;
    const ViewBuffers none{&NO_BUFFER, &NO_SIZE, 0};
    for (int64_t i = 0; i < strings.bufferCount; ++i) {
        if (strings.buffers[i] == nullptr) {
            return none;
        }
    }
    if (strings.bufferCount == 0) {
        return none;
    }
    return ViewBuffers{strings.buffers, strings.sizes, static_cast<uint64_t>(strings.bufferCount)};
}

// A view's text, inline or in its buffer, chosen with no branch on the
// view: the mix of short and long texts in a column is data, which a jump
// would mispredict. A long view that doesn't lie within its buffer (index,
// offset or length out of range) sets `failed`, and its text is then
// nonsense that must not be read. Every read here is in range whatever the
// view holds: an index out of range reads the pointer and size of buffer 0
// instead, and a buffer's bytes are only pointed at.
[[gnu::always_inline]] inline std::string_view selectText(const ViewBuffers& data, const char* view,
                                                          uint64_t& failed) {
    int32_t length = 0;
    int32_t index = 0;
    int32_t offset = 0;
    std::memcpy(&length, view, sizeof length);
    std::memcpy(&index, view + 8, sizeof index);
    std::memcpy(&offset, view + 12, sizeof offset);
    const uint64_t isLong = static_cast<uint32_t>(length) > 12; // a negative length too
    const uint64_t known = static_cast<uint32_t>(index) < data.count;
    const uint64_t at = static_cast<uint32_t>(index) & maskOf(known != 0);
    const uint64_t fits = known & static_cast<uint64_t>((length | offset) >= 0) &
                          static_cast<uint64_t>(int64_t{offset} + length <= data.sizes[at]);
    failed |= isLong & (fits ^ 1);
    const uint64_t inBuffer = maskOf(isLong != 0);
    const uintptr_t inlineText = reinterpret_cast<uintptr_t>(view + 4);
    const uintptr_t first =
        ((reinterpret_cast<uintptr_t>(data.buffers[at]) + static_cast<uint32_t>(offset)) &
         inBuffer) |
        (inlineText & ~inBuffer);
    return std::string_view(reinterpret_cast<const char*>(first), static_cast<uint32_t>(length));
}

// The texts of the views of rows [start, end) into `texts`, their rows into
// `rows`; gives how many, or -1 when a present view fails (the caller then
// reads the block view by view, which says which and why). With `nulls`,
// the nulls' rows are stored as missing and left out; their views are read
// (they lie in the views buffer) but not judged.
template <bool nulls>
int64_t selectTexts(const Strings& strings, const ViewBuffers& data, int64_t start, int64_t end,
                    const Results& results, std::string_view* texts, int64_t* rows) {
    const char* view = static_cast<const char*>(strings.offsets) + 16 * (strings.offset + start);
    uint64_t failed = 0;
    int64_t count = 0;
    for (int64_t i = start; i < end; ++i, view += 16) {
        uint64_t fault = 0;
        texts[count] = selectText(data, view, fault);
        rows[count] = i;
        if constexpr (nulls) {
            const int64_t bit = strings.offset + i;
            const uint64_t isPresent = strings.validity[bit / 8] >> (bit % 8) & 1;
            store(results, i, Fraction{0, 0}, FRACLIT_MISSING); // unless delivered
            failed |= fault & isPresent;
            count += static_cast<int64_t>(isPresent);
        } else {
            failed |= fault;
            ++count;
        }
    }
    return failed != 0 ? -1 : count;
}

template <Layout layout>
int32_t translateStrings(const Strings& strings, const detail::CppOptions& options,
                         const Results& results) {
    std::string_view views[CHUNK];
    int64_t rows[CHUNK];
    [[maybe_unused]] ViewBuffers data{};
    if constexpr (layout == Layout::views) {
        data = viewBuffersOf(strings);
    }
    for (int64_t start = 0; start < strings.length; start += CHUNK) {
        const int64_t end = strings.length - start < CHUNK ? strings.length : start + CHUNK;
        if constexpr (layout == Layout::views) {
            const int64_t taken =
                strings.validity == nullptr
                    ? selectTexts<false>(strings, data, start, end, results, views, rows)
                    : selectTexts<true>(strings, data, start, end, results, views, rows);
            if (taken >= 0) {
                deliver(views, rows, static_cast<std::size_t>(taken), options, results);
                continue;
            }
        }
        std::size_t count = 0;
        for (int64_t i = start; i < end; ++i) {
            const bool isPresent = present(strings.validity, strings.offset + i);
            const int32_t code = textAt<layout>(strings, i, isPresent, views[count]);
            if (code != FRACLIT_ARROW_OK) {
                return code;
            }
            if (!isPresent) {
                store(results, i, Fraction{0, 0}, FRACLIT_MISSING);
                continue;
            }
            rows[count++] = i;
        }
        deliver(views, rows, count, options, results);
    }
    return FRACLIT_ARROW_OK;
}

Results resultsOf(ArrowArray out[3]) {
    return Results{static_cast<int64_t*>(const_cast<void*>(out[0].buffers[1])),
                   static_cast<uint64_t*>(const_cast<void*>(out[1].buffers[1])),
                   static_cast<int8_t*>(const_cast<void*>(out[2].buffers[1]))};
}

// The three result arrays of `length` elements; false when memory runs out.
bool allocate(int64_t length, ArrowArray out[3]) {
    if (makeValues(out[0], length, sizeof(int64_t), true)) {
        if (makeValues(out[1], length, sizeof(uint64_t), true)) {
            if (makeValues(out[2], length, sizeof(int8_t), false)) {
                return true;
            }
            release(out[1]);
        }
        release(out[0]);
    }
    return false;
}

// The width and signedness of a dictionary's index format, or 0.
int indexWidth(const char* format, bool& isSigned) {
    if (format == nullptr || format[0] == '\0' || format[1] != '\0') {
        return 0;
    }
    static constexpr char FORMATS[] = "cCsSiIlL";
    const char* found = std::strchr(FORMATS, format[0]);
    if (found == nullptr) {
        return 0;
    }
    const auto position = found - FORMATS;
    isSigned = position % 2 == 0;
    return 1 << (position / 2);
}

int64_t indexAt(const void* indices, int width, bool isSigned, int64_t at) {
    const auto* bytes = static_cast<const unsigned char*>(indices) + at * width;
    uint64_t raw = 0;
    std::memcpy(&raw, bytes, static_cast<std::size_t>(width)); // little-endian
    if (width == 8) {
        return isSigned          ? static_cast<int64_t>(raw)
               : raw > INT64_MAX ? -1
                                 : static_cast<int64_t>(raw);
    }
    const int bits = 8 * width;
    if (isSigned && (raw >> (bits - 1) & 1) != 0) {
        return static_cast<int64_t>(raw) - (int64_t{1} << bits);
    }
    return static_cast<int64_t>(raw);
}

// Each index takes its dictionary value's results, translated once.
int32_t gather(const ArrowArray& indices, const uint8_t* validity, int width, bool isSigned,
               ArrowArray values[3], ArrowArray out[3]) {
    const Results from = resultsOf(values);
    const Results to = resultsOf(out);
    for (int64_t i = 0; i < indices.length; ++i) {
        const int64_t at = indices.offset + i;
        if (!present(validity, at)) {
            store(to, i, Fraction{0, 0}, FRACLIT_MISSING);
            continue;
        }
        const int64_t index = indexAt(indices.buffers[1], width, isSigned, at);
        if (index < 0 || index >= values[0].length) {
            return FRACLIT_ARROW_BAD_INDEX;
        }
        store(to, i, Fraction{from.numerators[index], from.denominators[index]},
              from.statuses[index]);
    }
    return FRACLIT_ARROW_OK;
}

int32_t translateStringsInto(const ArrowSchema& schema, const ArrowArray& array,
                             const detail::CppOptions& options, ArrowArray out[3]);

int32_t translateDictionary(const ArrowSchema& schema, const ArrowArray& array,
                            const detail::CppOptions& options, ArrowArray out[3]) {
    bool isSigned = false;
    const int width = indexWidth(schema.format, isSigned);
    if (width == 0) {
        return FRACLIT_ARROW_UNSUPPORTED_FORMAT;
    }
    if (array.dictionary == nullptr || array.n_children != 0 ||
        schema.dictionary->dictionary != nullptr) {
        return array.dictionary == nullptr ? FRACLIT_ARROW_BAD_LAYOUT
                                           : FRACLIT_ARROW_UNSUPPORTED_FORMAT;
    }
    // The dictionary's own release isn't looked at: it belongs to its parent,
    // and producers (DuckDB) leave it NULL there.
    const uint8_t* validity = nullptr;
    int32_t code = checkCommon(array, validity);
    if (code == FRACLIT_ARROW_OK &&
        (array.n_buffers != 2 || (array.buffers[1] == nullptr && array.length > 0))) {
        code = FRACLIT_ARROW_BAD_LAYOUT;
    }
    ArrowArray values[3];
    if (code == FRACLIT_ARROW_OK) {
        code = translateStringsInto(*schema.dictionary, *array.dictionary, options, values);
    }
    if (code != FRACLIT_ARROW_OK) {
        return code;
    }
    code = allocate(array.length, out) ? FRACLIT_ARROW_OK : FRACLIT_ARROW_OUT_OF_MEMORY;
    if (code == FRACLIT_ARROW_OK) {
        code = gather(array, validity, width, isSigned, values, out);
        if (code != FRACLIT_ARROW_OK) {
            for (int i = 0; i < 3; ++i) {
                release(out[i]);
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        release(values[i]);
    }
    return code;
}

// The results of a plain string column, allocated here; on an error nothing
// is left allocated.
int32_t translateStringsInto(const ArrowSchema& schema, const ArrowArray& array,
                             const detail::CppOptions& options, ArrowArray out[3]) {
    Strings strings{};
    int32_t code = describeStrings(schema, array, strings);
    if (code != FRACLIT_ARROW_OK) {
        return code;
    }
    if (!allocate(strings.length, out)) {
        return FRACLIT_ARROW_OUT_OF_MEMORY;
    }
    switch (strings.layout) {
    case Layout::offsets32:
        code = translateStrings<Layout::offsets32>(strings, options, resultsOf(out));
        break;
    case Layout::offsets64:
        code = translateStrings<Layout::offsets64>(strings, options, resultsOf(out));
        break;
    case Layout::views:
        code = translateStrings<Layout::views>(strings, options, resultsOf(out));
        break;
    }
    if (code != FRACLIT_ARROW_OK) {
        for (int i = 0; i < 3; ++i) {
            release(out[i]);
        }
    }
    return code;
}

} // namespace

int32_t translateColumn(const ArrowSchema& schema, const ArrowArray& array,
                        const fraclit_options* options, ArrowArray results[3]) noexcept {
    if (schema.release == nullptr || array.release == nullptr) {
        return FRACLIT_ARROW_RELEASED;
    }
    const detail::CppOptions cpp = detail::toCpp(options);
    // A combination no translation takes (the bounded method without a
    // bound, the grid without a denominator) refuses every text, "0" too,
    // which every syntax, separator and method otherwise reads.
    if (!cpp.known ||
        translate(std::string_view("0"), cpp.options).status == NumberStatus::invalid) {
        return FRACLIT_ARROW_INVALID_OPTIONS;
    }
    const int32_t code = schema.dictionary != nullptr
                             ? translateDictionary(schema, array, cpp, results)
                             : translateStringsInto(schema, array, cpp, results);
    if (code == FRACLIT_ARROW_OK) {
        setValidity(results[0], results[1], resultsOf(results).statuses);
    }
    return code;
}

} // namespace fraclit::arrow
