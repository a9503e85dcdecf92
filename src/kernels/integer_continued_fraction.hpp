// SPDX-License-Identifier: MIT
// The continued fraction of a double by Euclid's algorithm on its exact value,
// certified step by step to pick the very terms the floating expansion picks
// (kernels/continued_fraction.cpp), so that both give the same convergent.
// Where the certificate can't vouch for a term, it says so and the floating
// expansion decides. Internal to fraclit; not installed.
#ifndef FRACLIT_INTEGER_CONTINUED_FRACTION_HPP
#define FRACLIT_INTEGER_CONTINUED_FRACTION_HPP

#include "arithmetic/magnitude.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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

// - a sufficient form with no product, for the steps far from the edge: with
//   a floor M such that 2 M^2 >= threshold, min(R_{j+1}, R_j - R_{j+1}) >= M
//   certifies term j, because R_j = R_{j+1} + (R_j - R_{j+1}) is at least
//   twice that minimum, so R_j min(...) >= 2 M^2 >= threshold.
//   certificateFloor gives such an M from R_1 and s (R_0 = 2^s, R_1 < 2^53,
//   1 <= s <= 63): y = R_1 2^(s-50) is a double exactly (R_0 R_1 / 2^50,
//   below 2^66), its rounded square root sigma is at least sqrt(y) (1 - 2^-53)
//   and below 2^33, so M = trunc(sigma) + 2 > sigma + 1 > sqrt(y): M^2 > y,
//   and the integer 2 M^2 > R_0 R_1 / 2^49 is at least its ceiling. M is at
//   most sqrt(y) + 3, so the floor gives away little. (The quick loop checks
//   the two halves a step apart, as integer_continued_fraction.cpp proves.)
inline uint64_t certificateFloor(uint64_t r1, int64_t shift) {
    const double scale = std::bit_cast<double>(static_cast<uint64_t>(1023 + shift - 50) << 52);
    const double y = static_cast<double>(static_cast<int64_t>(r1)) * scale;
#if defined(__x86_64__)
    const double sigma = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(y), _mm_set_sd(y)));
#else
    const double sigma = std::sqrt(y);
#endif
    return static_cast<uint64_t>(static_cast<int64_t>(sigma)) + 2;
}
inline bool certifiesTermQuickly(uint64_t floor, uint64_t rj, uint64_t rNext) {
    return rNext >= floor && rj - rNext >= floor;
}

// The stopping test's quick form (its proof is in integer_continued_fraction.cpp):
// after certified terms 0 to j, the floating expansion goes on past the
// convergent h_j / k_j, whose floating denominator is `den`, where
// R_{j+1} > W den, with W = stoppingScale(tolerance, R_0).
inline constexpr double STOPPING_MARGIN = 1.5e-5;
inline double stoppingScale(double tolerance, uint64_t r0) {
    // R_0 = 2^s exactly, by a signed conversion of its half.
    const double r0Exactly = static_cast<double>(static_cast<int64_t>(r0 >> 1)) * 2.0;
    return tolerance * r0Exactly * (1.0 + STOPPING_MARGIN);
}
inline bool surelyGoesOn(double scale, uint64_t rNext, double den) {
    return static_cast<double>(static_cast<int64_t>(rNext)) > scale * den;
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
