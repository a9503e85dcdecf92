// SPDX-License-Identifier: MIT
// The texts of numpy's fixed-width S and U cells. A cell's text ends after its
// last nonzero byte (code point). Its lengths vary too much from cell to cell for a branch on
// the bytes to be predicted, so every cell of an array takes the same steps,
// whatever its bytes: on x86-64 (where SSE2 is always there) a load of 16
// bytes at a time, each giving a mask of its nonzero bytes; elsewhere eight
// bytes at a time in a word.
#include "fixed_width.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fraclit_python {
namespace {

// Eight bytes at a time, the last word overlapping the one before it where
// the width isn't a multiple of eight; a byte at a time below eight.
std::size_t lengthByWords(const char* item, std::size_t width) {
    std::size_t length = 0;
    if (std::endian::native == std::endian::little && width >= 8) {
        const auto lastIn = [&](std::size_t end) {
            uint64_t word = 0;
            std::memcpy(&word, item + end - 8, sizeof word);
            // The last byte in memory is the word's highest. (word | 1 has
            // the same leading zeros where word isn't 0, and lets the count
            // go without a branch on 0; the choice is made by masks, which the
            // compiler doesn't turn into a branch either.)
            const std::size_t last = end - static_cast<std::size_t>(std::countl_zero(word | 1)) / 8;
            const std::size_t keep = static_cast<std::size_t>(word != 0) - 1;
            length = (length & keep) | (last & ~keep);
        };
        for (std::size_t end = 8; end <= width; end += 8) {
            lastIn(end);
        }
        lastIn(width);
        return length;
    }
    for (std::size_t i = 0; i < width; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

#if defined(__SSE2__)

// Bit i is set where byte i of the 16 at `at` isn't NUL.
inline uint32_t nonzeroBytes(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_movemask_epi8(nul)) ^ 0xFFFFu;
}

// The length of the text in `size` bytes (16 to 64) from `at`: their nonzero
// bytes as one mask, from `Whole` loads of 16 ((size - 1) / 16 of them) and a
// last one that ends where the size does, overlapping the one before it where
// the size isn't a multiple of 16. No branch on the bytes.
template <std::size_t Whole> std::size_t windowLength(const char* at, std::size_t size) {
    uint64_t mask = 0;
    for (std::size_t load = 0; load < Whole; ++load) {
        mask |= uint64_t{nonzeroBytes(at + 16 * load)} << (16 * load);
    }
    mask |= uint64_t{nonzeroBytes(at + size - 16)} << (size - 16);
    return static_cast<std::size_t>(std::bit_width(mask));
}

// Cells of 16 to 64 bytes, (width - 1) / 16 == Whole.
template <std::size_t Whole>
void viewWindows(const char* item, std::size_t count, std::size_t width, std::string_view* views) {
    for (std::size_t i = 0; i < count; ++i, item += width) {
        views[i] = std::string_view(item, windowLength<Whole>(item, width));
    }
}

// A cell of more than 64 bytes: in windows of 64, the last overlapping the
// one before it, where the last window with a nonzero byte holds the text's
// end.
std::size_t longLength(const char* item, std::size_t width) {
    std::size_t length = 0;
    const auto lastIn = [&](std::size_t at) {
        const std::size_t inWindow = windowLength<3>(item + at, 64);
        length = inWindow != 0 ? at + inWindow : length;
    };
    for (std::size_t at = 0; at + 64 <= width; at += 64) {
        lastIn(at);
    }
    lastIn(width - 64);
    return length;
}

// Bit i is set where code point i of the 4 at `at` isn't NUL.
inline uint32_t nonzeroCodePoints(const uint32_t* at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i nul = _mm_cmpeq_epi32(units, _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(nul))) ^ 0xFu;
}

// The same for code points, four a load: `size` of them (4 to 64) from `at`.
inline std::size_t codePointWindowLength(const uint32_t* at, std::size_t size) {
    uint64_t mask = 0;
    for (std::size_t from = 0; from + 4 <= size; from += 4) {
        mask |= uint64_t{nonzeroCodePoints(at + from)} << from;
    }
    mask |= uint64_t{nonzeroCodePoints(at + size - 4)} << (size - 4);
    return static_cast<std::size_t>(std::bit_width(mask));
}

// A cell of fewer than 16 bytes, with 16 - width readable bytes before it:
// the 16 bytes that end where it ends, those before it shifted out.
inline std::size_t narrowLength(const char* item, std::size_t width) {
    const uint32_t mask = nonzeroBytes(item + width - 16) >> (16 - width);
    return static_cast<std::size_t>(std::bit_width(mask));
}

#endif

} // namespace

void viewCells(const char* base, const char* first, std::size_t count, std::size_t width,
               std::string_view* views) {
    const char* item = first;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (width >= 16) {
        switch ((width - 1) / 16) {
        case 0:
            return viewWindows<0>(item, count, width, views);
        case 1:
            return viewWindows<1>(item, count, width, views);
        case 2:
            return viewWindows<2>(item, count, width, views);
        case 3:
            return viewWindows<3>(item, count, width, views);
        default:
            for (; i < count; ++i, item += width) {
                views[i] = std::string_view(item, longLength(item, width));
            }
            return;
        }
    }
    // The first cells of the array, with too few bytes before them, by words.
    const std::size_t before = 16 - width;
    for (; i < count && static_cast<std::size_t>(item - base) < before; ++i, item += width) {
        views[i] = std::string_view(item, lengthByWords(item, width));
    }
    for (; i < count; ++i, item += width) {
        views[i] = std::string_view(item, narrowLength(item, width));
    }
#else
    static_cast<void>(base);
    for (; i < count; ++i, item += width) {
        views[i] = std::string_view(item, lengthByWords(item, width));
    }
#endif
}

// A step per code point where there are fewer than four; else in windows of
// 64 past 64, as the bytes' longest cells.
std::size_t codePointLength(const uint32_t* item, std::size_t units) {
    std::size_t length = 0;
#if defined(__SSE2__)
    if (units >= 4) {
        if (units <= 64) {
            return codePointWindowLength(item, units);
        }
        const auto lastIn = [&](std::size_t at) {
            const std::size_t inWindow = codePointWindowLength(item + at, 64);
            length = inWindow != 0 ? at + inWindow : length;
        };
        for (std::size_t at = 0; at + 64 <= units; at += 64) {
            lastIn(at);
        }
        lastIn(units - 64);
        return length;
    }
#endif
    for (std::size_t i = 0; i < units; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

} // namespace fraclit_python
