// SPDX-License-Identifier: MIT
// The batch translation in the C interface's shape: texts in Arrow's layout
// (one buffer, count + 1 offsets), one mode, one result and status each.
#ifndef FRACLIT_PYTHON_BATCH_HPP
#define FRACLIT_PYTHON_BATCH_HPP

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>

namespace fraclit_python {

// The modes and statuses, numbered as the C interface numbers them.
enum Mode : int { modeDefault = 0, modeExact = 1, modeBounded = 2 };
enum Status : uint8_t { statusOk = 0, statusInvalid = 1, statusOutOfRange = 2, statusNoMemory = 3 };

// Text i is data[offsets[i]] up to data[offsets[i + 1]]. Each result is what
// the mode's translation gives ({0, 0} on failure); returns how many are ok.
std::size_t translateBatch(const char* data, const int64_t* offsets, std::size_t count, Mode mode,
                           uint64_t maxDenominator, fraclit::Fraction* results,
                           uint8_t* statuses) noexcept;

} // namespace fraclit_python

#endif
