// doubleToFraction: the first convergent of a double within a relative
// tolerance of 1e-10.
//
// Each operation stands on its own and is rounded by itself; the build turns
// floating-point contraction off for this file so that no multiply-add is
// fused and the convergents are the same on every machine and in every clone.
#include <fraclit/number.hpp>

#include "continued_fraction.hpp"
#include "magnitude.hpp"

#include <cmath>

namespace fraclit {
namespace {

bool fitsNumerator(double value) {
    return value >= -detail::TWO_TO_63 && value < detail::TWO_TO_63;
}
bool fitsDenominator(double value) {
    return value >= 1.0 && value < detail::TWO_TO_64;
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
    const double signedNum = negative ? -num : num;
    if (!fitsNumerator(signedNum) || !fitsDenominator(den)) {
        *numerator = 0;
        *denominator = 0;
        return;
    }
    *numerator = static_cast<int64_t>(signedNum);
    *denominator = static_cast<uint64_t>(den);
}

#if defined(__x86_64__)
#define FRACLIT_SSE41_CLONE 1
#endif

using Expansion = void (*)(double, int64_t*, uint64_t*) noexcept;

Expansion bestExpansion() {
    return detail::hasSse41Clone() ? detail::continuedFractionSse41
                                   : detail::continuedFractionBaseline;
}

} // namespace

namespace detail {

void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

#if FRACLIT_SSE41_CLONE
[[gnu::target("sse4.1")]] void continuedFractionSse41(double input, int64_t* numerator,
                                                      uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

bool hasSse41Clone() noexcept {
    // Idempotent; needed when this runs before the runtime's own constructor
    // has read the processor's features (from another static initialiser).
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
}
#else
void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

bool hasSse41Clone() noexcept {
    return false;
}
#endif

} // namespace detail

// Chosen once, on the first call: a function-local static is initialised
// exactly once even when threads make their first call together.
void doubleToFraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    static const Expansion chosen = bestExpansion();
    chosen(input, numerator, denominator);
}

} // namespace fraclit
