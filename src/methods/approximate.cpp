// SPDX-License-Identifier: MIT
// The closest fraction with a bounded denominator (approximateNumber), exactly
// as Python's Fraction(literal).limit_denominator(maxDenominator) gives it.
//
// The literal's value x splits into a0 + f with a0 = floor(x) and f in [0, 1);
// the continued fraction of x is a0 followed by that of f, so the search runs
// on f and a0 is added back (numerators shift by a0 × q, denominators stay).
//
// f is known from the text digit by digit. With at most 60 fraction digits it
// is exactly G / 10^m and the search runs on that rational (in 128 bits when
// 10^m fits, else in 384). With more, f lies strictly inside
// (L, U) = (G, G + 1) / 10^60. The answer changes only where x crosses the
// midpoint of two neighbouring fractions of denominator at most 2^64 - 1, and
// such midpoints stand at least 2^-128 apart, so (L, U) holds at most one.
// Then: the searches at L and at U agree, and that is the answer; or they
// give two neighbours whose midpoint M decides, compared with the text's
// digits exactly; f == M is a tie, settled by the search at M itself.
#include <fraclit/number.hpp>

#include "arithmetic/big.hpp"
#include "arithmetic/magnitude.hpp"
#include "methods/bounded.hpp"
#include "methods/methods.hpp"
#include "methods/ratio.hpp"
#include "reader/digits.hpp"
#include "reader/reading.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fraclit {
namespace {

using detail::Big;
using detail::Wide;

__extension__ typedef __int128 SignedWide;

constexpr int FRACTION_DIGITS = 60;      // the exact window for f
constexpr int WIDE_FRACTION_DIGITS = 38; // 10^38 < 2^127: the 128-bit search
constexpr int WORD_FRACTION_DIGITS = 19; // 10^19 < 2^64: the 64-bit search

using detail::Digits;

// Python's search, on a rational n / d in [0, 1] with d > 0, for the closest
// p / q with q <= bound. Int is Wide or Big; the quotients that matter fit 64
// bits, p <= q <= bound.
struct Closest {
    uint64_t p;
    uint64_t q;
};

// The same search in 64, 128 or 384 bits: each gives the same result
// wherever the values fit, and the narrower divides faster.
void divmod(uint64_t n, uint64_t d, uint64_t& quotient, uint64_t& remainder) {
    quotient = n / d;
    remainder = n % d;
}
bool isZero(uint64_t value) {
    return value == 0;
}
bool asWord(uint64_t value, uint64_t& stored) {
    stored = value;
    return true;
}
bool atMostHalf(uint64_t remainder, uint64_t q, uint64_t d0) {
    return remainder <= d0 / 2 / q;
}
void divmod(const Wide& n, const Wide& d, Wide& quotient, Wide& remainder) {
    quotient = n / d;
    remainder = n % d;
}
void divmod(const Big& n, const Big& d, Big& quotient, Big& remainder) {
    detail::divide(n, d, quotient, remainder);
}
bool isZero(const Wide& value) {
    return value == 0;
}
using detail::isZero; // for Big
// Stores the value and gives true when it fits 64 bits.
bool asWord(const Wide& value, uint64_t& stored) {
    stored = static_cast<uint64_t>(value);
    return value >> 64 == 0;
}
bool asWord(const Big& value, uint64_t& stored) {
    stored = value.limbs[0];
    return detail::fitsUint64(value);
}
// Whether remainder × 2 × q <= d0.
bool atMostHalf(const Wide& remainder, uint64_t q, const Wide& d0) {
    return remainder <= d0 / 2 / q;
}
bool atMostHalf(const Big& remainder, uint64_t q, const Big& d0) {
    Big limit = d0;
    detail::divideSmall(limit, 2);
    detail::divideSmall(limit, q);
    return detail::compare(remainder, limit) <= 0;
}

// The bound on the denominator alone: Python's search.
struct DenominatorLimit {
    uint64_t denominator;

    // Whether the step of `a` from (p0 / q0, p1 / q1) keeps q0 + a q1 <= D.
    // The first step (q1 = 0) has a quotient of 0 or 1 and always does.
    // a <= (D - q0) / q1, tested by a product rather than a division.
    bool admits(uint64_t a, uint64_t /*p0*/, uint64_t q0, uint64_t /*p1*/, uint64_t q1) const {
        uint64_t step = 0;
        return q1 == 0 ? a <= 1 : !__builtin_mul_overflow(a, q1, &step) && step <= denominator - q0;
    }
    // The most steps admitted, for q1 >= 1.
    uint64_t mostSteps(uint64_t /*p0*/, uint64_t q0, uint64_t /*p1*/, uint64_t q1) const {
        return (denominator - q0) / q1;
    }
};

// Both bounds: the denominator's, and |a0 q + p| <= M on the whole value's
// numerator, a0 being floor(x) (the search runs on f = x - a0). Along the
// search both |a0 q + p| and q only grow (p grows by at most what q does), so
// the fractions within the bounds are closed under the search's path and its
// last two candidates are x's neighbours among them. The caller has made sure
// that 1 <= M and |x| <= M, so |a0| <= 2^63 and a0 q fits 128 bits.
struct PairLimit {
    DenominatorLimit denominatorLimit;
    uint64_t numerator; // M
    SignedWide whole;   // a0

    SignedWide full(uint64_t p, uint64_t q) const {
        return whole * static_cast<SignedWide>(q) + static_cast<SignedWide>(p);
    }
    bool admits(uint64_t a, uint64_t p0, uint64_t q0, uint64_t p1, uint64_t q1) const {
        if (!denominatorLimit.admits(a, p0, q0, p1, q1)) {
            return false;
        }
        SignedWide next = 0;
        if (__builtin_mul_overflow(full(p1, q1), static_cast<SignedWide>(a), &next) ||
            __builtin_add_overflow(next, full(p0, q0), &next)) {
            return false;
        }
        return (next < 0 ? -next : next) <= static_cast<SignedWide>(numerator);
    }
    // Full numerators P0 and P1 have one sign along the search, but for the
    // 1 / 0 that starts it: k |P1| + P0 <= M, or k |P1| - P0 <= M.
    uint64_t mostSteps(uint64_t p0, uint64_t q0, uint64_t p1, uint64_t q1) const {
        const uint64_t byDenominator = denominatorLimit.mostSteps(p0, q0, p1, q1);
        const SignedWide last = full(p1, q1);
        if (last == 0) {
            return byDenominator;
        }
        const SignedWide before = full(p0, q0);
        const SignedWide room = last > 0 ? static_cast<SignedWide>(numerator) - before
                                         : static_cast<SignedWide>(numerator) + before;
        const SignedWide byNumerator = room / (last > 0 ? last : -last);
        return byNumerator < static_cast<SignedWide>(byDenominator)
                   ? static_cast<uint64_t>(byNumerator)
                   : byDenominator;
    }
};

template <typename Int, typename Limit> Closest closestWithin(Int n, Int d, const Limit& limit) {
    const Int d0 = d;
    uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    for (;;) {
        Int quotient{}, remainder{};
        divmod(n, d, quotient, remainder);
        uint64_t a = 0;
        if (!asWord(quotient, a) || !limit.admits(a, p0, q0, p1, q1)) {
            break;
        }
        const uint64_t q2 = q0 + a * q1;
        const uint64_t p2 = p0 + a * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        n = d;
        d = remainder;
        if (isZero(d)) {
            return {p1, q1}; // the value itself, within the bounds
        }
    }
    const uint64_t k = limit.mostSteps(p0, q0, p1, q1);
    const uint64_t q = q0 + k * q1;
    // p1 / q1 is the nearer unless the semiconvergent is strictly nearer:
    // the two lie 1 / (q1 q) apart and p1 / q1 lies d / (q1 d0) from the value.
    // With both bounds the semiconvergent may be the 1 / 0 the search starts
    // from, never nearer.
    if (q == 0 || atMostHalf(d, q, d0)) {
        return {p1, q1};
    }
    return {p0 + k * p1, q};
}

// The closest fraction to x = a0 + f, where f's digits run past the window.
template <typename Limit>
Closest closestOutsideWindow(const Digits& digits, int64_t lastPosition, const Big& window,
                             const Limit& bound) {
    const Big scale = detail::bigPowerOfTen(FRACTION_DIGITS);
    Big below = window; // G + 1 stands above
    Big above = window;
    detail::multiplyAdd(above, 1, 1);
    if (digits.negative) { // f = 1 - g: the window reflects
        const Big reflectedBelow = detail::subtract(scale, above);
        above = detail::subtract(scale, below);
        below = reflectedBelow;
    }
    const Closest low = closestWithin(below, scale, bound);
    const Closest high = closestWithin(above, scale, bound);
    if (low.p == high.p && low.q == high.q) {
        return low;
    }
    // The midpoint (p1 q2 + p2 q1) / (2 q1 q2) of the two neighbours.
    const Big midpoint = detail::add(detail::bigFrom(static_cast<Wide>(low.p) * high.q),
                                     detail::bigFrom(static_cast<Wide>(high.p) * low.q));
    Big denominator = detail::bigFrom(static_cast<Wide>(low.q) * high.q);
    detail::multiplyAdd(denominator, 2, 0);
    // Compare f with the midpoint through g's digits: f = g, or f = 1 - g.
    int order = 0;
    if (digits.negative) {
        order = -detail::compareFraction(digits, lastPosition,
                                         detail::subtract(denominator, midpoint), denominator);
    } else {
        order = detail::compareFraction(digits, lastPosition, midpoint, denominator);
    }
    if (order < 0) {
        return low;
    }
    if (order > 0) {
        return high;
    }
    return closestWithin(midpoint, denominator, bound); // a tie: as Python breaks it
}

// The closest fraction to f, the fractional part of |x| (reflected below
// zero), whose digits run from the point to `lastNonzero`: in 64 bits, in
// 128, in 384, or through the window when they pass it.
template <typename Limit>
Closest closestToFraction(const Digits& digits, int64_t lastNonzero, int64_t fractionLength,
                          const Limit& bound) {
    const int64_t m = std::min<int64_t>(fractionLength, FRACTION_DIGITS);
    if (m <= WORD_FRACTION_DIGITS) {
        uint64_t g = 0;
        for (int64_t j = 0; j < m; ++j) {
            g = g * 10 + static_cast<uint64_t>(digits.at(digits.point + j));
        }
        const uint64_t scale = detail::POWERS_OF_TEN[static_cast<std::size_t>(m)];
        return closestWithin(digits.negative ? scale - g : g, scale, bound);
    }
    Big window{};
    for (int64_t j = 0; j < m; ++j) {
        detail::multiplyAdd(window, 10, static_cast<uint64_t>(digits.at(digits.point + j)));
    }
    if (fractionLength > FRACTION_DIGITS) {
        return closestOutsideWindow(digits, lastNonzero, window, bound);
    }
    if (m <= WIDE_FRACTION_DIGITS) {
        const Wide scale = detail::widePowerOfTen(static_cast<int>(m));
        const Wide g = static_cast<Wide>(window.limbs[1]) << 64 | window.limbs[0];
        return closestWithin(digits.negative ? scale - g : g, scale, bound);
    }
    const Big scale = detail::bigPowerOfTen(static_cast<int>(m));
    return closestWithin(digits.negative ? detail::subtract(scale, window) : window, scale, bound);
}

// The digits before the value's point, for a value below 10^19.
uint64_t wholePart(const Digits& digits, int64_t firstNonzero) {
    uint64_t whole = 0;
    for (int64_t k = firstNonzero; k < digits.point; ++k) {
        whole = whole * 10 + static_cast<uint64_t>(digits.at(k));
    }
    return whole;
}

// x = a0 + p / q, with a0 = floor(x): -whole - 1 below zero when x has a
// fraction, p / q the closest to the (reflected) fraction.
NumberStatus combineWhole(bool negative, uint64_t whole, bool hasFraction, Closest closest,
                          Fraction& result) {
    const SignedWide a0 = negative ? -static_cast<SignedWide>(whole) - (hasFraction ? 1 : 0)
                                   : static_cast<SignedWide>(whole);
    // |a0| reaches 10^19 and q 2^64 - 1, so the product may pass even 128
    // bits; any that does is far outside int64.
    SignedWide numerator = 0;
    if (__builtin_mul_overflow(a0, static_cast<SignedWide>(closest.q), &numerator) ||
        __builtin_add_overflow(numerator, static_cast<SignedWide>(closest.p), &numerator) ||
        numerator < -static_cast<SignedWide>(detail::NEGATIVE_LIMIT) ||
        numerator >= static_cast<SignedWide>(detail::NEGATIVE_LIMIT)) {
        return NumberStatus::outOfRange;
    }
    result = {static_cast<int64_t>(numerator), numerator == 0 ? 1 : closest.q};
    return NumberStatus::ok;
}

NumberStatus closestFraction(const detail::Literal& literal, uint64_t bound, Fraction& result) {
    const Digits digits = detail::digitsOf(literal);
    if (literal.significant == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    const int64_t firstNonzero = literal.firstNonzero;
    // Below 10^-20 (< 2^-65 <= 1 / (2 bound)) nothing beats 0 / 1; from 10^19
    // (> 2^63) up nothing fits.
    const int64_t leading = digits.point - firstNonzero;
    if (leading <= -20) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    if (leading > 19) {
        return NumberStatus::outOfRange;
    }
    const uint64_t whole = wholePart(digits, firstNonzero);
    const int64_t lastNonzero = literal.lastNonzero;
    const int64_t fractionLength = lastNonzero - digits.point + 1; // digits of g
    Closest closest{0, 1};
    bool hasFraction = fractionLength > 0;
    if (hasFraction) {
        closest = closestToFraction(digits, lastNonzero, fractionLength, DenominatorLimit{bound});
    }
    return combineWhole(digits.negative, whole, hasFraction, closest, result);
}

// The closest fraction to a ratio: its whole part and the search on the rest.
NumberStatus closestToRatio(const detail::Literal& literal, uint64_t bound, Fraction& result) {
    Big numerator{};
    Big denominator{};
    const NumberStatus read =
        detail::ratioStatus(detail::ratioParts(literal, numerator, denominator));
    if (read != NumberStatus::ok) {
        return read;
    }
    Big whole{};
    Big rest{};
    detail::divide(numerator, denominator, whole, rest);
    if (!detail::fitsUint64(whole)) {
        return NumberStatus::outOfRange;
    }
    const bool hasFraction = !detail::isZero(rest);
    Closest closest{0, 1};
    if (hasFraction) {
        closest = closestWithin(literal.negative ? detail::subtract(denominator, rest) : rest,
                                denominator, DenominatorLimit{bound});
    }
    return combineWhole(literal.negative, whole.limbs[0], hasFraction, closest, result);
}

} // namespace

namespace detail {

namespace {

// The closest fraction within both bounds (M = `bound`) to x = ±(whole + f):
// out of range when |x| > M, else `search` gives the closest p / q to f
// (reflected below zero) under the limit.
template <typename Search>
NumberStatus closestPairTo(bool negative, uint64_t whole, bool hasFraction, uint64_t maxDenominator,
                           uint64_t bound, Search search, Fraction& result) {
    if (whole > bound || (whole == bound && hasFraction)) {
        return NumberStatus::outOfRange;
    }
    if (!hasFraction) {
        result = {fromMagnitude(whole, negative), 1};
        return NumberStatus::ok;
    }
    // Here whole < M, so 1 <= M and |floor(x)| <= M.
    const SignedWide a0 =
        negative ? -static_cast<SignedWide>(whole) - 1 : static_cast<SignedWide>(whole);
    const PairLimit limit{{maxDenominator}, bound, a0};
    const Closest closest = search(limit);
    const SignedWide numerator = limit.full(closest.p, closest.q);
    result = {static_cast<int64_t>(numerator), numerator == 0 ? 1 : closest.q};
    return NumberStatus::ok;
}

NumberStatus closestPairToRatio(const Literal& literal, uint64_t maxDenominator, uint64_t bound,
                                Fraction& result) {
    Big numerator{};
    Big denominator{};
    const NumberStatus read = ratioStatus(ratioParts(literal, numerator, denominator));
    if (read != NumberStatus::ok) {
        return read;
    }
    Big whole{};
    Big rest{};
    divide(numerator, denominator, whole, rest);
    if (!fitsUint64(whole)) {
        return NumberStatus::outOfRange; // |x| >= 2^64 > M
    }
    const auto search = [&](const PairLimit& limit) {
        return closestWithin(literal.negative ? subtract(denominator, rest) : rest, denominator,
                             limit);
    };
    return closestPairTo(literal.negative, whole.limbs[0], !isZero(rest), maxDenominator, bound,
                         search, result);
}

} // namespace

NumberStatus closestWithinBounds(const Literal& literal, uint64_t maxDenominator,
                                 uint64_t maxNumerator, Fraction& result) {
    if (maxDenominator == 0) {
        return NumberStatus::invalid;
    }
    const uint64_t bound =
        std::min(maxNumerator, literal.negative ? NEGATIVE_LIMIT : POSITIVE_LIMIT);
    if (literal.ratio) {
        return closestPairToRatio(literal, maxDenominator, bound, result);
    }
    const Digits digits = digitsOf(literal);
    if (literal.significant == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    // As in closestFraction: below 10^-20 nothing beats 0 / 1, and from
    // 10^19 up |x| passes every M.
    const int64_t leading = digits.point - literal.firstNonzero;
    if (leading <= -20) {
        result = {0, 1};
        return bound == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
    }
    if (leading > 19) {
        return NumberStatus::outOfRange;
    }
    const int64_t fractionLength = literal.lastNonzero - digits.point + 1;
    const auto search = [&](const PairLimit& limit) {
        return closestToFraction(digits, literal.lastNonzero, fractionLength, limit);
    };
    return closestPairTo(literal.negative, wholePart(digits, literal.firstNonzero),
                         fractionLength > 0, maxDenominator, bound, search, result);
}

NumberStatus closestFitting(const Literal& literal, Fit fit, uint64_t maxDenominator,
                            uint64_t maxNumerator, Fraction& result) {
    struct Range {
        uint64_t positive; // the largest numerator
        uint64_t negative; // the largest magnitude of a negative one; 0: none
        uint64_t denominator;
    };
    Range range{POSITIVE_LIMIT, NEGATIVE_LIMIT, UINT64_MAX};
    switch (fit) {
    case Fit::int32:
        range = {INT32_MAX, uint64_t{1} << 31, INT32_MAX};
        break;
    case Fit::uint32:
        range = {UINT32_MAX, 0, UINT32_MAX};
        break;
    case Fit::int16:
        range = {INT16_MAX, uint64_t{1} << 15, INT16_MAX};
        break;
    case Fit::none:
        break;
    }
    if (literal.negative && literal.significant != 0 && range.negative == 0) {
        return NumberStatus::outOfRange; // an unsigned pair holds no negative value
    }
    const uint64_t numeratorRange = literal.negative ? range.negative : range.positive;
    return closestWithinBounds(
        literal,
        maxDenominator != 0 ? std::min(maxDenominator, range.denominator) : range.denominator,
        maxNumerator != 0 ? std::min(maxNumerator, numeratorRange) : numeratorRange, result);
}

} // namespace detail

namespace {

template <typename Text>
Fraction approximationOf(Text literal, uint64_t maxDenominator, NumberStatus& status) {
    detail::Literal parts; // filled by the front end
    status = detail::admitLiteral(literal, parts);
    if (status == NumberStatus::ok && maxDenominator == 0) {
        status = NumberStatus::invalid;
    }
    Fraction result{0, 0};
    if (status == NumberStatus::ok) {
        status = closestFraction(parts, maxDenominator, result);
    }
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

} // namespace

namespace detail {

NumberStatus closestWithBound(const Literal& literal, uint64_t bound, Fraction& result) {
    return literal.ratio ? closestToRatio(literal, bound, result)
                         : closestFraction(literal, bound, result);
}

} // namespace detail

Fraction approximateNumber(const char* literal, uint64_t maxDenominator,
                           NumberStatus& status) noexcept {
    return approximationOf(literal, maxDenominator, status);
}

Fraction approximateNumber(std::string_view literal, uint64_t maxDenominator,
                           NumberStatus& status) noexcept {
    return approximationOf(literal, maxDenominator, status);
}

Fraction approximateNumber(const char* literal, uint64_t maxDenominator) noexcept {
    NumberStatus ignored{};
    return approximationOf(literal, maxDenominator, ignored);
}

Fraction approximateNumber(std::string_view literal, uint64_t maxDenominator) noexcept {
    NumberStatus ignored{};
    return approximationOf(literal, maxDenominator, ignored);
}

} // namespace fraclit
