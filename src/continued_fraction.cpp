// SPDX-License-Identifier: MIT
// doubleToFraction: the first convergent of a double within a relative
// tolerance of 1e-10.
//
// Each operation stands on its own and is rounded by itself; the build turns
// floating-point contraction off for this file so that no multiply-add is
// fused and the convergents are the same on every machine and in every clone.
#include <fraclit/number.hpp>

#include "continued_fraction.hpp"
#include "isa.hpp"
#include "magnitude.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fraclit {
namespace {

bool fitsNumerator(double value) {
    return value >= -detail::TWO_TO_63 && value < detail::TWO_TO_63;
}
bool fitsDenominator(double value) {
    return value >= 1.0 && value < detail::TWO_TO_64;
}

// The last convergent, signed, if it fits; else 0 and 0.
[[gnu::always_inline]] inline void store(double num, double den, bool negative, int64_t* numerator,
                                         uint64_t* denominator) {
    const double signedNum = negative ? -num : num;
    if (!fitsNumerator(signedNum) || !fitsDenominator(den)) {
        *numerator = 0;
        *denominator = 0;
        return;
    }
    *numerator = static_cast<int64_t>(signedNum);
    *denominator = static_cast<uint64_t>(den);
}

// The expansion, inlined into each clone so that each is compiled for its own
// instruction set. The sign is a flag rather than a factor of ±1.0: the
// magnitude's numerator is negated at the end, which is the same double.
[[gnu::always_inline]] inline void expand(double input, int64_t* numerator, uint64_t* denominator) {
    const bool negative = input < 0.0;
    const double target = std::fabs(input);
    const double tolerance = 1e-10 * target;
    double rest = target;
    double h1 = 1.0, h2 = 0.0;
    double k1 = 0.0, k2 = 1.0;
    double num = 0.0, den = 1.0;
    for (;;) {
        const double term = std::floor(rest);
        num = term * h1 + h2;
        den = term * k1 + k2;
        const double difference = rest - term;
        rest = difference == 0.0 ? HUGE_VAL : 1.0 / difference;
        h2 = h1;
        h1 = num;
        k2 = k1;
        k1 = den;
        // Written so that a NaN error also stops the expansion.
        if (!(std::fabs(target - num / den) > tolerance)) {
            break;
        }
        // Denominators only grow from the second convergent on (every later
        // term is at least 1), so once one reaches 2^64 no convergent can fit
        // any more: the result is 0 and 0 whenever the expansion would stop.
        // Stopping here bounds the loop for every input.
        if (den >= detail::TWO_TO_64) {
            break;
        }
    }
    store(num, den, negative, numerator, denominator);
}

// The SSE4.1 clone and the AVX2 lanes exist on x86-64 only; elsewhere both
// names stand for the plain expansion.
#if defined(__x86_64__)
#define FRACLIT_X86_CLONES 1
#else
#define FRACLIT_X86_CLONES 0
#endif

#if FRACLIT_X86_CLONES
[[gnu::target("sse4.1")]] void expandSse41(double input, int64_t* numerator,
                                           uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}
#else
void expandSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}
#endif

using Expansion = void (*)(double, int64_t*, uint64_t*) noexcept;

Expansion activeExpansion() {
    return detail::hasSse41Clone() ? expandSse41 : detail::continuedFractionBaseline;
}

} // namespace

namespace detail {

// digits is not a multiple of 10, so its greatest common divisor with
// 10^decimals is a power of two or a power of five, never both: one of the
// two loops below finds all of it.
bool shortcutFraction(uint64_t digits, int64_t decimals, bool negative, int64_t* numerator,
                      uint64_t* denominator) noexcept {
    if (decimals > LARGEST_POWER_OF_TEN) {
        return false; // rare; the expansion decides
    }
    uint64_t reduced = digits;
    int64_t twos = decimals;
    int64_t fives = decimals;
    const int64_t zeros = std::countr_zero(digits);
    if (zeros > 0) {
        const int64_t taken = std::min(zeros, decimals);
        reduced >>= taken;
        twos -= taken;
    } else {
        while (fives > 0 && reduced % 5 == 0) {
            reduced /= 5;
            --fives;
        }
    }
    // At most 5^19 x 2^19 = 10^19.
    const uint64_t reducedDenominator = POWERS_OF_FIVE[static_cast<std::size_t>(fives)] << twos;
    uint64_t product = 0;
    if (__builtin_mul_overflow(reduced, reducedDenominator, &product) ||
        product >= SHORTCUT_BOUND) {
        return false;
    }
    *numerator = fromMagnitude(reduced, negative);
    *denominator = reducedDenominator;
    return true;
}

void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

#if FRACLIT_X86_CLONES
namespace {

// Four expansions side by side, lane by lane exactly the scalar one: the same
// IEEE operations on the same operands in the same order (no multiply-add),
// each lane frozen once its own expansion stops.
[[gnu::target("avx2")]] void expandFour(const double* inputs, int64_t* numerators,
                                        uint64_t* denominators) {
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d huge = _mm256_set1_pd(HUGE_VAL);
    const __m256d twoTo64 = _mm256_set1_pd(detail::TWO_TO_64);
    const __m256d input = _mm256_loadu_pd(inputs);
    const __m256d target = _mm256_andnot_pd(signBit, input);
    const __m256d tolerance = _mm256_mul_pd(_mm256_set1_pd(1e-10), target);
    __m256d rest = target;
    __m256d h1 = one, h2 = zero;
    __m256d k1 = zero, k2 = one;
    __m256d num = zero, den = one;
    __m256d active = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    while (_mm256_movemask_pd(active) != 0) {
        const __m256d term = _mm256_round_pd(rest, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m256d nextNum = _mm256_add_pd(_mm256_mul_pd(term, h1), h2);
        const __m256d nextDen = _mm256_add_pd(_mm256_mul_pd(term, k1), k2);
        const __m256d difference = _mm256_sub_pd(rest, term);
        const __m256d inverse = _mm256_div_pd(one, difference);
        const __m256d nextRest =
            _mm256_blendv_pd(inverse, huge, _mm256_cmp_pd(difference, zero, _CMP_EQ_OQ));
        // Only the lanes still expanding take the step.
        num = _mm256_blendv_pd(num, nextNum, active);
        den = _mm256_blendv_pd(den, nextDen, active);
        h2 = _mm256_blendv_pd(h2, h1, active);
        h1 = _mm256_blendv_pd(h1, nextNum, active);
        k2 = _mm256_blendv_pd(k2, k1, active);
        k1 = _mm256_blendv_pd(k1, nextDen, active);
        rest = _mm256_blendv_pd(rest, nextRest, active);
        // Each lane goes on while its error is above tolerance (false for a
        // NaN error) and its denominator is not 2^64 or more, as the scalar.
        const __m256d error =
            _mm256_andnot_pd(signBit, _mm256_sub_pd(target, _mm256_div_pd(num, den)));
        const __m256d goesOn = _mm256_and_pd(_mm256_cmp_pd(error, tolerance, _CMP_GT_OQ),
                                             _mm256_cmp_pd(den, twoTo64, _CMP_NGE_UQ));
        active = _mm256_and_pd(active, goesOn);
    }
    alignas(32) double nums[4];
    alignas(32) double dens[4];
    _mm256_store_pd(nums, num);
    _mm256_store_pd(dens, den);
    for (int lane = 0; lane < 4; ++lane) {
        store(nums[lane], dens[lane], inputs[lane] < 0.0, &numerators[lane], &denominators[lane]);
    }
}

} // namespace

void continuedFractionLanes(const double* inputs, int64_t* numerators, uint64_t* denominators,
                            std::size_t count) noexcept {
    if (!hasAvx2Lanes()) {
        for (std::size_t k = 0; k < count; ++k) {
            doubleToFraction(inputs[k], &numerators[k], &denominators[k]);
        }
        return;
    }
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        expandFour(inputs + i, numerators + i, denominators + i);
    }
    if (i < count) {
        double tail[4] = {0.0, 0.0, 0.0, 0.0};
        int64_t tailNumerators[4];
        uint64_t tailDenominators[4];
        for (std::size_t j = i; j < count; ++j) {
            tail[j - i] = inputs[j];
        }
        expandFour(tail, tailNumerators, tailDenominators);
        for (std::size_t j = i; j < count; ++j) {
            numerators[j] = tailNumerators[j - i];
            denominators[j] = tailDenominators[j - i];
        }
    }
}

#else
void continuedFractionLanes(const double* inputs, int64_t* numerators, uint64_t* denominators,
                            std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        expand(inputs[i], &numerators[i], &denominators[i]);
    }
}
#endif

bool hasAvx2Lanes() noexcept {
    return activeIsa() == Isa::avx2;
}

bool hasSse41Clone() noexcept {
    return activeIsa() >= Isa::sse41;
}

void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    if (hasSse41Clone()) {
        expandSse41(input, numerator, denominator);
    } else {
        expand(input, numerator, denominator);
    }
}

} // namespace detail

// Chosen once, on the first call: a function-local static is initialised
// exactly once even when threads make their first call together.
void doubleToFraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    static const Expansion chosen = activeExpansion();
    chosen(input, numerator, denominator);
}

} // namespace fraclit
