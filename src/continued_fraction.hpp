// The continued fraction behind doubleToFraction, compiled twice: for the
// baseline x86-64 instruction set and for SSE4.1, whose roundsd takes the
// floor in one instruction where the baseline needs a convert-and-correct
// sequence on the loop's dependency chain. Both run the same IEEE operations
// in the same order, so they give the same results; doubleToFraction picks
// the SSE4.1 one at run time where the processor has it. Internal to fraclit;
// not installed.
#ifndef FRACLIT_CONTINUED_FRACTION_HPP
#define FRACLIT_CONTINUED_FRACTION_HPP

#include <cstdint>

namespace fraclit::detail {

// doubleToFraction as compiled for the baseline instruction set.
void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// doubleToFraction as compiled for SSE4.1; call it only where
// hasSse41Clone() is true. Elsewhere it is the baseline one.
void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept;

// Whether this build has an SSE4.1 clone and this processor can run it.
bool hasSse41Clone() noexcept;

} // namespace fraclit::detail

#endif
