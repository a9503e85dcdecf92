// SPDX-License-Identifier: MIT
// Buffers that end at an inaccessible page, so that a read one byte past
// them faults at once, with or without a sanitizer.
#ifndef FRACLIT_TESTS_ARROW_GUARDED_HPP
#define FRACLIT_TESTS_ARROW_GUARDED_HPP

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace fraclit::test {

class Guarded {
public:
    // `size` bytes ending at a guard page; the start keeps `alignment` when
    // the size is a multiple of it.
    explicit Guarded(std::size_t size);
    ~Guarded();
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* mapping_;
    std::size_t mapped_;
    char* data_;
    std::size_t size_;
};

// Guarded buffers that live as long as the pool.
class GuardedPool {
public:
    template <typename T> T* copy(const std::vector<T>& values) {
        return static_cast<T*>(copyBytes(values.data(), values.size() * sizeof(T)));
    }
    void* copyBytes(const void* bytes, std::size_t size) {
        buffers_.push_back(std::make_unique<Guarded>(size));
        if (size > 0) {
            std::memcpy(buffers_.back()->data(), bytes, size);
        }
        return buffers_.back()->data();
    }

private:
    std::vector<std::unique_ptr<Guarded>> buffers_;
};

} // namespace fraclit::test

#endif
