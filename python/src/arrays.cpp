// SPDX-License-Identifier: MIT
// numpy's fixed-width texts, read in place without the GIL, as numpy's
// own loops read them: an S array's texts are views of its buffer, a U
// array's are converted a block at a time. An object array's elements are
// the sequences' business.
#include "arrays.hpp"

#include "block.hpp"
#include "options.hpp"
#include "sequences.hpp"
#include "text.hpp"
#include "threads.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace fraclit_python {
namespace {

// The mask of missing elements (nonzero bytes), or nullptr for none.
const uint8_t* missingMask(const py::object& mask, std::size_t count) {
    if (mask.is_none()) {
        return nullptr;
    }
    const auto array = mask.cast<py::array_t<uint8_t, py::array::c_style>>();
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != count) {
        throw py::value_error("the mask must have one element per text");
    }
    return array.data();
}

struct FixedTexts {
    const char* items;
    std::size_t count;
    std::size_t width; // in bytes
    const uint8_t* mask;
};

// A fixed-width text ends at its first trailing NUL, as numpy reads it; a NUL
// inside stays and makes the text invalid. The end is found after the last
// nonzero byte, eight at a time, with as many steps for every text of the
// array and no branch on the bytes (whose lengths vary too much to be
// predicted); the last word overlaps the one before it where the width isn't
// a multiple of eight.
std::size_t trimmedLength(const char* item, std::size_t width) {
    std::size_t length = 0;
    if (std::endian::native == std::endian::little && width >= 8) {
        const auto lastIn = [&](std::size_t end) {
            uint64_t word = 0;
            std::memcpy(&word, item + end - 8, sizeof word);
            // The last byte in memory is the word's highest. (word | 1 has
            // the same leading zeros where word isn't 0, and lets the count
            // go without a branch on 0; the choice is made by masks, which the
            // compiler doesn't turn into a branch either.)
            const std::size_t last = end - static_cast<std::size_t>(std::countl_zero(word | 1)) / 8;
            const std::size_t keep = static_cast<std::size_t>(word != 0) - 1;
            length = (length & keep) | (last & ~keep);
        };
        for (std::size_t end = 8; end <= width; end += 8) {
            lastIn(end);
        }
        lastIn(width);
        return length;
    }
    for (std::size_t i = 0; i < width; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

// The same for code points, a step per code point.
std::size_t trimmedLength(const uint32_t* item, std::size_t units) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

// Marks the block's masked elements missing.
void markMasked(const uint8_t* mask, std::size_t begin, std::size_t size, Block& block) {
    block.missingCount = 0;
    if (mask == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (mask[begin + i] != 0) {
            markMissing(block, i);
        }
    }
}

void viewBytes(const FixedTexts& source, std::size_t begin, std::size_t size, Block& block) {
    const char* item = source.items + begin * source.width;
    for (std::size_t i = 0; i < size; ++i, item += source.width) {
        block.texts[i] = std::string_view(item, trimmedLength(item, source.width));
    }
    markMasked(source.mask, begin, size, block);
}

// Code points as bytes at `out` (room for 4 each): ASCII, as literals are, a
// byte each, the rest as UTF-8. Returns the end.
char* writeCodePoints(char* out, const uint32_t* units, std::size_t length) {
    std::size_t j = 0;
    for (; j < length && units[j] < 0x80; ++j) {
        out[j] = static_cast<char>(units[j]);
    }
    out += j;
    for (; j < length; ++j) {
        out = writeUtf8(out, units[j]);
    }
    return out;
}

// Each text's code points narrowed to bytes whole (a step per code point,
// for every text alike), as they are when all are ASCII, as literals are;
// otherwise written again as UTF-8.
void viewCodePoints(const FixedTexts& source, std::size_t begin, std::size_t size, Block& block) {
    const std::size_t units = source.width / 4;
    const auto* item = reinterpret_cast<const uint32_t*>(source.items) + begin * units;
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i, item += units) {
        if (source.mask == nullptr || source.mask[begin + i] == 0) {
            char* out = roomFor(block, used, units);
            uint32_t seen = 0;
            for (std::size_t j = 0; j < units; ++j) {
                out[j] = static_cast<char>(item[j]);
                seen |= item[j];
            }
            const std::size_t length = trimmedLength(item, units);
            if (seen < 0x80) {
                used += length;
            } else {
                out = roomFor(block, used, 4 * length);
                used = static_cast<std::size_t>(writeCodePoints(out, item, length) -
                                                block.bytes.get());
            }
        }
        block.ends[i] = used;
    }
    viewConverted(block, size);
    markMasked(source.mask, begin, size, block);
}

} // namespace

// A one-dimensional, contiguous numpy array of dtype S, U or object, with an
// optional mask of missing elements.
py::tuple translateNumpy(const py::array& array, unsigned threads, py::handle isMissing,
                         const py::object& mask, const BatchArguments& given) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("the array must be one-dimensional and contiguous");
    }
    const fraclit::TranslateOptions options = batchOptions(given);
    const MissingRule rule(given.missing, given.naValues, options.syntax);
    const Batch batch{options, rule.values()};
    const std::size_t count = static_cast<std::size_t>(array.shape(0));
    const uint8_t* missing = missingMask(mask, count);
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        return translateObjects(static_cast<PyObject* const*>(array.data()), count, missing,
                                isMissing, batch, threads);
    }
    if (kind != 'S' && kind != 'U') {
        throw py::type_error(std::string("texts must have dtype S, U or object, not ") +
                             py::str(array.dtype()).cast<std::string>() +
                             ": read the column as text, as pandas.read_csv(..., dtype=str) does");
    }
    const FixedTexts source{static_cast<const char*>(array.data()), count,
                            static_cast<std::size_t>(array.itemsize()), missing};
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        const std::size_t used = threadCount(count, threads);
        if (kind == 'S') {
            translateInChunks(count, used, batch, out, interruption,
                              [&](Block& block, std::size_t begin, std::size_t size) {
                                  viewBytes(source, begin, size, block);
                              });
        } else {
            translateInChunks(count, used, batch, out, interruption,
                              [&](Block& block, std::size_t begin, std::size_t size) {
                                  viewCodePoints(source, begin, size, block);
                              });
        }
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

} // namespace fraclit_python
