// SPDX-License-Identifier: MIT
// The continued fraction behind doubleToFraction, compiled twice: for the
// baseline x86-64 instruction set and for SSE4.1, whose roundsd takes the
// floor in one instruction where the baseline needs a convert-and-correct
// sequence on the loop's dependency chain. Both run the same IEEE operations
// in the same order, so they give the same results. A third form runs
// expansions side by side in AVX2 lanes, for translateNumbers. Each is a
// clone in the table of kernels (kernels/dispatch.hpp), which chooses among
// them; the entry points here go through it or check for their instruction
// set themselves. Internal to fraclit; not installed.
#ifndef FRACLIT_CONTINUED_FRACTION_HPP
#define FRACLIT_CONTINUED_FRACTION_HPP

#include "arithmetic/magnitude.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

// The floating expansion alone, as doubleToFraction ran it before the
// integer one (integer_continued_fraction.hpp) took its place where it is
// certified: the reference every clone must agree with, and its fallback.
// On the best scalar clone the processor has, and on the baseline one.
void floatingContinuedFraction(double input, int64_t* numerator, uint64_t* denominator) noexcept;
void floatingContinuedFractionBaseline(double input, int64_t* numerator,
                                       uint64_t* denominator) noexcept;

// doubleToFraction as compiled for the baseline instruction set.
void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// doubleToFraction as compiled for SSE4.1 where the processor has it;
// elsewhere the baseline one.
void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// Whether the running row of kernels has the SSE4.1 expansion (isa.hpp).
bool hasSse41Clone() noexcept;

// doubleToFraction of each of `count` inputs by the running row: in AVX2
// lanes where hasAvx2Lanes() is true, else one by one. Each lane runs the
// scalar expansion's operations in its order, so the results are the same.
void continuedFractionLanes(const double* inputs, int64_t* numerators, uint64_t* denominators,
                            std::size_t count) noexcept;

// Whether the running row of kernels expands in AVX2 lanes.
bool hasAvx2Lanes() noexcept;

// The bound below which a fraction's continued fraction needs no expanding:
// for p/q in lowest terms with p x q below it, no fraction of a smaller
// denominator comes within the tolerance of p/q, so the expansion of the
// double nearest p/q stops at p/q itself. Checked over every such p/q whose
// denominator divides a power of ten (tests/shortcut_check.cpp).
inline constexpr uint64_t SHORTCUT_BOUND = 9'900'000'000;

// doubleToFraction of the double nearest to ±digits / 10^decimals without the
// expansion, where the reduced pair p/q has p x q < SHORTCUT_BOUND: gives true
// with that pair (signed) set, else false and leaves both alone. `digits` is
// at most 2^53 and not a multiple of 10; `decimals` is 1 to 22. Always
// inline: it stands between the reading and the expansion of literals with
// decimals, and a call costs a tenth of it; behind shortMantissa's branch for
// multiples of 5, marked unlikely, compilers would call it.
[[gnu::always_inline]] inline bool shortcutFraction(uint64_t digits, int64_t decimals,
                                                    bool negative, int64_t* numerator,
                                                    uint64_t* denominator) noexcept {
    if (decimals > LARGEST_POWER_OF_TEN) {
        return false; // rare; the expansion decides
    }
    const int64_t zeros = std::countr_zero(digits);
    const int64_t twosTaken = std::min(zeros, decimals);
    uint64_t reduced = digits >> twosTaken;
    const int64_t twos = decimals - twosTaken;
    const int64_t fives = decimals - divideOutFives(reduced, decimals);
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

// shortcutFraction of ±digits / 10^decimals (digits not 0, decimals 1 to 22)
// where digits is no multiple of 5, as the batch takes most quotients, with no
// branch: then only twos are common, and the lowest terms are
// digits / 2^t over 5^decimals x 2^(decimals - t), t the twos taken. The
// same test of their product and the same pair, without dividing out fives.
[[gnu::always_inline]] inline bool shortcutWithoutFives(uint64_t digits, int64_t decimals,
                                                        bool negative,
                                                        Fraction& convergent) noexcept {
    // The trailing zeros' count with no test of 0 (digits is below 2^63).
    const int64_t twosTaken =
        std::min(static_cast<int64_t>(__builtin_ctzll(digits | uint64_t{1} << 63)), decimals);
    const uint64_t reduced = digits >> twosTaken;
    // Past 10^19 (decimals above 19) the shortcut never holds.
    const uint64_t denominator = POWERS_OF_FIVE[static_cast<std::size_t>(decimals)]
                                 << (decimals - twosTaken);
    uint64_t product = 0;
    const bool overflows = __builtin_mul_overflow(reduced, denominator, &product);
    convergent = {fromMagnitude(reduced, negative), denominator};
    return !overflows & (product < SHORTCUT_BOUND) & (decimals <= LARGEST_POWER_OF_TEN);
}

} // namespace fraclit::detail

#endif
