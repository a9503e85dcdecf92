// SPDX-License-Identifier: MIT
// A block of texts, translated by the library's batch call, and the
// result arrays.
#pragma once

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace py = pybind11;

namespace fraclit_python {

// ---- Many texts: a block at a time, views of the texts (straight into the
// array's buffer where its texts are bytes already) translated by the
// library's batch call without the GIL, each result written straight into
// the result arrays by the thread that translated it.

struct Outputs {
    int64_t* numerators;
    uint64_t* denominators;
    uint8_t* statuses;
};

// The arrays hold the C interface's statuses, which number as the batch's.
static_assert(static_cast<int>(fraclit::NumberStatus::ok) == FRACLIT_OK &&
              static_cast<int>(fraclit::NumberStatus::invalid) == FRACLIT_INVALID &&
              static_cast<int>(fraclit::NumberStatus::outOfRange) == FRACLIT_OUT_OF_RANGE &&
              static_cast<int>(fraclit::NumberStatus::outOfMemory) == FRACLIT_OUT_OF_MEMORY &&
              static_cast<int>(fraclit::NumberStatus::missing) == FRACLIT_MISSING);
static_assert(static_cast<int>(fraclit::Method::continuedFraction) ==
                  FRACLIT_METHOD_CONTINUED_FRACTION &&
              static_cast<int>(fraclit::Method::exact) == FRACLIT_METHOD_EXACT &&
              static_cast<int>(fraclit::Method::bounded) == FRACLIT_METHOD_BOUNDED &&
              static_cast<int>(fraclit::Method::grid) == FRACLIT_METHOD_GRID);

constexpr std::size_t blockSize = 1024;

// One thread's buffers for a block of texts: their views, which of them are
// missing (each an empty view meanwhile), the batch's results, and room for
// texts that are converted first (a U array's code points as UTF-8).
struct Block {
    std::string_view texts[blockSize];
    uint16_t missing[blockSize];
    std::size_t missingCount = 0;
    fraclit::Fraction fractions[blockSize];
    fraclit::NumberStatus statuses[blockSize];
    std::size_t ends[blockSize]; // each converted text's end in `bytes`
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};
static_assert(blockSize <= UINT16_MAX);

// Marks the block's element `index` missing, its view empty.
void markMissing(Block& block, std::size_t index);

// block.bytes with room for `size` bytes after its first `used`, which are
// kept; throws std::bad_alloc.
char* roomFor(Block& block, std::size_t used, std::size_t size);

// Views of the `count` converted texts, once all are in block.bytes (which
// may have moved while they were written).
void viewConverted(Block& block, std::size_t count);

// What a batch is asked to do: the translation, and which texts are missing
// values.
struct Batch {
    fraclit::TranslateOptions options;
    fraclit::MissingValues missing;
};

// Translates the block's `count` texts into elements [first, first + count)
// of the outputs: missing, where the element is (in block.missing) or its
// text is by the batch's rule, else the translation.
void translateBlock(Block& block, std::size_t count, std::size_t first, const Batch& batch,
                    Outputs out);

struct Results {
    py::array_t<int64_t> numerators;
    py::array_t<uint64_t> denominators;
    py::array_t<uint8_t> statuses;

    explicit Results(std::size_t count)
        : numerators(static_cast<py::ssize_t>(count)),
          denominators(static_cast<py::ssize_t>(count)), statuses(static_cast<py::ssize_t>(count)) {
    }

    Outputs outputs() {
        return {numerators.mutable_data(), denominators.mutable_data(), statuses.mutable_data()};
    }
    py::tuple release() { return py::make_tuple(numerators, denominators, statuses); }
};

} // namespace fraclit_python
