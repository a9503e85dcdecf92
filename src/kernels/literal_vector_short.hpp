// SPDX-License-Identifier: MIT
// The vector reader's way for texts of 16 bytes or fewer, the common ones,
// and readVector, which chooses it: the text is loaded into one register by
// two aligned loads and a shuffle, and its shape is found from the bytes'
// masks by bit operations and selects alone, with no branch on the data
// before the one verdict (formed or not). The reading of each length, each
// sign and each place of the point and the 'e' runs the same instructions,
// so a column of mixed shapes costs the branch predictor nothing. Internal
// to fraclit; not installed.
#ifndef FRACLIT_LITERAL_VECTOR_SHORT_HPP
#define FRACLIT_LITERAL_VECTOR_SHORT_HPP

#include "kernels/literal_vector.hpp"

#if defined(__x86_64__)

namespace fraclit::detail::vector_reading {

// The two rows of loadText's shuffle: the lanes 0 to 31, and 16 zeros then
// 16 bytes of all ones.
struct TextTables {
    alignas(64) char lanes[32];
    char past[32];
};

constexpr TextTables textTables() {
    TextTables tables{};
    for (int k = 0; k < 32; ++k) {
        tables.lanes[k] = static_cast<char>(k);
        tables.past[k] = static_cast<char>(k < 16 ? 0 : -1);
    }
    return tables;
}

inline constexpr TextTables TEXT_TABLES = textTables();

// The 16 bytes at the multiple of 16 at or below `at`. Such a block never
// crosses a page, so the load can't fault wherever the text lies, though it
// may take bytes before or after the text, which loadText drops. It is
// written in asm so that AddressSanitizer and ThreadSanitizer, which can't
// tell that those bytes are dropped, don't check it; valgrind takes an
// aligned load that is partly outside a block as it should (its
// partial-loads-ok, on by default), marking only those bytes undefined. The
// VEX encoding in the AVX2 clones, where a legacy SSE instruction could cost
// a change of the vector state.
template <bool vex>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i loadBlock(const char* at) {
    struct Block {
        char bytes[16];
    };
    const auto* block =
        reinterpret_cast<const Block*>(reinterpret_cast<uintptr_t>(at) & ~uintptr_t{15});
    __m128i bytes;
    if constexpr (vex) {
        asm("vmovdqa %1, %0" : "=x"(bytes) : "m"(*block));
    } else {
        asm("movdqa %1, %0" : "=x"(bytes) : "m"(*block));
    }
    return bytes;
}

// The `length` bytes (1 to 16) at `first`, zeros past them, with no branch:
// the blocks that hold the first byte and the last (the same one when the
// text doesn't cross a multiple of 16), lane j taking the byte at offset
// o + j of the pair, o being first's offset in its block. A lane at or past
// the end takes index -1, and a lane of the other block one with bit 7 set,
// which pshufb reads as zero.
template <bool vex>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i loadText(const char* first,
                                                                         std::size_t length) {
    const auto offset = static_cast<std::size_t>(reinterpret_cast<uintptr_t>(first) & 15);
    const __m128i index = _mm_or_si128(loadBytes<__m128i>(TEXT_TABLES.lanes + offset),
                                       loadBytes<__m128i>(TEXT_TABLES.past + (16 - length)));
    const __m128i inFirst = _mm_or_si128(index, _mm_cmpgt_epi8(index, lanesOf<15>()));
    const __m128i inLast = _mm_sub_epi8(index, lanesOf<16>());
    return _mm_or_si128(_mm_shuffle_epi8(loadBlock<vex>(first), inFirst),
                        _mm_shuffle_epi8(loadBlock<vex>(first + length - 1), inLast));
}

// The lowest set bit of `bits` alone (0 for none).
[[gnu::always_inline]] inline uint64_t lowestBitAlone(uint64_t bits) {
    return bits & (0 - bits);
}

// The mask of lanes in one half.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t maskOf(__m128i lanes) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes)));
}

// The short reading of a text of 1 to 16 bytes (zeros past them in `text`),
// in fewer steps than the general one: it has at most 16 digits, so never
// more than LEADING_DIGITS significant ones nor an exponent too long to
// read, and its structure is checked bit by bit. Every byte of the trimmed
// text is a digit but for the marked ones (a leading '-', the mantissa's
// first point, the first 'e' and a sign right after it), and a digit must
// stand where the mantissa's digits begin (after the point, where there is
// one) and after the 'e' and its sign. A second point, 'e' or sign is
// unmarked and no digit, and so refused; so is a point after the 'e', which
// is not the mantissa's. Every choice is a select: an all-trim text has an
// empty core and needs a digit at bit 16, which no text has.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readShortNarrow(__m128i text, std::size_t length, char separator, ShortLiteral& literal) {
    const __m128i offset = _mm_sub_epi8(text, lanesOf<'0'>());
    const __m128i digitLanes = _mm_cmpeq_epi8(_mm_min_epu8(offset, lanesOf<9>()), offset);
    const DigitValues values{_mm_and_si128(offset, digitLanes), _mm_setzero_si128()};
    const uint64_t digit = maskOf(digitLanes);
    const uint64_t minus = maskOf(equals<'-'>(text));
    const uint64_t kept = ~maskOf(trims(text)) & bitsBetween(0, static_cast<int>(length));
    // Past its last kept byte (1 for none) and from its first (none: empty).
    const int end = highestBit(kept | 1) + 1;
    const uint64_t lead = lowestBitAlone(kept);
    const uint64_t core = bitsBetween(0, end) & ~(lead - 1);
    const uint64_t sign = minus & lead;
    const uint64_t firstMark = lowestBitAlone(maskOf(equals<'e'>(text)) & core);
    // All of the core before the 'e' (firstMark - 1 is every bit without one).
    const uint64_t mantissa = core & (firstMark - 1) & ~sign;
    const uint64_t firstPoint = lowestBitAlone(maskOf(equals(text, separator)) & mantissa);
    const uint64_t powerSign = (minus | maskOf(equals<'+'>(text))) & firstMark << 1;
    const uint64_t marked = sign | firstPoint | firstMark | powerSign;
    // The mantissa's first byte must be a digit unless it is the point, and
    // the byte after the point one in any case; bit 16 for an empty mantissa.
    const uint64_t start = lowestBitAlone(mantissa | bitAt(16));
    const uint64_t mantissaDigit = (start & ~firstPoint) | firstPoint << 1;
    const uint64_t powerDigit = firstMark << (1 + static_cast<int>(powerSign != 0));
    const uint64_t needed = mantissaDigit | powerDigit;
    if (((digit & core) != (core & ~marked)) | ((digit & needed) != needed)) {
        return VectorReading::refused;
    }
    literal.negative = sign != 0;
    // No 'e' gathers the digits [end, end): 0.
    const int exponentFirst = lowestBit(powerDigit | bitAt(end));
    const auto power = static_cast<int64_t>(exponentDigits(values, false, exponentFirst, end));
    literal.exponent = (minus & powerSign) != 0 ? -power : power;
    // The point, or the mantissa's end without one: the scale is the power of
    // ten of the last nonzero digit, and the digits up to it are the leading
    // ones (zeros before the first nonzero one add nothing). Without a
    // nonzero digit the window ends at byte 0, which is a zero, a sign or a
    // trim byte, all of value 0; the scale of zero is 0.
    const uint64_t nonzero = maskOf(_mm_cmpgt_epi8(values.low, _mm_setzero_si128())) & mantissa;
    const int point = lowestBit(firstPoint | (firstMark | bitAt(end)));
    const int lastByte = highestBit(nonzero | 1);
    const bool pointBefore = point < lastByte;
    const int64_t scale = point - 1 - lastByte + static_cast<int>(pointBefore);
    literal.scale = nonzero != 0 ? scale : 0;
    literal.leading = mantissaDigits(values, false, lastByte + 1, 0, pointBefore ? point : -64);
    return VectorReading::admitted;
}

// The strict syntax's reading of [first, last) into `literal` (a Literal, or
// the short reading's ShortOrWhole): 16 bytes or fewer by the narrow way,
// up to 32 by the general one, longer declined. `vex` for the AVX2 clones.
template <bool vex, typename Parts>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readVector(const char* first, const char* last, char separator, Parts& literal) {
    const auto length = static_cast<std::size_t>(last - first);
    // One test for both 1 to 16 and the empty text, which wraps to the top.
    if (length - 1 < 16) [[likely]] {
        const __m128i text = loadText<vex>(first, length);
        if constexpr (std::is_same_v<Parts, ShortOrWhole>) {
            return readShortNarrow(text, length, separator, literal.brief);
        } else {
            return readParts(first, length, TextBytes{text, _mm_setzero_si128()}, false, separator,
                             literal);
        }
    }
    if (length == 0) {
        return VectorReading::refused;
    }
    if (length > LONGEST_TEXT) {
        return VectorReading::declined;
    }
    return readParts(first, length, loadLong(first, length), true, separator, literal);
}

} // namespace fraclit::detail::vector_reading

#endif

#endif
