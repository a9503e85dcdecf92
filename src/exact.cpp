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
// Holding 64 digits needs 213 bits; the accumulator has 256.
#include "number.hpp"

#include "number_internal.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fraclit {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int MAX_SIGNIFICANT_DIGITS = 63;
// Beyond any text's length (so every scale comes out exact), and small enough
// that saturating arithmetic on it never overflows.
constexpr int64_t EXPONENT_SATURATION = 100'000'000'000'000'000;

// An unsigned integer of 256 bits, least significant limb first.
struct Big {
    uint64_t limbs[4];
};

// value = value × factor + addend; the digits read never pass 256 bits.
void multiplyAdd(Big& value, uint64_t factor, uint64_t addend) {
    Wide carry = addend;
    for (uint64_t& limb : value.limbs) {
        const Wide product = static_cast<Wide>(limb) * factor + carry;
        limb = static_cast<uint64_t>(product);
        carry = product >> 64;
    }
}

// Divides in place; gives the remainder.
uint64_t divideSmall(Big& value, uint64_t divisor) {
    Wide remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const Wide current = (remainder << 64) | value.limbs[i];
        value.limbs[i] = static_cast<uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    return static_cast<uint64_t>(remainder);
}

bool isMultipleOfFive(const Big& value) {
    Big copy = value;
    return divideSmall(copy, 5) == 0;
}

bool fitsUint64(const Big& value) {
    return value.limbs[1] == 0 && value.limbs[2] == 0 && value.limbs[3] == 0;
}

int trailingZeroBits(const Big& value) {
    for (int i = 0; i < 4; ++i) {
        if (value.limbs[i] != 0) {
            return i * 64 + __builtin_ctzll(value.limbs[i]);
        }
    }
    return 0;
}

void shiftRight(Big& value, int bits) {
    for (; bits >= 64; bits -= 64) {
        value.limbs[0] = value.limbs[1];
        value.limbs[1] = value.limbs[2];
        value.limbs[2] = value.limbs[3];
        value.limbs[3] = 0;
    }
    if (bits > 0) {
        for (int i = 0; i < 3; ++i) {
            value.limbs[i] = (value.limbs[i] >> bits) | (value.limbs[i + 1] << (64 - bits));
        }
        value.limbs[3] >>= bits;
    }
}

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

// The exponent as written, saturated far beyond any text's length, so that
// scale arithmetic stays exact for every literal that can exist.
int64_t readExponent(const detail::Literal& literal) {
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

Decimal readDecimal(const detail::Literal& literal) {
    Decimal decimal{{{0, 0, 0, 0}}, false, true, false, 0};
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
                multiplyAdd(decimal.digits, 10, 0);
            }
            multiplyAdd(decimal.digits, 10, static_cast<uint64_t>(c - '0'));
            ++significant;
        }
        pendingZeros = 0;
        decimal.zero = false;
    }
    decimal.scale = readExponent(literal) - fractionDigits + pendingZeros;
    return decimal;
}

constexpr uint64_t NEGATIVE_LIMIT = uint64_t{1} << 63;

bool fitsMagnitude(uint64_t magnitude, bool negative) {
    return magnitude <= (negative ? NEGATIVE_LIMIT : NEGATIVE_LIMIT - 1);
}

int64_t signedValue(uint64_t magnitude, bool negative) {
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// base^power, false when it reaches 2^64.
bool power(uint64_t base, int64_t exponent, uint64_t& result) {
    result = 1;
    for (int64_t i = 0; i < exponent; ++i) {
        if (__builtin_mul_overflow(result, base, &result)) {
            return false;
        }
    }
    return true;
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
            !power(10, decimal.scale, scaleFactor) ||
            __builtin_mul_overflow(decimal.digits.limbs[0], scaleFactor, &magnitude) ||
            !fitsMagnitude(magnitude, decimal.negative)) {
            return NumberStatus::outOfRange;
        }
        result = {signedValue(magnitude, decimal.negative), 1};
        return NumberStatus::ok;
    }
    const int64_t m = -decimal.scale;
    if (m > 63) {
        return NumberStatus::outOfRange; // 2^m or more divides the denominator
    }
    const int64_t twos = std::min<int64_t>(trailingZeroBits(decimal.digits), m);
    shiftRight(decimal.digits, static_cast<int>(twos));
    int64_t fives = 0;
    while (fives < m && isMultipleOfFive(decimal.digits)) {
        divideSmall(decimal.digits, 5);
        ++fives;
    }
    uint64_t twoPart = 0;
    uint64_t fivePart = 0;
    uint64_t denominator = 0;
    if (!power(2, m - twos, twoPart) || !power(5, m - fives, fivePart) ||
        __builtin_mul_overflow(twoPart, fivePart, &denominator) || !fitsUint64(decimal.digits) ||
        !fitsMagnitude(decimal.digits.limbs[0], decimal.negative)) {
        return NumberStatus::outOfRange;
    }
    result = {signedValue(decimal.digits.limbs[0], decimal.negative), denominator};
    return NumberStatus::ok;
}

} // namespace

Fraction translateExact(const char* literal, NumberStatus& status) noexcept {
    detail::Literal parts{};
    status = detail::admitLiteral(literal, parts);
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = exactFraction(readDecimal(parts), result);
    }
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

} // namespace fraclit
