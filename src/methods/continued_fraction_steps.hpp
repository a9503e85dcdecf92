// SPDX-License-Identifier: MIT
// The steps of the continued-fraction method that its units share: the first
// way for a short literal (the mantissa's convergent, then the exponent
// applied), inline so that translateNumber's clones and the batch's blocks
// each compile them into their own loop, and the fallbacks on the whole
// Literal. Internal to fraclit; not installed.
#ifndef FRACLIT_CONTINUED_FRACTION_STEPS_HPP
#define FRACLIT_CONTINUED_FRACTION_STEPS_HPP

#include <fraclit/number.hpp>

#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace fraclit::detail::continued_fraction_steps {

// ±magnitude, by its sign bit: the same double as the negation, without a
// branch.
inline double withSign(double magnitude, bool negative) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) | uint64_t{negative} << 63);
}

// The convergent of `value` by `expand`: doubleToFraction, or the expansion
// of the caller's own row of kernels, called directly by a clone of that row.
template <detail::Expansion expand = doubleToFraction>
inline NumberStatus toFraction(double value, Fraction& convergent) {
    expand(value, &convergent.numerator, &convergent.denominator);
    return convergent.denominator == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
}

// doubleToFraction of an integral double, whose expansion stops at its first
// term: ±v over 1 when that fits.
inline NumberStatus integralFraction(double magnitude, bool negative, Fraction& convergent) {
    const double value = withSign(magnitude, negative);
    if (!(value >= -detail::TWO_TO_63 && value < detail::TWO_TO_63)) {
        return NumberStatus::outOfRange;
    }
    convergent = {static_cast<int64_t>(value), 1};
    return NumberStatus::ok;
}

// The fallback when the first way doesn't fit: the convergent of the whole
// value, rounded to a double (mantissa_double.cpp).
NumberStatus roundedValue(const Literal& literal, Fraction& result);

// Everything after the mantissa's convergent (or its failure): the first way,
// that convergent scaled exactly by the exponent; the fallback when it
// doesn't fit (scaling.cpp).
NumberStatus finishTranslation(const Literal& literal, NumberStatus expanded,
                               const Fraction& convergent, Fraction& result);

// The first way for a short literal, as mantissaValue and finishTranslation
// take it on the Literal's same parts: the mantissa's convergent, or its
// double for the expansion (`convergent` {0, 0} then). False where the
// Literal must decide: a mantissa from_chars reads, or out of range.
[[gnu::always_inline]] inline bool shortMantissa(const detail::ShortLiteral& literal,
                                                 Fraction& convergent, double& value) {
    convergent = {0, 0};
    if (literal.leading == 0) {
        convergent = {0, 1};
        return true;
    }
    if (literal.scale >= 0) {
        uint64_t magnitude = literal.leading;
        if (!multiplyByPowerOfTen(magnitude, literal.scale)) {
            return false;
        }
        // Up to 2^53 the double is the integer itself, and so is its
        // expansion's one term: no round trip through the double (whose
        // conversion from 64 unsigned bits is a dozen instructions here).
        if (magnitude <= TWO_TO_53) [[likely]] {
            convergent = {fromMagnitude(magnitude, literal.negative), 1};
            return true;
        }
        return integralFraction(static_cast<double>(magnitude), literal.negative, convergent) ==
               NumberStatus::ok;
    }
    if (literal.leading > TWO_TO_53 || -literal.scale > LARGEST_EXACT_DOUBLE_POWER_OF_TEN)
        [[unlikely]] {
        // The general path's double from the digits already read, where
        // Eisel and Lemire's product decides; else the Literal's from_chars.
        return eiselLemire(literal.leading, literal.scale, literal.negative, value);
    }
    // Most digits are no multiple of 5: then the shortcut's test, without
    // dividing out fives, is decided a few products sooner, and so is its
    // branch, which the predictor misses about every other literal.
    if (!multipleOfFive(literal.leading)) [[likely]] {
        Fraction quotient{};
        if (detail::shortcutWithoutFives(literal.leading, -literal.scale, literal.negative,
                                         quotient)) {
            convergent = quotient;
            return true;
        }
    } else if (detail::shortcutFraction(literal.leading, -literal.scale, literal.negative,
                                        &convergent.numerator, &convergent.denominator)) {
        return true;
    }
    // At most 2^53 here: converted as signed, one instruction, the same
    // double as the unsigned conversion's.
    const double magnitude = static_cast<double>(static_cast<int64_t>(literal.leading)) /
                             DOUBLE_POWERS_OF_TEN[static_cast<std::size_t>(-literal.scale)];
    value = withSign(magnitude, literal.negative);
    return true;
}

// The convergent scaled by the exponent; false where it doesn't fit and the
// fallback on the Literal decides.
[[gnu::always_inline]] inline bool shortFinish(const detail::ShortLiteral& literal,
                                               const Fraction& convergent, Fraction& result,
                                               NumberStatus& status) {
    // What scaleByPowerOfTen's first way gives, without a branch on the
    // exponent's sign: one of the two factors is 1 (both for exponent 0).
    // Two products, not a select of one operand, which compilers make a
    // branch of; the magnitude by the sign's mask for the same reason.
    const int64_t exponent = literal.exponent;
    if (exponent >= -LARGEST_POWER_OF_TEN && exponent <= LARGEST_POWER_OF_TEN) [[likely]] {
        const bool negative = convergent.numerator < 0;
        const auto sign = static_cast<uint64_t>(convergent.numerator >> 63);
        uint64_t numerator = (static_cast<uint64_t>(convergent.numerator) ^ sign) - sign;
        uint64_t denominator = convergent.denominator;
        const int64_t below = exponent >> 63; // all ones for a negative exponent
        const uint64_t up = POWERS_OF_TEN[static_cast<std::size_t>(exponent & ~below)];
        const uint64_t down = POWERS_OF_TEN[static_cast<std::size_t>((0 - exponent) & below)];
        if (!__builtin_mul_overflow(numerator, up, &numerator) &&
            !__builtin_mul_overflow(denominator, down, &denominator) &&
            fitsMagnitude(numerator, negative)) {
            result = {fromMagnitude(numerator, negative), denominator};
            status = NumberStatus::ok;
            return true;
        }
    }
    status = detail::scaleByPowerOfTen(convergent.numerator, convergent.denominator,
                                       literal.exponent, result);
    return status != NumberStatus::outOfRange;
}

// A translation's fraction where it is ok, else {0, 0}.
[[gnu::always_inline]] inline Fraction okOrNone(NumberStatus status, const Fraction& result) {
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

} // namespace fraclit::detail::continued_fraction_steps

#endif
