// SPDX-License-Identifier: MIT
// numpy's fixed-width texts, read in place without the GIL, as numpy's
// own loops read them: an S array's texts are views of its buffer, a U
// array's are converted a block at a time. An object array's elements are
// the sequences' business.
#include "arrays.hpp"

#include "block.hpp"
#include "fixed_width.hpp"
#include "options.hpp"
#include "sequences.hpp"
#include "text.hpp"
#include "threads.hpp"

#include <cstdint>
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
    viewCells(source.items, source.items + begin * source.width, size, source.width, block.texts);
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
            const std::size_t length = codePointLength(item, units);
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
