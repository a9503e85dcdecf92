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

// The rows the shuffles' indices are read from, at an offset, where a splat
// and an add or a compare would take three instructions or more: the lanes
// 0 to 31; 16 zeros then 16 bytes of all ones (past); the same the other way
// round (before); and -32 to 31 (ramp).
struct TextTables {
    alignas(64) char lanes[32];
    char past[32];
    char before[32];
    char ramp[64];
};

constexpr TextTables textTables() {
    TextTables tables{};
    for (int k = 0; k < 32; ++k) {
        tables.lanes[k] = static_cast<char>(k);
        tables.past[k] = static_cast<char>(k < 16 ? 0 : -1);
        tables.before[k] = static_cast<char>(k < 16 ? -1 : 0);
    }
    for (int k = 0; k < 64; ++k) {
        tables.ramp[k] = static_cast<char>(k - 32);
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

// The exponent's digits [from, end), at most 16, as exponentDigits reads
// them: lane j takes byte end - 16 + j, and the lanes before `from` (the
// first 16 - count) an index of -1, which gathers 0.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t
powerDigits(const DigitValues& values, bool wide, int from, int end) {
    const auto count = static_cast<std::size_t>(end - from);
    const __m128i index = _mm_or_si128(loadBytes<__m128i>(TEXT_TABLES.ramp + (end + 16)),
                                       loadBytes<__m128i>(TEXT_TABLES.before + count));
    return sixteenDigits(gather(values, wide, index));
}

// The lowest set bit of `bits` alone (0 for none).
[[gnu::always_inline]] inline uint64_t lowestBitAlone(uint64_t bits) {
    return bits & (0 - bits);
}

// The mask of lanes in one half.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t maskOf(__m128i lanes) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes)));
}

// The general reading's Shape of a formed text from readShortMasks's masks
// (lead, sign, firstMark, firstPoint and powerSign each a bit alone or none):
// for the whole Literal of a text past 19 significant digits, as shapeOf
// gives it.
[[gnu::always_inline]] inline Shape shapeOfMasks(uint64_t lead, int end, uint64_t sign,
                                                 uint64_t firstMark, uint64_t firstPoint,
                                                 uint64_t powerSign, uint64_t minus,
                                                 uint64_t mantissa) {
    Shape shape{};
    shape.formed = true;
    shape.lead = lowestBit(lead);
    shape.end = end;
    shape.negative = sign != 0;
    shape.mantissaFirst = shape.lead + static_cast<int>(shape.negative);
    shape.mantissaLast = lowestBit(firstMark | bitAt(end));
    shape.point = lowestBit(firstPoint | bitAt(shape.mantissaLast));
    shape.beforePoint = shape.point - shape.mantissaFirst;
    shape.afterPoint = shape.mantissaLast - shape.point - static_cast<int>(firstPoint != 0);
    shape.exponentFirst = shape.mantissaLast + 1 + static_cast<int>(powerSign != 0);
    shape.marked = firstMark != 0;
    shape.negativePower = (minus & powerSign) != 0;
    shape.mantissa = mantissa;
    return shape;
}

// The short reading of a text of 1 to 16 bytes (zeros past them in `text`,
// whose high half is then unused), or of 17 to 32 when `wide`, in fewer
// steps than the general one, its structure checked bit by bit. Every byte
// of the trimmed text is a digit but for the marked ones (a leading '-', the
// mantissa's first point, the first 'e' and a sign right after it), and a
// digit must stand where the mantissa's digits begin (after the point,
// where there is one) and after the 'e' and its sign. A second point, 'e' or
// sign is unmarked and no digit, and so refused; so is a point after the
// 'e', which is not the mantissa's. Every choice is a select: an all-trim
// text has an empty core and needs a digit at bit 32, which no text has.
// Sixteen bytes hold at most 16 digits, so never more than LEADING_DIGITS
// significant ones nor an exponent too long to read; a wide text may have
// either: past LEADING_DIGITS it is read into the whole Literal (whole), and
// past LONGEST_EXPONENT declined, for the walk.
template <bool wide>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readShortMasks(const char* first, std::size_t length, const TextBytes& text, char separator,
               ShortOrWhole& parts) {
    ShortLiteral& literal = parts.brief;
    const __m128i offsetLow = _mm_sub_epi8(text.low, lanesOf<'0'>());
    const __m128i digitLow = _mm_cmpeq_epi8(_mm_min_epu8(offsetLow, lanesOf<9>()), offsetLow);
    DigitValues values{_mm_and_si128(offsetLow, digitLow), _mm_setzero_si128()};
    uint64_t digit = maskOf(digitLow);
    uint64_t minus = maskOf(equals<'-'>(text.low));
    uint64_t trim = maskOf(trims(text.low));
    uint64_t marks = maskOf(equals<'e'>(text.low));
    uint64_t points = maskOf(equals(text.low, separator));
    uint64_t plus = maskOf(equals<'+'>(text.low));
    uint64_t nonzero = maskOf(_mm_cmpgt_epi8(values.low, _mm_setzero_si128()));
    if constexpr (wide) {
        const __m128i offsetHigh = _mm_sub_epi8(text.high, lanesOf<'0'>());
        const __m128i digitHigh =
            _mm_cmpeq_epi8(_mm_min_epu8(offsetHigh, lanesOf<9>()), offsetHigh);
        values.high = _mm_and_si128(offsetHigh, digitHigh);
        digit |= maskOf(digitHigh) << 16;
        minus |= maskOf(equals<'-'>(text.high)) << 16;
        trim |= maskOf(trims(text.high)) << 16;
        marks |= maskOf(equals<'e'>(text.high)) << 16;
        points |= maskOf(equals(text.high, separator)) << 16;
        plus |= maskOf(equals<'+'>(text.high)) << 16;
        nonzero |= maskOf(_mm_cmpgt_epi8(values.high, _mm_setzero_si128())) << 16;
    }
    const uint64_t kept = ~trim & bitsBetween(0, static_cast<int>(length));
    // Past its last kept byte (1 for none) and from its first (none: empty).
    const int end = highestBit(kept | 1) + 1;
    const uint64_t lead = lowestBitAlone(kept);
    const uint64_t core = bitsBetween(0, end) & ~(lead - 1);
    const uint64_t sign = minus & lead;
    const uint64_t firstMark = lowestBitAlone(marks & core);
    // All of the core before the 'e' (firstMark - 1 is every bit without one).
    const uint64_t mantissa = core & (firstMark - 1) & ~sign;
    const uint64_t firstPoint = lowestBitAlone(points & mantissa);
    const uint64_t powerSign = (minus | plus) & firstMark << 1;
    const uint64_t marked = sign | firstPoint | firstMark | powerSign;
    // The mantissa's first byte must be a digit unless it is the point, and
    // the byte after the point one in any case; bit 32 for an empty mantissa.
    const uint64_t start = lowestBitAlone(mantissa | bitAt(32));
    const uint64_t mantissaDigit = (start & ~firstPoint) | firstPoint << 1;
    const uint64_t powerDigit = firstMark << (1 + static_cast<int>(powerSign != 0));
    const uint64_t needed = mantissaDigit | powerDigit;
    if (((digit & core) != (core & ~marked)) | ((digit & needed) != needed)) {
        return VectorReading::refused;
    }
    // No 'e' gathers the digits [end, end): 0.
    const int exponentFirst = lowestBit(powerDigit | bitAt(end));
    // The point, or the mantissa's end without one: the scale is the power of
    // ten of the last nonzero digit, and the digits up to it are the leading
    // ones (zeros before the first nonzero one add nothing). Without a
    // nonzero digit the window ends at byte 0, which is a zero, a sign or a
    // trim byte, all of value 0; the scale of zero is 0.
    const uint64_t significant = nonzero & mantissa;
    const int point = lowestBit(firstPoint | (firstMark | bitAt(end)));
    const int lastByte = highestBit(significant | 1);
    const bool pointBefore = point < lastByte;
    if constexpr (wide) {
        // The digits from the first nonzero one to the last, the point not
        // counted; and the exponent's.
        const int firstByte = lowestBit(significant | bitAt(lastByte));
        const int count =
            lastByte - firstByte + 1 - static_cast<int>(firstByte < point && point < lastByte);
        if ((count > LEADING_DIGITS) | (end - exponentFirst > LONGEST_EXPONENT)) [[unlikely]] {
            if (end - exponentFirst > LONGEST_EXPONENT) {
                return VectorReading::declined;
            }
            const Shape shape =
                shapeOfMasks(lead, end, sign, firstMark, firstPoint, powerSign, minus, mantissa);
            literal.negative = shape.negative;
            exponentOf(values, wide, shape, literal.exponent);
            ByteClasses classes{};
            classes.nonzero = nonzero;
            literalOfShape(first, shape, classes, values, wide, parts.whole);
            return VectorReading::whole;
        }
    }
    literal.negative = sign != 0;
    const auto power = static_cast<int64_t>(powerDigits(values, wide, exponentFirst, end));
    literal.exponent = (minus & powerSign) != 0 ? -power : power;
    const int64_t scale = point - 1 - lastByte + static_cast<int>(pointBefore);
    // By a mask: compilers branch on the select.
    literal.scale = scale & -static_cast<int64_t>(significant != 0);
    const int stepped = pointBefore ? point : -64;
    uint64_t leading = mantissaDigits(values, wide, lastByte + 1, 0, stepped);
    if constexpr (wide) {
        // Digits 17 to 19 from the last; zeros (or none) for fewer.
        leading += mantissaDigits(values, wide, lastByte + 1, 16, stepped) * 10'000'000'000'000'000;
    }
    literal.leading = leading;
    return VectorReading::admitted;
}

// The strict syntax's reading of [first, last) into `literal` (a Literal, or
// the short reading's ShortOrWhole): the short reading by the masks alone up
// to 32 bytes, a Literal by the general one; longer texts declined. `vex` for the AVX2 clones.
template <bool vex, typename Parts>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readVector(const char* first, const char* last, char separator, Parts& literal) {
    const auto length = static_cast<std::size_t>(last - first);
    // One test for both 1 to 16 and the empty text, which wraps to the top.
    if (length - 1 < 16) [[likely]] {
        const TextBytes text{loadText<vex>(first, length), _mm_setzero_si128()};
        if constexpr (std::is_same_v<Parts, ShortOrWhole>) {
            return readShortMasks<false>(first, length, text, separator, literal);
        } else {
            return readParts(first, length, text, false, separator, literal);
        }
    }
    if (length == 0) {
        return VectorReading::refused;
    }
    if (length > LONGEST_TEXT) {
        return VectorReading::declined;
    }
    const TextBytes text = loadLong(first, length);
    if constexpr (std::is_same_v<Parts, ShortOrWhole>) {
        return readShortMasks<true>(first, length, text, separator, literal);
    } else {
        return readParts(first, length, text, true, separator, literal);
    }
}

} // namespace fraclit::detail::vector_reading

#endif

#endif
