// SPDX-License-Identifier: MIT
// String columns in each Arrow layout, every buffer guarded, and the answers
// the Arrow calls must give for them, row by row.
#ifndef FRACLIT_TESTS_ARROW_COLUMNS_HPP
#define FRACLIT_TESTS_ARROW_COLUMNS_HPP

#include "guarded.hpp"

#include <fraclit/arrow.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fraclit::test {

using Cell = std::optional<std::string>; // nullopt: a null element

enum class Layout { offsets32, offsets64, views };

const char* formatOf(Layout layout);

// A column the test owns: releasing its schema or array only marks them
// released.
struct Column {
    ArrowSchema schema;
    ArrowArray array;
    GuardedPool pool;
    std::vector<const void*> buffers;
};

// The elements `cells[offset ...]` as an array of `layout` with that offset
// (the first `offset` cells lie before it, their bits and offsets in the
// buffers); long views spread over `viewBuffers` data buffers. A null count
// of -1 (unknown) when `unknownNulls`.
std::unique_ptr<Column> makeColumn(const std::vector<Cell>& cells, Layout layout,
                                   int64_t offset = 0, int viewBuffers = 2,
                                   bool unknownNulls = false);

// What one element gives: a null is missing; a text gets
// fraclit_translate_with's answer, an empty or blank one missing.
struct Expected {
    int64_t numerator;
    uint64_t denominator;
    int8_t status;
    bool operator==(const Expected&) const = default;
};

Expected expectedOf(const Cell& cell, const fraclit_options* options);

// The results of one element in the three arrays, with a check that the
// validity bits agree with the status.
std::vector<Expected> readResults(const ArrowArray& numerators, const ArrowArray& denominators,
                                  const ArrowArray& statuses, std::string& fault);

// fraclit_arrow_translate's result, the outputs released when it is
// FRACLIT_ARROW_OK and checked to be untouched when it isn't.
int32_t translateCode(const ArrowSchema& schema, const ArrowArray& array,
                      const fraclit_options* options = nullptr);

} // namespace fraclit::test

#endif
