// SPDX-License-Identifier: MIT
// The texts of numpy's fixed-width S and U cells: each ends after its last
// nonzero byte or code point, as numpy reads it (a NUL inside stays, and
// makes the text invalid).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit_python {

// Views of the `count` texts of the cells from `first` on, `width` bytes
// each, into `views`. `base` is where the array's cells start, at or before
// `first`: no byte before it or past the last cell is read.
void viewCells(const char* base, const char* first, std::size_t count, std::size_t width,
               std::string_view* views);

// How many of a U cell's `units` code points its text holds.
std::size_t codePointLength(const uint32_t* item, std::size_t units);

} // namespace fraclit_python
