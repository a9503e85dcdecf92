// SPDX-License-Identifier: MIT
// The continued fraction of a double by Euclid's algorithm on its exact value,
// certified step by step to pick the very terms the floating expansion picks
// (kernels/continued_fraction.cpp), so that both give the same convergent.
// Where the certificate can't vouch for a term, it says so and the floating
// expansion decides. Internal to fraclit; not installed.
#ifndef FRACLIT_INTEGER_CONTINUED_FRACTION_HPP
#define FRACLIT_INTEGER_CONTINUED_FRACTION_HPP

#include "arithmetic/magnitude.hpp"

#include <cstdint>

namespace fraclit::detail {

__extension__ typedef unsigned __int128 WideRemainder;

// How integerContinuedFraction settled an input.
enum class IntegerPath : uint8_t {
    declined,  // outside its range: zero, infinite, NaN, subnormal, integral, or
               // a denominator 2^s above 2^63; nothing set
    certified, // every term certified
    below,     // the last term settled between the exact one and one less
    above,     // the last term settled between the exact one and one more
    doubtful,  // a term the certificate can't vouch for; nothing set
};

// doubleToFraction of `input` by Euclid's algorithm on its exact value
// m / 2^s: the convergents and the stopping test are the floating
// expansion's IEEE operations on the same operands. Where it gives certified,
// below or above, the numerator and denominator are set to what the floating
// expansion sets them to; where declined or doubtful, both are left alone.
IntegerPath integerContinuedFraction(double input, int64_t* numerator,
                                     uint64_t* denominator) noexcept;

// The certificate's pieces, on Euclid's remainders R_0 = 2^s, R_1 (the
// fraction part's numerator), ..., R_j, R_{j+1} (integer_continued_fraction.cpp
// proves them):
// - the threshold of one input, ceil(R_0 R_1 / 2^49);
inline WideRemainder certificateThreshold(uint64_t r0, uint64_t r1) {
    const WideRemainder product = static_cast<WideRemainder>(r0) * r1;
    return (product + ((WideRemainder{1} << 49) - 1)) >> 49;
}
// - term j is the floating one: threshold <= R_j min(R_{j+1}, R_j - R_{j+1});
inline bool certifiesTerm(WideRemainder threshold, uint64_t rj, uint64_t rNext) {
    const uint64_t nearer = rNext < rj - rNext ? rNext : rj - rNext;
    return threshold <= static_cast<WideRemainder>(rj) * nearer;
}
// - where R_{j+1} <= R_j - R_{j+1}, the floating term is the exact one or one
//   less: threshold <= R_j (R_j - R_{j+1});
inline bool boundsTermBelow(WideRemainder threshold, uint64_t rj, uint64_t rNext) {
    return threshold <= static_cast<WideRemainder>(rj) * (rj - rNext);
}
// - where R_{j+1} > R_j - R_{j+1}, the floating term is the exact one or one
//   more, and after the exact one comes a 1: threshold <= R_j (2 R_{j+1} - R_j).
inline bool boundsTermAbove(WideRemainder threshold, uint64_t rj, uint64_t rNext) {
    return threshold <= static_cast<WideRemainder>(rj) * (rNext - (rj - rNext));
}

// The floating expansion's last convergent, signed, if it fits; else 0 and 0.
[[gnu::always_inline]] inline void storeConvergent(double num, double den, bool negative,
                                                   int64_t* numerator, uint64_t* denominator) {
    const double signedNum = negative ? -num : num;
    if (!(signedNum >= -TWO_TO_63 && signedNum < TWO_TO_63) || !(den >= 1.0 && den < TWO_TO_64)) {
        *numerator = 0;
        *denominator = 0;
        return;
    }
    *numerator = static_cast<int64_t>(signedNum);
    *denominator = static_cast<uint64_t>(den);
}

} // namespace fraclit::detail

#endif
