// SPDX-License-Identifier: MIT
// The texts of numpy's fixed-width S cells: each ends after its last nonzero
// byte, as numpy reads it (a NUL inside stays, and makes the text invalid).
#pragma once

#include <cstddef>
#include <string_view>

namespace fraclit_python {

// Views of the `count` texts of the cells from `first` on, `width` bytes
// each, into `views`. `base` is where the array's cells start, at or before
// `first`: no byte before it or past the last cell is read.
void viewCells(const char* base, const char* first, std::size_t count, std::size_t width,
               std::string_view* views);

} // namespace fraclit_python
