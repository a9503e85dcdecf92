// SPDX-License-Identifier: MIT
// The values of a ratio "n/d" of the python syntax, for the methods: its
// parts as written, and in lowest terms. Internal to fraclit; not installed.
#ifndef FRACLIT_RATIO_HPP
#define FRACLIT_RATIO_HPP

#include <fraclit/number.hpp>

#include "arithmetic/big.hpp"
#include "reader/literal.hpp"

namespace fraclit::detail {

// What ratioParts gives.
enum class RatioParts : uint8_t {
    exact,      // the parts hold n / d's value (not always in lowest terms)
    standIn,    // n / d in lowest terms has a denominator past 2^130; the
                // parts (in lowest terms, past 2^130 too) stand on the same
                // side as n / d of every fraction whose denominator is at
                // most 2^130, and equal none: every rounding onto a grid
                // and every closest fraction with 64-bit parts is the same
                // for them, with no tie
    outOfRange, // |n / d| >= 2^64
    outOfMemory // the parts pass 384 bits and the heap refused their space
};

// |n| and d: within `bits` bits (at most 384), as written with the trailing zeros they share
// taken out (zero as 0 / 1); past that, any length, read into working space
// from the heap (as many bytes as the digits, about) and brought down by
// n / d's continued fraction to parts of at most 194 bits, at a cost that
// grows with the digits.
RatioParts ratioParts(const Literal& literal, Big& numerator, Big& denominator,
                      int bits = BIG_LIMBS * 64);

// ok for the parts a method can go on with (exact and standIn), else the
// status the ratio gets.
NumberStatus ratioStatus(RatioParts parts);

// n/d in lowest terms, the sign on the numerator; zero is {0, 1}.
NumberStatus ratioInLowestTerms(const Literal& literal, Fraction& result);

// n over d as written when both fit, else in lowest terms when those fit.
NumberStatus ratioAsWritten(const Literal& literal, Fraction& result);

} // namespace fraclit::detail

#endif
