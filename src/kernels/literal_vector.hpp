// SPDX-License-Identifier: MIT
// The strict syntax's front end in vector registers, inline, for the clones
// that take it in: the reader's own (literal_vector.cpp) and those of the
// methods that read a short literal and go on with it in one function, with
// no call between the reading and what follows. For the built-in literal
// pattern and the default WHITE_SPACE: the text (at most 32 bytes) is loaded
// with no read that could fault (literal_vector_short.hpp says how for 16
// bytes or fewer), each byte is classed at once (digit,
// nonzero digit, point, 'e', signs, trim bytes), the literal's structure is
// found from those masks with bit operations and its digits are gathered by
// shuffles and summed by multiply-adds. What it admits is exactly what the
// pattern admits:
//   ( *)(-)?(digits(\.digits)?|\.digits)(e[-+]?digits)?( *)
// after the trim, and every part comes out as readLiteral's walk gives it.
// A text it doesn't take (longer, or an exponent of more than 16 digits) is
// declined and read by the walk. readVector, the entry, is in
// literal_vector_short.hpp with the reading of 16 bytes or fewer. Each
// function here is compiled inside a
// function of a target: none may be called from code of another. Internal
// to fraclit; not installed.
#ifndef FRACLIT_LITERAL_VECTOR_HPP
#define FRACLIT_LITERAL_VECTOR_HPP

#include "platform/isa.hpp"
#include "reader/literal.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace fraclit::detail {

// The instruction set of the vector reader's clone that runs: AVX2 where
// BMI1 and BMI2 are there too, SSE4.1, or none (baseline: every text is
// walked).
Isa vectorReaderIsa() noexcept;

} // namespace fraclit::detail

#if defined(__x86_64__)
#include <immintrin.h>

namespace fraclit::detail::vector_reading {

// The longest text read here, and the exponent's most digits: 16 digits stay
// below EXPONENT_LIMIT, so none saturates.
inline constexpr std::size_t LONGEST_TEXT = 32;
inline constexpr int LONGEST_EXPONENT = 16;

// The text's first 32 bytes in two halves, zeros past its end.
struct TextBytes {
    __m128i low;
    __m128i high;
};

// The bytes' classes, bit i for byte i, bits past the text's end clear.
struct ByteClasses {
    uint64_t digit;
    uint64_t nonzero; // the digits 1 to 9
    uint64_t point;
    uint64_t exponentMark;
    uint64_t minus;
    uint64_t plus;
    uint64_t trim;
};

template <typename T> [[gnu::always_inline]] inline T loadBytes(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i lanes() {
    return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i splat(int value) {
    return _mm_set1_epi8(static_cast<char>(value));
}

// The bytes the reading compares with or adds, each in every lane of one
// row of LANE_ROWS.
inline constexpr int LANE_BYTES[] = {'0', 9, ' ', '\t', '\r' - '\t', 'e', '-', '+', 15, 16};

template <int C> constexpr std::size_t laneRow() {
    for (std::size_t row = 0; row < std::size(LANE_BYTES); ++row) {
        if (LANE_BYTES[row] == C) {
            return row;
        }
    }
    return std::size(LANE_BYTES); // none: lanesOf's static_assert fails
}

struct LaneRows {
    alignas(16) char rows[std::size(LANE_BYTES)][16];
};

constexpr LaneRows laneRows() {
    LaneRows table{};
    for (std::size_t row = 0; row < std::size(LANE_BYTES); ++row) {
        for (char& lane : table.rows[row]) {
            lane = static_cast<char>(LANE_BYTES[row]);
        }
    }
    return table;
}

inline constexpr LaneRows LANE_ROWS = laneRows();

// The byte C in every lane, read from memory. The compilers see through a
// plain constant and, where AVX2 is on, rebuild it from an immediate on each
// call (three instructions); behind the empty asm it is one load, folded
// into the instruction that uses it. The asm gives the same address for
// every row, so one register holds it for the whole reading.
template <int C> [[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i lanesOf() {
    constexpr std::size_t row = laneRow<C>();
    static_assert(row < std::size(LANE_BYTES), "a byte missing from LANE_BYTES");
    const char* rows = LANE_ROWS.rows[0];
    asm("" : "+r"(rows));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(rows + 16 * row));
}

// The text of 17 to 32 bytes, in two halves, by loads that overlap rather
// than reach past either end.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline TextBytes loadLong(const char* first,
                                                                           std::size_t length) {
    const __m128i low = loadBytes<__m128i>(first);
    const __m128i tail = loadBytes<__m128i>(first + length - 16);
    // Byte 16 + j of the text is the tail's byte j + 32 - length; lanes past
    // the end take index bit 7, which pshufb reads as zero.
    const __m128i index = _mm_add_epi8(lanes(), splat(static_cast<int>(32 - length)));
    const __m128i past = _mm_cmpgt_epi8(index, lanesOf<15>());
    return {low, _mm_shuffle_epi8(tail, _mm_or_si128(index, past))};
}

// The lanes' mask, the high half's only when `wide`.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t maskOf(__m128i low, __m128i high,
                                                                        bool wide) {
    const auto lowBits = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(low)));
    if (!wide) {
        return lowBits;
    }
    return lowBits | static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(high))) << 16;
}

[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i equals(__m128i bytes, char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

template <int C>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i equals(__m128i bytes) {
    return _mm_cmpeq_epi8(bytes, lanesOf<C>());
}

// Lanes whose byte less FROM is at most SPAN, unsigned.
template <int FROM, int SPAN>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i within(__m128i bytes) {
    const __m128i offset = _mm_sub_epi8(bytes, lanesOf<FROM>());
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, lanesOf<SPAN>()), offset);
}

// The digits' values, 0 in every other lane.
struct DigitValues {
    __m128i low;
    __m128i high;
};

// The default WHITE_SPACE: ' ' and '\t' to '\r'.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i trims(__m128i bytes) {
    return _mm_or_si128(equals<' '>(bytes), within<'\t', '\r' - '\t'>(bytes));
}

// Bytes past the text's end are zeros, which are in no class.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline ByteClasses
classify(const TextBytes& text, bool wide, char separator, DigitValues& values) {
    const __m128i offsetLow = _mm_sub_epi8(text.low, lanesOf<'0'>());
    const __m128i offsetHigh = _mm_sub_epi8(text.high, lanesOf<'0'>());
    const __m128i digitLow = _mm_cmpeq_epi8(_mm_min_epu8(offsetLow, lanesOf<9>()), offsetLow);
    const __m128i digitHigh = _mm_cmpeq_epi8(_mm_min_epu8(offsetHigh, lanesOf<9>()), offsetHigh);
    values.low = _mm_and_si128(offsetLow, digitLow);
    values.high = _mm_and_si128(offsetHigh, digitHigh);
    ByteClasses classes{};
    classes.digit = maskOf(digitLow, digitHigh, wide);
    const __m128i none = _mm_setzero_si128();
    classes.nonzero =
        maskOf(_mm_cmpgt_epi8(values.low, none), _mm_cmpgt_epi8(values.high, none), wide);
    classes.point = maskOf(equals(text.low, separator), equals(text.high, separator), wide);
    classes.exponentMark = maskOf(equals<'e'>(text.low), equals<'e'>(text.high), wide);
    classes.minus = maskOf(equals<'-'>(text.low), equals<'-'>(text.high), wide);
    classes.plus = maskOf(equals<'+'>(text.low), equals<'+'>(text.high), wide);
    classes.trim = maskOf(trims(text.low), trims(text.high), wide);
    return classes;
}

// Bits [from, to), 0 <= from <= to <= 63.
[[gnu::always_inline]] inline uint64_t bitsBetween(int from, int to) {
    return (uint64_t{1} << to) - (uint64_t{1} << from);
}

[[gnu::always_inline]] inline uint64_t bitAt(int position) {
    return uint64_t{1} << position;
}

[[gnu::always_inline]] inline int lowestBit(uint64_t bits) {
    return __builtin_ctzll(bits);
}

[[gnu::always_inline]] inline int highestBit(uint64_t bits) {
    return 63 - __builtin_clzll(bits);
}

// The 16 digit values of the text whose indices are `index` (lane j, any
// index outside the text gives 0), read from the high half too when `wide`.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline __m128i gather(const DigitValues& values,
                                                                       bool wide, __m128i index) {
    if (!wide) {
        return _mm_shuffle_epi8(values.low, index);
    }
    const __m128i lowIndex = _mm_or_si128(index, _mm_cmpgt_epi8(index, lanesOf<15>()));
    const __m128i highIndex = _mm_sub_epi8(index, lanesOf<16>());
    return _mm_or_si128(_mm_shuffle_epi8(values.low, lowIndex),
                        _mm_shuffle_epi8(values.high, highIndex));
}

// The number the 16 digit values spell, the first the most significant.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t sixteenDigits(__m128i digits) {
    const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    const __m128i packed = _mm_packus_epi32(fours, fours);
    const __m128i eights = _mm_madd_epi16(packed, _mm_set1_epi32(0x00012710));
    const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
    return (both & 0xFFFFFFFF) * 100'000'000 + (both >> 32);
}

// The 16 mantissa digits whose last one is `skipped` digits before the one
// before byte `end`, the point (at `point`, or none when negative) stepped
// over: lane j reads byte q = end - 16 - skipped + j, one lower when q is at
// or before the point.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t
mantissaDigits(const DigitValues& values, bool wide, int end, int skipped, int point) {
    const __m128i naive = _mm_add_epi8(lanes(), splat(end - 17 - skipped));
    const __m128i past = _mm_cmpgt_epi8(naive, splat(point - 1)); // -1 past the point
    return sixteenDigits(gather(values, wide, _mm_sub_epi8(naive, past)));
}

// The exponent's digits [from, end), at most 16.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t
exponentDigits(const DigitValues& values, bool wide, int from, int end) {
    const __m128i index = _mm_add_epi8(lanes(), splat(end - 16));
    const __m128i before = _mm_cmpgt_epi8(splat(from), index);
    return sixteenDigits(gather(values, wide, _mm_or_si128(index, before)));
}

// Where the parts of a trimmed text stand, as byte positions, and whether
// they make a literal.
struct Shape {
    bool formed;
    int lead;          // the trimmed text's first byte
    int end;           // just past its last
    int mantissaFirst; // after the sign
    int mantissaLast;  // the 'e' or the end
    int point;         // the point, or mantissaLast without one
    int beforePoint;   // the mantissa's digits before the point
    int afterPoint;    // and after it
    int exponentFirst; // the exponent's first digit, when there is an 'e'
    bool negative;
    bool marked;        // there is an 'e'
    bool negativePower; // its sign is '-'
    uint64_t mantissa;  // the mantissa's bytes
};

// The trimmed text's structure from the masks: every byte of it is a digit
// but for the sign, the point, the 'e' and the exponent's sign, each where it
// may stand; the point and the exponent need a digit after them, and the
// mantissa one at all.
[[gnu::always_inline]] inline Shape shapeOf(const ByteClasses& classes, std::size_t length) {
    Shape shape{};
    const uint64_t kept = ~classes.trim & bitsBetween(0, static_cast<int>(length));
    if (kept == 0) {
        return shape;
    }
    const int lead = lowestBit(kept);
    const int end = highestBit(kept) + 1;
    const uint64_t core = bitsBetween(lead, end);
    const auto negative = static_cast<int>(classes.minus >> lead & 1);
    const int mantissaFirst = lead + negative;
    const uint64_t marks = classes.exponentMark & core;
    // The first 'e', else the end (above every bit of marks): no branch.
    const int mantissaLast = lowestBit(marks | bitAt(end));
    const uint64_t mantissa = bitsBetween(mantissaFirst, mantissaLast);
    const uint64_t points = classes.point & mantissa;
    const int point = lowestBit(points | bitAt(mantissaLast));
    const auto pointed = static_cast<int>(points != 0);
    // The exponent's sign, when there is an 'e': its bit, else 0.
    const uint64_t afterMark = bitAt(mantissaLast + 1) & core;
    const uint64_t exponentSign = (classes.minus | classes.plus) & afterMark;
    const int exponentFirst = mantissaLast + 1 + static_cast<int>(exponentSign != 0);

    const uint64_t marked = (classes.minus & bitAt(lead)) | (points & (0 - points)) |
                            (marks & (0 - marks)) | exponentSign;
    const int beforePoint = point - mantissaFirst;
    const int afterPoint = mantissaLast - point - pointed;
    // One verdict of three tests, for one branch on it. The digits that must
    // be there are those after the point, or before it without one: one
    // select of a count. (Written as two conjunctions joined by `|`, clang 14
    // turned the pair into a masked merge of single bits whose registers its
    // back end could not copy, and stopped with "Cannot emit physreg copy
    // instruction" at -O1 and above.)
    const bool digitsBetween = (pointed != 0 ? afterPoint : beforePoint) > 0;
    shape.formed = ((classes.digit & core) == (core & ~marked)) & digitsBetween &
                   (marks == 0 || end > exponentFirst);
    shape.lead = lead;
    shape.end = end;
    shape.mantissaFirst = mantissaFirst;
    shape.mantissaLast = mantissaLast;
    shape.point = point;
    shape.beforePoint = beforePoint;
    shape.afterPoint = afterPoint;
    shape.exponentFirst = exponentFirst;
    shape.negative = negative != 0;
    shape.marked = marks != 0;
    shape.negativePower = (classes.minus & afterMark) != 0;
    shape.mantissa = mantissa;
    return shape;
}

// The exponent's value; false when it has more digits than are read here.
// Without an 'e' the digits [exponentFirst, end) are none (exponentFirst is
// past the end), which gather as 0: no branch on whether there is one.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline bool
exponentOf(const DigitValues& values, bool wide, const Shape& shape, int64_t& exponent) {
    exponent = 0;
    if (shape.end - shape.exponentFirst > LONGEST_EXPONENT) {
        return false;
    }
    const auto magnitude =
        static_cast<int64_t>(exponentDigits(values, wide, shape.exponentFirst, shape.end));
    exponent = shape.negativePower ? -magnitude : magnitude;
    return true;
}

// Where the mantissa's nonzero digits stand: the first's and the last's
// bytes and their numbers among the digits.
struct Significant {
    int firstByte;
    int lastByte;
    int firstNonzero;
    int lastNonzero;
    int count; // lastNonzero - firstNonzero + 1
};

[[gnu::always_inline]] inline Significant significantOf(uint64_t nonzero, const Shape& shape) {
    const int firstByte = lowestBit(nonzero);
    const int lastByte = highestBit(nonzero);
    const int point = shape.point;
    const int firstNonzero = firstByte - shape.mantissaFirst - static_cast<int>(point < firstByte);
    const int lastNonzero = lastByte - shape.mantissaFirst - static_cast<int>(point < lastByte);
    return {firstByte, lastByte, firstNonzero, lastNonzero, lastNonzero - firstNonzero + 1};
}

// The first min(count, 19) significant digits, the point stepped over.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline uint64_t
leadingOf(const DigitValues& values, bool wide, const Shape& shape, const Significant& digits) {
    const int point = shape.point;
    // The leading digits end at the last nonzero one, or at the 19th.
    int windowEnd = digits.lastByte + 1;
    if (digits.count > LEADING_DIGITS) {
        windowEnd = digits.firstByte + static_cast<int>(LEADING_DIGITS);
        windowEnd += static_cast<int>(point > digits.firstByte && point < windowEnd);
    }
    // No point to step over when it isn't before the window's end.
    const int stepped = point < windowEnd ? point : -64;
    uint64_t leading = mantissaDigits(values, wide, windowEnd, 0, stepped);
    if (wide && digits.count > 16) {
        leading += mantissaDigits(values, wide, windowEnd, 16, stepped) * 10'000'000'000'000'000;
    }
    return leading;
}

// The Literal of a formed shape: its parts from the shape, then its digits.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
literalOfShape(const char* first, const Shape& shape, const ByteClasses& classes,
               const DigitValues& values, bool wide, Literal& literal) {
    literal.first = first + shape.lead;
    literal.mantissaFirst = first + shape.mantissaFirst;
    literal.mantissaLast = first + shape.mantissaLast;
    literal.last = first + shape.end;
    literal.negative = shape.negative;
    literal.separated = false;
    literal.ratio = false;
    literal.digitCount = shape.beforePoint + shape.afterPoint;
    literal.beforePoint = shape.beforePoint;
    if (!exponentOf(values, wide, shape, literal.exponent)) {
        return VectorReading::declined;
    }
    const uint64_t nonzero = classes.nonzero & shape.mantissa;
    if (nonzero == 0) {
        literal.firstNonzero = literal.digitCount;
        literal.lastNonzero = -1;
        literal.significant = 0;
        literal.leading = 0;
        literal.more = false;
        return VectorReading::admitted;
    }
    const Significant digits = significantOf(nonzero, shape);
    literal.firstNonzero = digits.firstNonzero;
    literal.lastNonzero = digits.lastNonzero;
    literal.significant = digits.count;
    literal.more = digits.count > LEADING_DIGITS;
    literal.leading = leadingOf(values, wide, shape, digits);
    return VectorReading::admitted;
}

// The parts of the text in `text` (its high half zeros unless `wide`): the
// trimmed text's structure from the masks, then its digits.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readParts(const char* first, std::size_t length, const TextBytes& text, bool wide, char separator,
          Literal& literal) {
    DigitValues values{};
    const ByteClasses classes = classify(text, wide, separator, values);
    const Shape shape = shapeOf(classes, length);
    if (!shape.formed) {
        return VectorReading::refused;
    }
    return literalOfShape(first, shape, classes, values, wide, literal);
}

// The short reading's two places: the short parts, and the whole Literal for
// a literal of more than 19 significant digits.
struct ShortOrWhole {
    ShortLiteral& brief;
    Literal& whole;
};

// The same reading for a ShortLiteral: only what the first way of the
// continued fraction needs; past 19 significant digits, the whole Literal.
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline VectorReading
readParts(const char* first, std::size_t length, const TextBytes& text, bool wide, char separator,
          ShortOrWhole& parts) {
    ShortLiteral& literal = parts.brief;
    DigitValues values{};
    const ByteClasses classes = classify(text, wide, separator, values);
    const Shape shape = shapeOf(classes, length);
    if (!shape.formed) {
        return VectorReading::refused;
    }
    literal.negative = shape.negative;
    if (!exponentOf(values, wide, shape, literal.exponent)) {
        return VectorReading::declined;
    }
    const uint64_t nonzero = classes.nonzero & shape.mantissa;
    if (nonzero == 0) {
        literal.leading = 0;
        literal.scale = 0;
        return VectorReading::admitted;
    }
    const Significant digits = significantOf(nonzero, shape);
    if (digits.count > LEADING_DIGITS) [[unlikely]] {
        literalOfShape(first, shape, classes, values, wide, parts.whole);
        return VectorReading::whole; // its exponent was read above
    }
    literal.scale = shape.beforePoint - 1 - digits.lastNonzero;
    literal.leading = leadingOf(values, wide, shape, digits);
    return VectorReading::admitted;
}

} // namespace fraclit::detail::vector_reading

#endif

#endif
