// The literal's exact decimal value in lowest terms (translateExact).
//
// A literal is ±N × 10^s with N an integer of any number of digits. Trailing
// zeros of N are moved into s as it is read, so N ends in a nonzero digit and
// is never divisible by both 2 and 5. Then:
//   s >= 0: the value is the integer N × 10^s;
//   s <  0: with m = -s, the value is N / 10^m and gcd(N, 10^m) is 2^a or 5^b
//           (not both), so the reduced pair is N / 2^a over 2^(m-a) × 5^m,
//           or N / 5^b over 2^m × 5^(m-b).
//
// The bound on significant digits: a reduced denominator below 2^64 needs
// 2^m < 2^64 when N is a multiple of 5 (m <= 63) and 5^m < 2^64 when N is
// even (m <= 27), so at most 5^63 or 2^27 divides out of N. A numerator that
// fits is at most 2^63, so N <= 2^63 × 5^63 < 10^63: a literal with more than
// 63 significant digits (not counting leading and trailing zeros) is out of
// range whatever its exponent. 3 × 5^63 / 10^63 (45 digits) gives 3 / 2^63.
// Holding 63 digits needs 210 bits; the accumulator has 384.
#include <fraclit/number.hpp>

#include "big.hpp"
#include "checked.hpp"
#include "magnitude.hpp"
#include "number_internal.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fraclit {
namespace {

using detail::Big;
using detail::divideSmall;
using detail::fitsMagnitude;
using detail::fitsUint64;
using detail::multiplyAdd;
using detail::powerOfFive;
using detail::powerOfTen;
using detail::powerOfTwo;
using detail::shiftRight;
using detail::trailingZeroBits;

constexpr int MAX_SIGNIFICANT_DIGITS = 63;
// Beyond any text's length (so every scale comes out exact), and small enough
// that saturating arithmetic on it never overflows.
constexpr int64_t EXPONENT_SATURATION = 100'000'000'000'000'000;

// ±digits × 10^scale, digits without trailing zeros (or zero).
struct Decimal {
    Big digits;
    bool negative;
    bool zero;
    bool tooManyDigits; // more than MAX_SIGNIFICANT_DIGITS: out of range
    int64_t scale;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// The exponent as written, saturated far beyond any text's length, so that
// scale arithmetic stays exact for every literal that can exist.
int64_t detail::readExactExponent(const detail::Literal& literal) {
    const char* at = literal.mantissaLast;
    if (at == literal.last) {
        return 0;
    }
    ++at; // the 'e'
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-') {
        ++at;
    }
    int64_t magnitude = 0;
    for (; at != literal.last && isDigit(*at); ++at) {
        magnitude = std::min(magnitude * 10 + (*at - '0'), EXPONENT_SATURATION);
    }
    return negative ? -magnitude : magnitude;
}

namespace {

// Digits gather in a 64-bit chunk and reach the wide accumulator 19 at a
// time: one wide step per 19 digits rather than per digit.
struct DigitChunks {
    Big& value;
    uint64_t chunk = 0;
    uint64_t scale = 1;

    void push(uint64_t digit) {
        chunk = chunk * 10 + digit;
        scale *= 10;
        if (scale == 10'000'000'000'000'000'000ULL) {
            flush();
        }
    }
    void flush() {
        if (scale > 1) {
            multiplyAdd(value, scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
};

Decimal readDecimal(const detail::Literal& literal) {
    Decimal decimal{Big{}, false, true, false, 0};
    DigitChunks chunks{decimal.digits};
    int significant = 0;
    int64_t pendingZeros = 0; // zeros after the last nonzero digit so far
    int64_t fractionDigits = 0;
    bool afterPoint = false;
    for (const char* at = literal.first; at != literal.mantissaLast; ++at) {
        const char c = *at;
        if (c == '-') {
            decimal.negative = true;
            continue;
        }
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        fractionDigits += afterPoint ? 1 : 0;
        if (c == '0') {
            pendingZeros += decimal.zero ? 0 : 1; // leading zeros count for nothing
            continue;
        }
        // A nonzero digit: the zeros before it are inner zeros after all.
        if (significant + pendingZeros + 1 > MAX_SIGNIFICANT_DIGITS) {
            decimal.tooManyDigits = true;
        } else if (!decimal.tooManyDigits) {
            for (; pendingZeros > 0; --pendingZeros, ++significant) {
                chunks.push(0);
            }
            chunks.push(static_cast<uint64_t>(c - '0'));
            ++significant;
        }
        pendingZeros = 0;
        decimal.zero = false;
    }
    chunks.flush();
    decimal.scale = detail::readExactExponent(literal) - fractionDigits + pendingZeros;
    return decimal;
}

NumberStatus exactFraction(Decimal decimal, Fraction& result) {
    if (decimal.zero) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    if (decimal.tooManyDigits) {
        return NumberStatus::outOfRange;
    }
    if (decimal.scale >= 0) {
        uint64_t scaleFactor = 0;
        uint64_t magnitude = 0;
        if (decimal.scale > 18 || !fitsUint64(decimal.digits) ||
            !powerOfTen(decimal.scale, scaleFactor) ||
            __builtin_mul_overflow(decimal.digits.limbs[0], scaleFactor, &magnitude) ||
            !fitsMagnitude(magnitude, decimal.negative)) {
            return NumberStatus::outOfRange;
        }
        result = {detail::fromMagnitude(magnitude, decimal.negative), 1};
        return NumberStatus::ok;
    }
    const int64_t m = -decimal.scale;
    if (m > 63) {
        return NumberStatus::outOfRange; // 2^m or more divides the denominator
    }
    const int64_t twos = std::min<int64_t>(trailingZeroBits(decimal.digits), m);
    shiftRight(decimal.digits, static_cast<int>(twos));
    // Each division by 5 is kept only when it leaves no remainder.
    int64_t fives = 0;
    for (; fives < m; ++fives) {
        Big quotient = decimal.digits;
        if (divideSmall(quotient, 5) != 0) {
            break;
        }
        decimal.digits = quotient;
    }
    uint64_t twoPart = 0;
    uint64_t fivePart = 0;
    uint64_t denominator = 0;
    if (!powerOfTwo(m - twos, twoPart) || !powerOfFive(m - fives, fivePart) ||
        __builtin_mul_overflow(twoPart, fivePart, &denominator) || !fitsUint64(decimal.digits) ||
        !fitsMagnitude(decimal.digits.limbs[0], decimal.negative)) {
        return NumberStatus::outOfRange;
    }
    result = {detail::fromMagnitude(decimal.digits.limbs[0], decimal.negative), denominator};
    return NumberStatus::ok;
}

} // namespace

namespace {

template <typename Text> Fraction exactOf(Text literal, NumberStatus& status) {
    detail::Literal parts{};
    status = detail::admitLiteral(literal, parts);
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = exactFraction(readDecimal(parts), result);
    }
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

} // namespace

Fraction translateExact(const char* literal, NumberStatus& status) noexcept {
    return exactOf(literal, status);
}

Fraction translateExact(std::string_view literal, NumberStatus& status) noexcept {
    return exactOf(literal, status);
}

} // namespace fraclit
