// SPDX-License-Identifier: MIT
// The lines of a block of input, found 64 bytes at a time.
#ifndef FRACLIT_TRANSLATE_LINES_HPP
#define FRACLIT_TRANSLATE_LINES_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fraclit {

// Calls addLine(start, stop) for each line that ends in data[scan, end),
// from `start` to its terminator; leaves `start` after the last line end.
// False when addLine stops.
template <typename AddLine>
inline bool forEachLine(const char* data, std::size_t& start, std::size_t scan, std::size_t end,
                        char terminator, AddLine& addLine) {
#if defined(__SSE2__)
    // 64 bytes at a time, the line ends found as the bits of one mask: a few
    // instructions for each line instead of a call.
    const __m128i wanted = _mm_set1_epi8(terminator);
    const auto maskOf = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        return static_cast<uint64_t>(
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
    };
    for (; end - scan >= 64; scan += 64) {
        uint64_t ends = maskOf(scan) | maskOf(scan + 16) << 16 | maskOf(scan + 32) << 32 |
                        maskOf(scan + 48) << 48;
        while (ends != 0) {
            const std::size_t stop = scan + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (!addLine(data + start, data + stop)) {
                return false;
            }
            start = stop + 1;
            ends &= ends - 1;
        }
    }
#endif
    for (;;) {
        const void* found = std::memchr(data + scan, terminator, end - scan);
        if (found == nullptr) {
            return true;
        }
        const auto stop = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (!addLine(data + start, data + stop)) {
            return false;
        }
        start = stop + 1;
        scan = stop + 1;
    }
}

} // namespace fraclit

#endif
