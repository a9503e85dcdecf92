// SPDX-License-Identifier: MIT
// Reduction: gcd, simplifyFraction and reduceFraction.
#include <fraclit/number.hpp>

#include "arithmetic/magnitude.hpp"
#include "arithmetic/reduce.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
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

namespace detail {

// A translation by continued fraction is h/k scaled by 10^e: h x 10^e over k,
// or h over k x 10^-e, or already in lowest terms. Where |n| and d are at most
// 2^53, so are h and k and every convergent before them, and the expansion
// computed each of them exactly: consecutive convergents then satisfy
// h1 k2 - h2 k1 = +-1, so h and k are coprime, and gcd(n, d) divides 10^e:
// only twos and fives are common. Past 2^53 the convergents may have been
// rounded, and the rest of the divisor is found by gcd.
namespace {

Fraction reduceTranslation(Fraction fraction) {
    if (fraction.denominator == 0) {
        return fraction;
    }
    const bool negative = fraction.numerator < 0;
    uint64_t magnitude = magnitudeOf(fraction.numerator);
    uint64_t denominator = fraction.denominator;
    if (magnitude == 0) {
        return {0, 1};
    }
    const int twos = std::min(std::countr_zero(magnitude), std::countr_zero(denominator));
    magnitude >>= twos;
    denominator >>= twos;
    divideOutCommonFives(magnitude, denominator);
    if (std::max(magnitudeOf(fraction.numerator), fraction.denominator) > TWO_TO_53) {
        const uint64_t rest = std::gcd(magnitude, denominator);
        magnitude /= rest;
        denominator /= rest;
    }
    return {fromMagnitude(magnitude, negative), denominator};
}

// Whether reduceTranslation may change `fraction`: its parts are both even,
// or both multiples of 5, or it is zero (a failure's {0, 0} among them), or
// either part is 2^53 or more. Otherwise it is in lowest terms already. The
// parity of the numerator is its magnitude's; m - 1 wraps past 2^53 for 0.
bool mayReduce(Fraction fraction) {
    const uint64_t magnitude = magnitudeOf(fraction.numerator);
    const uint64_t denominator = fraction.denominator;
    const bool twos = ((static_cast<uint64_t>(fraction.numerator) | denominator) & 1) == 0;
    const bool fives =
        (unsigned{multipleOfFive(magnitude)} & unsigned{multipleOfFive(denominator)}) != 0;
    const bool largeOrZero = ((magnitude - 1) | denominator) >= TWO_TO_53;
    return twos | fives | largeOrZero;
}

} // namespace

// Most translations share nothing (a convergent's exponent of 0, or a scaled
// one whose parts share no 2 and no 5): one test each, in a first loop that
// gathers, with no branch, the places of those where something may be
// common, a chunk at a time; then those alone are reduced, in a loop of
// their own (so that no branch follows which translations scaled).
void reduceTranslations(Fraction* fractions, std::size_t count) noexcept {
    constexpr std::size_t CHUNK = 256;
    uint32_t places[CHUNK];
    for (std::size_t first = 0; first < count; first += CHUNK) {
        const std::size_t size = std::min(CHUNK, count - first);
        Fraction* chunk = fractions + first;
        std::size_t found = 0;
        for (std::size_t i = 0; i < size; ++i) {
            places[found] = static_cast<uint32_t>(i);
            found += mayReduce(chunk[i]) ? 1 : 0;
        }
        for (std::size_t k = 0; k < found; ++k) {
            chunk[places[k]] = reduceTranslation(chunk[places[k]]);
        }
    }
}

} // namespace detail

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
