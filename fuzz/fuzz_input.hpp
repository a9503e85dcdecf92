// SPDX-License-Identifier: MIT
// A fuzz input read front to back as the values a target builds its case
// from; past its end every read gives zeros.
#ifndef FRACLIT_FUZZ_INPUT_HPP
#define FRACLIT_FUZZ_INPUT_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct FuzzInput {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    uint8_t byte() { return at < size ? data[at++] : 0; }
    // A value of the next sizeof(T) bytes, in the machine's order.
    template <typename T> T value() {
        T result{};
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) {
            b = byte();
        }
        std::memcpy(&result, bytes, sizeof result);
        return result;
    }
    // The next `most` bytes, or as many as are left.
    std::string_view rest(std::size_t most) {
        const std::size_t left = at < size ? size - at : 0;
        const std::size_t taken = left < most ? left : most;
        const std::string_view view(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
        return view;
    }
};

#endif
