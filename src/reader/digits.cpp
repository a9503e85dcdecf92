// SPDX-License-Identifier: MIT
// The exact comparison of a literal's fractional digits with a fraction, which
// the bounded search (approximate.cpp) and the grid (grid.cpp) share.
#include "reader/digits.hpp"

#include "arithmetic/big.hpp"

#include <cstdint>

namespace fraclit::detail {

int compareFraction(const Digits& digits, int64_t lastPosition, Big r, const Big& s) {
    if (compare(r, s) >= 0) {
        return -1; // r / s is 1, and the fraction is below 1
    }
    for (int64_t k = digits.point; k <= lastPosition; ++k) {
        multiplyAdd(r, 10, 0);
        int digit = 0;
        while (compare(r, s) >= 0) {
            r = subtract(r, s);
            ++digit;
        }
        const int ours = digits.at(k);
        if (ours != digit) {
            return ours < digit ? -1 : 1;
        }
    }
    return isZero(r) ? 0 : -1;
}

} // namespace fraclit::detail
