// SPDX-License-Identifier: MIT
// The batch's plain integers: texts of 1 to 16 bytes that are digits alone,
// with or without a leading '-', recognised and valued without a branch on
// the text, before the short reading. Each is what the short reading would
// admit (every such text is a literal of both syntaxes, with no trim, point
// or exponent), and its translation is the integer over 1. Each length class
// loads its bytes with loads that stay inside the text (two overlapping
// words, or three bytes), so that no load reaches past either end. Also the
// block's masks, a bit per literal, that the batch's loops run over, and
// translatePlainIntegers, a block's plain integers valued and settled.
// Internal to fraclit; not installed.
#ifndef FRACLIT_BATCH_INTEGERS_HPP
#define FRACLIT_BATCH_INTEGERS_HPP

#include <fraclit/number.hpp>

#include "arithmetic/magnitude.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace fraclit::detail::batch_integers {

// Eight ASCII bytes in a word, byte 0 (the text's first) lowest.
inline constexpr uint64_t EVERY_BYTE = 0x0101010101010101;
inline constexpr uint64_t ZEROS = EVERY_BYTE * '0';
// '-' ^ '0': turns a leading '-' into a '0', which adds nothing to the value.
inline constexpr uint64_t MINUS_TO_ZERO = '-' ^ '0';

template <typename T> [[gnu::always_inline]] inline uint64_t loadWord(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Whether every byte of the word is a digit: its high nibble is 3, and adding
// 6 leaves it 3 (the byte is at most '9'). A carry out of a byte of 0xFA or
// more only makes the next byte fail, and that byte's word fails anyway.
[[gnu::always_inline]] inline bool eightDigits(uint64_t word) {
    constexpr uint64_t high = EVERY_BYTE * 0xF0;
    return ((word & high) | (((word + EVERY_BYTE * 6) & high) >> 4)) == EVERY_BYTE * 0x33;
}

// The number eight digit bytes spell, byte 0 the most significant: pairs of
// digits in the even bytes (10 d_k + d_{k+1}: no carry, at most 99), then
// pairs of pairs in two products whose high halves hold the four pairs
// weighted by 10^6, 10^4, 10^2 and 1 (their sum below 10^8 < 2^32).
[[gnu::always_inline]] inline uint64_t eightDigitsValue(uint64_t word) {
    const uint64_t digits = word - ZEROS;
    const uint64_t pairs = digits * 10 + (digits >> 8);
    constexpr uint64_t evenPairs = 0x000000FF000000FF;
    constexpr uint64_t byHundreds = 100 + (uint64_t{1'000'000} << 32);
    constexpr uint64_t byUnits = 1 + (uint64_t{10'000} << 32);
    return ((pairs & evenPairs) * byHundreds + ((pairs >> 16) & evenPairs) * byUnits) >> 32;
}

// A text's digits as two words of eight digit bytes, '0's before them (the
// high word the first digits of a text of more than eight bytes, else all
// '0's), its leading '-' turned into a '0'; and whether they are all digits,
// that is whether the text is a plain integer. Its value is then
// valueOf(words), below 10^16.
struct PlainWords {
    uint64_t high;
    uint64_t low;
    bool plain;
};

inline uint64_t valueOf(const PlainWords& words) {
    return eightDigitsValue(words.high) * 100'000'000 + eightDigitsValue(words.low);
}

// The `length` bytes (at most 8) of `bytesUp`, right-aligned in it, with '0's
// before them and a leading '-' (where `negative`) turned into a '0'.
[[gnu::always_inline]] inline uint64_t alignedWord(uint64_t bytesUp, std::size_t length,
                                                   bool negative) {
    const auto padding = static_cast<unsigned>(8 * (8 - length)); // below 64
    const uint64_t zeros = ZEROS & ~(~uint64_t{0} << padding);
    return (bytesUp | zeros) ^ ((MINUS_TO_ZERO << padding) & (0 - uint64_t{negative}));
}

// Texts of 9 to 16 bytes: the first 8 and the last 8, overlapping. The first
// length - 8 bytes go right-aligned into the high word, with the '-'.
[[gnu::always_inline]] inline PlainWords plainLong(std::string_view text) {
    const char* first = text.data();
    const std::size_t head = text.size() - 8;
    const bool negative = first[0] == '-';
    const uint64_t high =
        alignedWord(loadWord<uint64_t>(first) << (8 * (8 - head)), head, negative);
    const uint64_t low = loadWord<uint64_t>(first + head);
    const bool plain = (unsigned{eightDigits(high)} & unsigned{eightDigits(low)}) != 0;
    return {high, low, plain};
}

// Texts of 4 to 8 bytes: the first 4 and the last 4, overlapping.
[[gnu::always_inline]] inline PlainWords plainMiddle(std::string_view text) {
    const char* first = text.data();
    const std::size_t length = text.size();
    const bool negative = first[0] == '-';
    const auto padding = static_cast<unsigned>(8 * (8 - length));
    const uint64_t bytes =
        loadWord<uint32_t>(first) << padding | loadWord<uint32_t>(first + length - 4) << 32;
    const uint64_t low = alignedWord(bytes, length, negative);
    return {ZEROS, low, eightDigits(low)};
}

// Texts of 1 to 3 bytes: the first, middle and last bytes cover them.
[[gnu::always_inline]] inline PlainWords plainShort(std::string_view text) {
    const char* first = text.data();
    const std::size_t length = text.size();
    const bool negative = first[0] == '-';
    const auto padding = static_cast<unsigned>(8 * (8 - length));
    const uint64_t bytes = loadWord<uint8_t>(first) << padding |
                           loadWord<uint8_t>(first + length / 2) << (padding + 8 * (length / 2)) |
                           loadWord<uint8_t>(first + length - 1) << 56;
    const uint64_t low = alignedWord(bytes, length, negative);
    // A '-' alone is no literal.
    const bool plain = eightDigits(low) & !(negative & (length == 1));
    return {ZEROS, low, plain};
}

// The batch's blocks: at most BATCH_BLOCK literals, each a bit of a Mask.
inline constexpr std::size_t BATCH_BLOCK = 64;
using Mask = uint64_t;
static_assert(BATCH_BLOCK <= 64, "a block's literals are the bits of a mask");

// Bit i set where kinds[i] is `kind`; kinds holds BATCH_BLOCK entries.
inline Mask maskOfKind(const uint8_t* kinds, uint8_t kind) {
#if defined(__x86_64__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(kind));
    Mask mask = 0;
    for (std::size_t at = 0; at < BATCH_BLOCK; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + at));
        const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= Mask{bits} << at;
    }
    return mask;
#else
    Mask mask = 0;
    for (std::size_t i = 0; i < BATCH_BLOCK; ++i) {
        mask |= Mask{kinds[i] == kind} << i;
    }
    return mask;
#endif
}

// The lowest literal of a mask.
[[gnu::always_inline]] inline std::size_t lowest(Mask mask) {
    return static_cast<std::size_t>(std::countr_zero(mask));
}

// The length class of each text (the three loads above), and none past 16.
enum LengthClass : uint8_t { shortText, middleText, longText, otherText };
inline constexpr auto LENGTH_CLASSES = [] {
    std::array<uint8_t, 18> classes{};
    for (std::size_t length = 0; length < classes.size(); ++length) {
        classes[length] = length == 0 || length > 16 ? otherText
                          : length <= 3              ? shortText
                          : length <= 8              ? middleText
                                                     : longText;
    }
    return classes;
}();

// The plain integers of a block of `count` texts (at most BATCH_BLOCK), each
// length class in a loop of its own, their results set. Gives their mask.
inline Mask translatePlainIntegers(const std::string_view* literals, std::size_t count,
                                   Fraction* results, NumberStatus* statuses) {
    uint8_t classes[BATCH_BLOCK];
    for (std::size_t i = 0; i < count; ++i) {
        classes[i] = LENGTH_CLASSES[std::min(literals[i].size(), LENGTH_CLASSES.size() - 1)];
    }
    std::fill(classes + count, classes + BATCH_BLOCK, uint8_t{otherText});
    // Each result is set whatever the text: those that are no plain integer
    // (or past 2^53, where the double rounds) are set again by their way.
    Mask plain = 0;
    const auto settlePlain = [&](std::size_t i, const PlainWords& words, uint64_t magnitude) {
        results[i] = {fromMagnitude(magnitude, literals[i][0] == '-'), 1};
        statuses[i] = NumberStatus::ok;
        plain |= (Mask{words.plain} & Mask{magnitude <= TWO_TO_53}) << i;
    };
    for (Mask m = maskOfKind(classes, longText); m != 0; m &= m - 1) {
        const PlainWords words = plainLong(literals[lowest(m)]);
        settlePlain(lowest(m), words, valueOf(words));
    }
    for (Mask m = maskOfKind(classes, middleText); m != 0; m &= m - 1) {
        const PlainWords words = plainMiddle(literals[lowest(m)]);
        settlePlain(lowest(m), words, eightDigitsValue(words.low));
    }
    for (Mask m = maskOfKind(classes, shortText); m != 0; m &= m - 1) {
        const PlainWords words = plainShort(literals[lowest(m)]);
        settlePlain(lowest(m), words, eightDigitsValue(words.low));
    }
    return plain;
}

// Whether a block looks for plain integers: it pays where about one literal
// in five or more is one (each saves the short reading and the integral
// loop, about 200 instructions; each other literal costs the look, about
// 45). The blocks of one call follow the last block that looked, and look
// again every PLAIN_PROBE blocks; the results are the same either way.
struct PlainPolicy {
    bool looking = true;
    unsigned sinceLook = 0;
};
inline constexpr unsigned PLAIN_PROBE = 16;

} // namespace fraclit::detail::batch_integers

#endif
