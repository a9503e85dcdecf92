// SPDX-License-Identifier: MIT
// The continued fraction behind doubleToFraction, compiled twice: for the
// baseline x86-64 instruction set and for SSE4.1, whose roundsd takes the
// floor in one instruction where the baseline needs a convert-and-correct
// sequence on the loop's dependency chain. Both run the same IEEE operations
// in the same order, so they give the same results; doubleToFraction picks
// the SSE4.1 one at run time where the processor has it. A third form runs
// four expansions side by side in AVX2 lanes, for translateNumbers. Internal
// to fraclit; not installed.
#ifndef FRACLIT_CONTINUED_FRACTION_HPP
#define FRACLIT_CONTINUED_FRACTION_HPP

#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

// doubleToFraction as compiled for the baseline instruction set.
void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// doubleToFraction as compiled for SSE4.1; call it only where
// hasSse41Clone() is true. Elsewhere it is the baseline one.
void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// Whether this build has an SSE4.1 clone and this processor can run it.
bool hasSse41Clone() noexcept;

// doubleToFraction of each of `count` inputs, four at a time in AVX2 lanes:
// call it only where hasAvx2Lanes() is true. Each lane runs the scalar
// expansion's operations in its order, so the results are the same.
void continuedFractionLanes(const double* inputs, int64_t* numerators, uint64_t* denominators,
                            std::size_t count) noexcept;

// Whether this build has the AVX2 lanes and this processor can run them.
bool hasAvx2Lanes() noexcept;

} // namespace fraclit::detail

#endif
