// SPDX-License-Identifier: MIT
// The one growable array of the library, with a checked size.
#ifndef FRACLIT_PATTERN_BUFFER_HPP
#define FRACLIT_PATTERN_BUFFER_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fraclit::pattern_engine {

// A growable array on malloc, for the scratch of the determinizer. Its
// sizes are checked: a capacity whose bytes don't fit size_t is refused as
// the heap would refuse it, never wrapped into a smaller block.
template <typename T> struct Buffer {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    static constexpr std::size_t MOST = SIZE_MAX / sizeof(T);

    ~Buffer() { std::free(data); }
    // Room for `wanted` elements (doubling as it grows); false, the buffer
    // unchanged, when the heap refuses or `wanted` elements pass SIZE_MAX
    // bytes.
    bool reserve(std::size_t wanted) {
        if (wanted <= capacity) {
            return true;
        }
        if (wanted > MOST) {
            return false;
        }
        const std::size_t grown = std::max(wanted, capacity <= MOST / 2 ? capacity * 2 : MOST);
        auto* moved = static_cast<T*>(std::realloc(data, grown * sizeof(T)));
        if (moved == nullptr) {
            return false;
        }
        data = moved;
        capacity = grown;
        return true;
    }
    bool push(T value) {
        if (size == MOST || !reserve(size + 1)) {
            return false;
        }
        data[size++] = value;
        return true;
    }
};

} // namespace fraclit::pattern_engine

#endif
