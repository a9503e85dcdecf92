// SPDX-License-Identifier: MIT
// Reduction: gcd, simplifyFraction and reduceFraction.
#include <fraclit/number.hpp>

#include "magnitude.hpp"

#include <limits>
#include <numeric>

namespace fraclit {

Fraction reduceFraction(Fraction fraction) noexcept {
    if (fraction.denominator == 0) {
        return fraction;
    }
    const bool negative = fraction.numerator < 0;
    const uint64_t magnitude = detail::magnitudeOf(fraction.numerator);
    // std::gcd(0, d) is d, so zero comes out as 0 over 1.
    const uint64_t divisor = std::gcd(magnitude, fraction.denominator);
    return {detail::fromMagnitude(magnitude / divisor, negative), fraction.denominator / divisor};
}

int64_t gcd(int64_t left, int64_t right) noexcept {
    while (right != 0) {
        const int64_t carry = right;
        // Every remainder by -1 is 0; computing INT64_MIN % -1 would trap.
        right = right == -1 ? 0 : left % right;
        left = carry;
    }
    return left;
}

void simplifyFraction(int64_t* numerator, int64_t* denominator) noexcept {
    const int64_t divisor = gcd(*numerator, *denominator);
    if (divisor == 0) {
        return;
    }
    // Only INT64_MIN / -1 overflows.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    if (divisor == -1 && (*numerator == lowest || *denominator == lowest)) {
        return;
    }
    *numerator /= divisor;
    *denominator /= divisor;
}

} // namespace fraclit
