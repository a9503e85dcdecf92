// SPDX-License-Identifier: MIT
// Naturals of any length, for the ratios whose parts pass Big's 384 bits:
// limbs of nine decimal digits, so that reading a part's digits costs as much
// as the digits, in memory the caller owns (one block from the heap). Only
// what the ratios need: a quotient bounded by a Big, a product by a Big, a
// difference. Internal to fraclit; not installed.
#ifndef FRACLIT_NATURAL_HPP
#define FRACLIT_NATURAL_HPP

#include "arithmetic/big.hpp"

#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

inline constexpr uint32_t NATURAL_BASE = 1000000000; // 10^9
inline constexpr std::size_t NATURAL_DIGITS = 9;

// `size` limbs in use at `limbs`, least significant first, the last nonzero
// (zero has size 0); room for `capacity`.
struct Natural {
    uint32_t* limbs;
    std::size_t size;
    std::size_t capacity;
};

// Limbs for a natural of `digits` decimal digits.
constexpr std::size_t limbsForDigits(std::size_t digits) {
    return digits / NATURAL_DIGITS + 1;
}

// Sets `value` to zero, then appends decimal digits one at a time, most
// significant first, of a number of `total` digits: digit i of them is placed
// by placeDigit(value, total, i, digit). The caller gives every digit once
// and then calls trimNatural.
void clearNatural(Natural& value);
void placeDigit(Natural& value, std::size_t total, std::size_t index, unsigned digit);
void trimNatural(Natural& value);

// -1, 0 or 1 as left is below, equal to or above right.
int compareNatural(const Natural& left, const Natural& right);

// product = value × factor (factor < 2^256); product's capacity must be
// value.size + 9 limbs.
void multiplyNatural(const Natural& value, const Big& factor, Natural& product);

// value -= subtrahend, for value >= subtrahend.
void subtractNatural(Natural& value, const Natural& subtrahend);

// The continued fraction of n / d (d nonzero, both as given, any length)
// down to denominators just past LIMIT = 2^130, as a pair of 384-bit parts.
enum class SmallRatio : uint8_t {
    exact,   // numerator / denominator is n / d, in lowest terms
    standIn, // n / d in lowest terms has a denominator above LIMIT, and
             // numerator / denominator (in lowest terms, its denominator
             // above LIMIT too) stands on the same side as n / d of every
             // fraction with a denominator up to LIMIT, equal to none
    tooLarge // n / d >= 2^64
};
inline constexpr int SMALL_RATIO_LIMIT_BITS = 130;

// Needs `scratch` of n.size + 10 limbs; n and d are used as working space
// (their values are lost). Cost: as many passes over the limbs as the
// continued fraction has bits up to LIMIT, about 2 × 130 at most.
SmallRatio smallRatioOf(Natural& n, Natural& d, Natural& scratch, Big& numerator, Big& denominator);

} // namespace fraclit::detail

#endif
