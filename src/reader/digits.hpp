// SPDX-License-Identifier: MIT
// A literal's digits read by their place in its value, and the exact
// comparison of its fractional digits with a fraction: shared by the searches
// that work from the exact decimal value (approximate.cpp, grid.cpp).
// Internal to fraclit; not installed.
#ifndef FRACLIT_DIGITS_HPP
#define FRACLIT_DIGITS_HPP

#include "arithmetic/big.hpp"
#include "reader/literal.hpp"

#include <cstdint>

namespace fraclit::detail {

// The literal's digits by position, and the position of its value's point.
struct Digits {
    const Literal& literal;
    int64_t point; // digits before the value's decimal point
    bool negative;

    int at(int64_t k) const { return literal.digitAt(k); }
};

inline Digits digitsOf(const Literal& literal) {
    return {literal, literal.beforePoint + literal.exponent, literal.negative};
}

// Compares the fractional digits of |x| (positions point, point + 1, ...,
// up to lastPosition) with r / s in [0, 1]: -1, 0 or 1. One long-division
// step per digit of the text.
int compareFraction(const Digits& digits, int64_t lastPosition, Big r, const Big& s);

} // namespace fraclit::detail

#endif
