// SPDX-License-Identifier: MIT
// What the Arrow units share: the C options as the C++ ones, the result
// arrays this library allocates, and the translation of one column.
#ifndef FRACLIT_INTERFACE_ARROW_INTERNAL_HPP
#define FRACLIT_INTERFACE_ARROW_INTERNAL_HPP

#include <fraclit/arrow.h>
#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>

namespace fraclit::arrow {

// The caller's record, at most this header's size of it, with `size` set to
// what was copied; nullptr gives the defaults.
fraclit_options copyOptions(const fraclit_options* given) noexcept;

// An array of `length` values of `width` bytes, with a validity bitmap when
// `nullable`, its buffers in one block this library frees on release. False
// (and `out` untouched) when memory runs out.
bool makeValues(ArrowArray& out, int64_t length, std::size_t width, bool nullable) noexcept;

// Sets the bitmaps and null counts of the numerators and denominators (made
// nullable) from the statuses: a value where the status is FRACLIT_OK.
void setValidity(ArrowArray& numerators, ArrowArray& denominators, const int8_t* statuses) noexcept;

// The schema of makeStruct's arrays; false when memory runs out.
bool makeStructSchema(ArrowSchema& schema) noexcept;

// The struct array of the three results, which it takes over (their release
// moves to it), and its schema. False when memory runs out; then nothing is
// taken.
bool makeStruct(ArrowArray results[3], ArrowSchema& schema, ArrowArray& array) noexcept;

// Releases `array` when it holds something.
inline void release(ArrowArray& array) noexcept {
    if (array.release != nullptr) {
        array.release(&array);
    }
}

// fraclit_arrow_translate once its pointers are known not to be NULL.
int32_t translateColumn(const ArrowSchema& schema, const ArrowArray& array,
                        const fraclit_options* options, ArrowArray results[3]) noexcept;

} // namespace fraclit::arrow

#endif
