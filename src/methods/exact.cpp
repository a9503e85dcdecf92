// SPDX-License-Identifier: MIT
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

#include "arithmetic/big.hpp"
#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "methods/ratio.hpp"
#include "reader/reading.hpp"

#include <algorithm>
#include <bit>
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

// ±digits × 10^scale, digits without trailing zeros (or zero).
struct Decimal {
    Big digits;
    bool negative;
    bool zero;
    bool tooManyDigits; // more than MAX_SIGNIFICANT_DIGITS: out of range
    int64_t scale;
};

} // namespace

namespace {

// The literal's significant digits and scale.
Decimal readDecimal(const detail::Literal& literal) {
    Decimal decimal{Big{}, literal.negative, literal.significant == 0,
                    literal.significant > MAX_SIGNIFICANT_DIGITS,
                    literal.exponent + literal.mantissaScale()};
    if (decimal.zero || decimal.tooManyDigits) {
        return decimal;
    }
    if (!literal.more) {
        decimal.digits = detail::bigFrom(literal.leading);
        return decimal;
    }
    // Digits gather in a 64-bit chunk and reach the wide accumulator 19 at a
    // time: one wide step per 19 digits rather than per digit.
    uint64_t chunk = 0;
    uint64_t scale = 1;
    for (int64_t k = literal.firstNonzero; k <= literal.lastNonzero; ++k) {
        chunk = chunk * 10 + static_cast<uint64_t>(literal.digitAt(k));
        scale *= 10;
        if (scale == detail::POWERS_OF_TEN[detail::LARGEST_POWER_OF_TEN] ||
            k == literal.lastNonzero) {
            multiplyAdd(decimal.digits, scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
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

// The same on one 64-bit word, for ±digits × 10^scale with at most 19
// significant digits (the front end's `leading`, 0 for zero), with the same
// steps and the same answers.
NumberStatus exactFractionOfWord(uint64_t digits, int64_t scale, bool negative, Fraction& result) {
    if (digits == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    if (scale >= 0) {
        if (!detail::multiplyByPowerOfTen(digits, scale) || !fitsMagnitude(digits, negative)) {
            return NumberStatus::outOfRange;
        }
        result = {detail::fromMagnitude(digits, negative), 1};
        return NumberStatus::ok;
    }
    const int64_t m = -scale;
    if (m > 63) {
        return NumberStatus::outOfRange; // 2^m or more divides the denominator
    }
    const int64_t twos = std::min<int64_t>(std::countr_zero(digits), m);
    digits >>= twos;
    int64_t fives = 0;
    for (; fives < m && digits % 5 == 0; ++fives) {
        digits /= 5;
    }
    uint64_t twoPart = 0;
    uint64_t fivePart = 0;
    uint64_t denominator = 0;
    if (!powerOfTwo(m - twos, twoPart) || !powerOfFive(m - fives, fivePart) ||
        __builtin_mul_overflow(twoPart, fivePart, &denominator) ||
        !fitsMagnitude(digits, negative)) {
        return NumberStatus::outOfRange;
    }
    result = {detail::fromMagnitude(digits, negative), denominator};
    return NumberStatus::ok;
}

NumberStatus exactFractionOfWord(const detail::Literal& literal, Fraction& result) {
    const uint64_t digits = literal.significant == 0 ? 0 : literal.leading;
    return exactFractionOfWord(digits, literal.exponent + literal.mantissaScale(), literal.negative,
                               result);
}

} // namespace

namespace detail {

NumberStatus exactFractionWide(const Literal& literal, Fraction& result) {
    return exactFraction(readDecimal(literal), result);
}

} // namespace detail

namespace {

Fraction exactOf(std::string_view literal, NumberStatus& status) {
    Fraction result{0, 0};
    status = detail::exactValueOfText(literal, detail::STRICT_RULES, result);
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

} // namespace

namespace detail {

// On one word where the significant digits fit one, else on the wide
// accumulator; both give the same answers.
NumberStatus exactValueOfText(std::string_view text, ReadRules rules, Fraction& result) {
    ShortLiteral brief;
    Literal literal; // filled by the front end where the short reading leaves it
    const VectorReading reading = admitShort(text, rules, brief, literal);
    if (reading == VectorReading::admitted) {
        return exactFractionOfWord(brief.leading, brief.exponent + brief.scale, brief.negative,
                                   result);
    }
    if (reading == VectorReading::whole) {
        return exactValueOf(literal, result);
    }
    if (reading == VectorReading::refused) {
        return NumberStatus::invalid;
    }
    const NumberStatus admitted = admitLiteral(text, rules, literal);
    return admitted == NumberStatus::ok ? exactValueOf(literal, result) : admitted;
}

std::size_t exactValueOfEach(const std::string_view* texts, std::size_t count, ReadRules rules,
                             Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Fraction result{0, 0};
        const NumberStatus status = exactValueOfText(texts[i], rules, result);
        const bool ok = status == NumberStatus::ok;
        results[i] = ok ? result : Fraction{0, 0};
        statuses[i] = status;
        translated += ok ? 1 : 0;
    }
    return translated;
}

NumberStatus exactValueOf(const Literal& literal, Fraction& result) {
    if (literal.ratio) {
        return ratioInLowestTerms(literal, result);
    }
    return literal.more ? exactFractionWide(literal, result) : exactFractionOfWord(literal, result);
}

} // namespace detail

Fraction translateExact(const char* literal, NumberStatus& status) noexcept {
    if (literal == nullptr) {
        status = NumberStatus::invalid;
        return {0, 0};
    }
    return exactOf(literal, status);
}

Fraction translateExact(std::string_view literal, NumberStatus& status) noexcept {
    return exactOf(literal, status);
}

Fraction translateExact(const char* literal) noexcept {
    NumberStatus ignored{};
    return translateExact(literal, ignored);
}

Fraction translateExact(std::string_view literal) noexcept {
    NumberStatus ignored{};
    return exactOf(literal, ignored);
}

} // namespace fraclit
