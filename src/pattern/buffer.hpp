// SPDX-License-Identifier: MIT
#ifndef FRACLIT_PATTERN_BUFFER_HPP
#define FRACLIT_PATTERN_BUFFER_HPP

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace fraclit::pattern_engine {

// A growable array on malloc, for the scratch of the determinizer.
template <typename T> struct Buffer {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    ~Buffer() { std::free(data); }
    // Only the capacity grows: size stays as it was and the added elements are uninitialised.
    // Doubling spreads the cost of pushes, so a ninth push at capacity 8 makes room for 16.
    bool reserve(std::size_t wanted) {
        if (wanted <= capacity) {
            return true;
        }
        const std::size_t grown = std::max(wanted, capacity * 2);
        auto* moved = static_cast<T*>(std::realloc(data, grown * sizeof(T)));
        // A failed realloc leaves the old block in place, so data stays valid and the destructor
        // still frees it.
        if (moved == nullptr) {
            return false;
        }
        data = moved;
        capacity = grown;
        return true;
    }
    bool push(T value) {
        if (!reserve(size + 1)) {
            return false;
        }
        data[size++] = value;
        return true;
    }
};

} // namespace fraclit::pattern_engine

#endif
