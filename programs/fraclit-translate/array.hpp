// SPDX-License-Identifier: MIT
// A growable array of trivially copyable items whose growth tells failure by
// its result instead of throwing: running out of memory is a diagnostic of
// the program, never an exception.
#ifndef FRACLIT_TRANSLATE_ARRAY_HPP
#define FRACLIT_TRANSLATE_ARRAY_HPP

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace fraclit {

template <typename T> class Array {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved with realloc");

public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { std::free(items_); }

    // Room for `capacity` items; false (and the array as it was) when the
    // heap refuses it.
    [[nodiscard]] bool reserve(std::size_t capacity) noexcept {
        if (capacity <= capacity_) {
            return true;
        }
        if (capacity > SIZE_MAX / sizeof(T)) {
            return false;
        }
        void* grown = std::realloc(items_, capacity * sizeof(T));
        if (grown == nullptr) {
            return false;
        }
        items_ = static_cast<T*>(grown);
        capacity_ = capacity;
        return true;
    }

    [[nodiscard]] bool push(const T& item) noexcept {
        if (size_ == capacity_ && !reserve(capacity_ < 32 ? 64 : capacity_ * 2)) {
            return false;
        }
        items_[size_++] = item;
        return true;
    }

    void clear() noexcept { size_ = 0; }
    // Takes the first `size` items as held (no more than the capacity): for
    // items written in place through data().
    void holdFirst(std::size_t size) noexcept { size_ = size < capacity_ ? size : capacity_; }
    // Keeps the first `size` items (no more than there are).
    void truncate(std::size_t size) noexcept { size_ = size < size_ ? size : size_; }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    T* data() noexcept { return items_; }
    T& operator[](std::size_t index) noexcept { return items_[index]; }
    const T& operator[](std::size_t index) const noexcept { return items_[index]; }

private:
    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace fraclit

#endif
