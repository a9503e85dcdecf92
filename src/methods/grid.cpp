// SPDX-License-Identifier: MIT
// The multiple of 1 / D nearest a literal's exact value (gridFraction).
//
// |x| = I + F with I its whole part (below 10^19, else nothing fits) and F in
// [0, 1) known digit by digit. Every rounding needs only floor(F D) and where
// the rest of F D stands against 1/2: zero, below, at or above it; that is
// floor(2 F D) and whether 2 F D is a whole number.
//
// With at most 60 fraction digits F is exactly g / 10^m: one division, in 128
// bits while g D fits, else in 384. With more, F lies strictly inside
// (G, G + 1) / 10^60. floor(2 F D) changes only at the multiples of 1 / (2D),
// which stand at least 2^-65 apart, so the window holds at most one of them,
// and the text's digits are compared with it exactly.
#include "methods/bounded.hpp"

#include "arithmetic/big.hpp"
#include "arithmetic/magnitude.hpp"
#include "methods/ratio.hpp"
#include "reader/digits.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace fraclit::detail {
namespace {

constexpr int64_t FRACTION_DIGITS = 60; // the exact window for F
constexpr int64_t WORD_FRACTION_DIGITS = 19;

// 2 F D as its whole part, floor(F D) and the parity, and whether it is whole.
struct Doubled {
    uint64_t below; // floor(F D), below D
    bool odd;       // floor(2 F D) is odd: the rest of F D is at least 1/2
    bool whole;

    bool same(const Doubled& other) const { return below == other.below && odd == other.odd; }
};

// value / 10^m rounded down, in place, and whether nothing was cut off.
bool dividePowerOfTen(Big& value, int64_t m) {
    bool exact = true;
    while (m > 0) {
        const int64_t take = std::min(m, LARGEST_POWER_OF_TEN);
        exact = divideSmall(value, POWERS_OF_TEN[static_cast<std::size_t>(take)]) == 0 && exact;
        m -= take;
    }
    return exact;
}

// 2 g D / 10^m for g = the first m fraction digits of |x| (m <= 60).
Doubled doubledFromDigits(const Digits& digits, int64_t m, uint64_t denominator, uint64_t extra) {
    Big value{};
    for (int64_t j = 0; j < m; ++j) {
        multiplyAdd(value, 10, static_cast<uint64_t>(digits.at(digits.point + j)));
    }
    multiplyAdd(value, 1, extra);
    multiplyAdd(value, denominator, 0);
    multiplyAdd(value, 2, 0);
    const bool whole = dividePowerOfTen(value, m);
    return {value.limbs[0] >> 1 | value.limbs[1] << 63, (value.limbs[0] & 1) == 1, whole};
}

// The short literals' path: g < 10^19, g D in 128 bits, and its quotient by
// 10^m (below D, as g < 10^m) in 64 bits.
Doubled doubledFromWord(const Digits& digits, int64_t m, uint64_t denominator) {
    uint64_t g = 0;
    for (int64_t j = 0; j < m; ++j) {
        g = g * 10 + static_cast<uint64_t>(digits.at(digits.point + j));
    }
    const uint64_t scale = POWERS_OF_TEN[static_cast<std::size_t>(m)];
    const Wide product = static_cast<Wide>(g) * denominator;
    uint64_t quotient = 0;
    uint64_t remainder = 0;
    if (product >> 64 == 0) {
        quotient = static_cast<uint64_t>(product) / scale;
        remainder = static_cast<uint64_t>(product) % scale;
    } else {
        quotient = static_cast<uint64_t>(product / scale);
        remainder = static_cast<uint64_t>(product % scale);
    }
    // 2 (quotient + remainder / scale): the rest against a half.
    const uint64_t above = scale - remainder;
    return {quotient, remainder >= above, remainder == 0 || remainder == above};
}

// More than 60 fraction digits: F in (G, G + 1) / 10^60, strictly.
Doubled doubledOutsideWindow(const Digits& digits, int64_t lastNonzero, uint64_t denominator) {
    const Doubled low = doubledFromDigits(digits, FRACTION_DIGITS, denominator, 0);
    const Doubled high = doubledFromDigits(digits, FRACTION_DIGITS, denominator, 1);
    Doubled inside = low;
    inside.whole = false;
    if (high.same(low)) {
        return inside;
    }
    // One boundary inside the window (or at its top, which F stays below):
    // floor(2 F D) at the top, over 2D.
    Big boundary = bigFrom(high.below);
    multiplyAdd(boundary, 2, high.odd ? 1 : 0);
    Big doubledDenominator = bigFrom(denominator);
    multiplyAdd(doubledDenominator, 2, 0);
    const int order = compareFraction(digits, lastNonzero, boundary, doubledDenominator);
    if (order < 0) {
        return inside;
    }
    inside = high;
    inside.whole = order == 0;
    return inside;
}

Doubled doubledFraction(const Digits& digits, int64_t lastNonzero, uint64_t denominator) {
    const int64_t m = lastNonzero - digits.point + 1;
    if (m <= 0) {
        return {0, false, true};
    }
    if (m <= WORD_FRACTION_DIGITS) {
        return doubledFromWord(digits, m, denominator);
    }
    if (m <= FRACTION_DIGITS) {
        return doubledFromDigits(digits, m, denominator, 0);
    }
    return doubledOutsideWindow(digits, lastNonzero, denominator);
}

// Whether |x| D rounds to floor(|x| D) + 1 rather than to floor(|x| D).
bool roundsAway(Doubled doubled, uint64_t floorParity, Rounding rounding, bool negative) {
    const bool rest = doubled.odd || !doubled.whole; // a nonzero rest
    const bool aboveHalf = doubled.odd && !doubled.whole;
    const bool half = doubled.odd && doubled.whole;
    switch (rounding) {
    case Rounding::halfEven:
        return aboveHalf || (half && floorParity == 1);
    case Rounding::halfUp:
        return aboveHalf || half;
    case Rounding::down:
        return negative && rest;
    case Rounding::up:
        return !negative && rest;
    case Rounding::towardZero:
        return false;
    }
    return false;
}

// gcd(steps, D) for steps <= D. The rulers' denominators are powers of two,
// where the twos alone decide and Euclid's many rounds are skipped.
uint64_t commonFactor(uint64_t steps, uint64_t denominator) {
    if (steps == 0) {
        return denominator;
    }
    const int denominatorTwos = __builtin_ctzll(denominator);
    if (denominator >> denominatorTwos == 1) {
        return uint64_t{1} << std::min(__builtin_ctzll(steps), denominatorTwos);
    }
    return std::gcd(steps, denominator);
}

// |x| as its whole part and 2 F D; false when |x| >= 10^19 (every multiple
// near it is out of range too).
bool readDecimal(const Literal& literal, uint64_t denominator, uint64_t& whole, Doubled& doubled) {
    const Digits digits = digitsOf(literal);
    const int64_t leading = digits.point - literal.firstNonzero;
    whole = 0;
    doubled = {0, false, true};
    if (literal.significant == 0) {
        return true;
    }
    if (leading > LARGEST_POWER_OF_TEN) {
        return false;
    }
    if (leading <= -20) {
        doubled = {0, false, false}; // 0 < 2 |x| D < 2 10^-20 2^64 < 1
        return true;
    }
    for (int64_t k = literal.firstNonzero; k < digits.point; ++k) {
        whole = whole * 10 + static_cast<uint64_t>(digits.at(k));
    }
    doubled = doubledFraction(digits, literal.lastNonzero, denominator);
    return true;
}

// The same for a ratio n/d: its whole part by division, 2 F D as
// 2 (n mod d) D / d, with parts of at most 384 - 65 bits so that the product
// fits (longer ones come as a stand-in that rounds alike, with no tie).
// Out of range when the whole part passes 10^19.
NumberStatus readRatio(const Literal& literal, uint64_t denominator, uint64_t& whole,
                       Doubled& doubled) {
    constexpr int PART_BITS = BIG_LIMBS * 64 - 65;
    Big numerator{};
    Big below{};
    const NumberStatus read = ratioStatus(ratioParts(literal, numerator, below, PART_BITS));
    if (read != NumberStatus::ok) {
        return read;
    }
    Big quotient{};
    Big rest{};
    divide(numerator, below, quotient, rest);
    if (!fitsUint64(quotient) || quotient.limbs[0] >= POWERS_OF_TEN[LARGEST_POWER_OF_TEN]) {
        return NumberStatus::outOfRange;
    }
    whole = quotient.limbs[0];
    multiplyAdd(rest, denominator, 0); // rest < below < 2^319: 2 rest D < 2^384
    multiplyAdd(rest, 2, 0);
    Big doubledQuotient{};
    Big remainder{};
    divide(rest, below, doubledQuotient, remainder);
    doubled = {doubledQuotient.limbs[0] >> 1 | doubledQuotient.limbs[1] << 63,
               (doubledQuotient.limbs[0] & 1) == 1, isZero(remainder)};
    return NumberStatus::ok;
}

} // namespace

NumberStatus gridFraction(const Literal& literal, uint64_t denominator, Rounding rounding,
                          bool keepDenominator, Fraction& result) {
    if (denominator == 0) {
        return NumberStatus::invalid;
    }
    uint64_t whole = 0;
    Doubled doubled{0, false, true};
    const NumberStatus read = literal.ratio ? readRatio(literal, denominator, whole, doubled)
                                            : (readDecimal(literal, denominator, whole, doubled)
                                                   ? NumberStatus::ok
                                                   : NumberStatus::outOfRange);
    if (read != NumberStatus::ok) {
        return read;
    }
    // |x| D = whole D + floor(F D) + rest; the sum stays below 10^19 D < 2^128.
    const uint64_t below = doubled.below;
    const uint64_t parity = ((whole & denominator) ^ below) & 1;
    const uint64_t steps =
        below + (roundsAway(doubled, parity, rounding, literal.negative) ? 1 : 0);
    // The numerator is whole D + steps over D, steps <= D; in lowest terms
    // whole (D / c) + steps / c over D / c with c = gcd(steps, D).
    const uint64_t common = keepDenominator ? 1 : commonFactor(steps, denominator);
    const uint64_t reduced = denominator / common;
    const Wide magnitude = static_cast<Wide>(whole) * reduced + steps / common;
    const uint64_t limit = literal.negative ? NEGATIVE_LIMIT : POSITIVE_LIMIT;
    if (magnitude > limit) {
        return NumberStatus::outOfRange;
    }
    const auto numerator = static_cast<uint64_t>(magnitude);
    result = {fromMagnitude(numerator, literal.negative),
              numerator == 0 && !keepDenominator ? 1 : reduced};
    return NumberStatus::ok;
}

} // namespace fraclit::detail
