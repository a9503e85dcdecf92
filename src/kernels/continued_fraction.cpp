// SPDX-License-Identifier: MIT
// doubleToFraction: the first convergent of a double within a relative
// tolerance of 1e-10.
//
// Each operation stands on its own and is rounded by itself; the build turns
// floating-point contraction off for this file so that no multiply-add is
// fused and the convergents are the same on every machine and in every clone.
#include <fraclit/number.hpp>

#include "arithmetic/magnitude.hpp"
#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "kernels/integer_continued_fraction.hpp"
#include "platform/isa.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fraclit {
namespace {

// The last convergent, signed, if it fits; else 0 and 0.
[[gnu::always_inline]] inline void store(double num, double den, bool negative, int64_t* numerator,
                                         uint64_t* denominator) {
    detail::storeConvergent(num, den, negative, numerator, denominator);
}

// The floating expansion, inlined into each clone so that each is compiled
// for its own instruction set. The sign is a flag rather than a factor of
// ±1.0: the magnitude's numerator is negated at the end, which is the same
// double.
[[gnu::always_inline]] inline void expandFloating(double input, int64_t* numerator,
                                                  uint64_t* denominator) {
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

// The expansion: Euclid's algorithm on the double's exact value where its
// certificate vouches for every term (integer_continued_fraction.hpp), which
// gives the floating expansion's result; the floating expansion elsewhere.
[[gnu::always_inline]] inline void expand(double input, int64_t* numerator, uint64_t* denominator) {
    const detail::IntegerPath path =
        detail::integerContinuedFraction(input, numerator, denominator);
    if (path == detail::IntegerPath::declined || path == detail::IntegerPath::doubtful) {
        expandFloating(input, numerator, denominator);
    }
}

// The SSE4.1 clone and the AVX2 lanes exist on x86-64 only; elsewhere both
// names stand for the plain expansion.
#if defined(__x86_64__)
#define FRACLIT_X86_CLONES 1
#else
#define FRACLIT_X86_CLONES 0
#endif

} // namespace

namespace detail {

#if FRACLIT_X86_CLONES
namespace {

// Where the step is this far from the tolerance, relatively, the stopping
// test is decided without a division. Comparing |target x k - h| with
// tolerance x k instead of |target - h / k| with the tolerance, each side is
// off by at most about 1.1e-6 of the tolerance near it (one rounding of a
// value near target or target x k, whose ulp is 2^-52 of it against the
// tolerance's 1e-10; the subtractions of near values are exact), so outside
// this margin both tests decide alike; inside it the division decides.
constexpr double UNDECIDED_MARGIN = 1.5e-5;
// The margin holds for normal tolerances; beyond these the division decides.
constexpr double SMALLEST_DECIDED_TARGET = 1e-290;
constexpr double LARGEST_DECIDED_TARGET = 1e290;

// Four lanes, each expanding one input: the scalar expansion's state, lane by
// lane, and which input each lane holds. The running convergent is h1/k1; a
// lane whose expansion has stopped keeps its last convergent there. Few
// vectors per group, so that the groups in flight spill little: the sign is
// read back from the input when the result is stored, and a target outside
// the range where the step decides without a division has a NaN tolerance
// (which decides nothing; the division path computes the tolerance anew).
struct LaneGroup {
    __m256d target, tolerance, rest, h1, h2, k1, k2;
    __m256d running; // lanes holding an input whose expansion goes on
    int live;        // lanes holding an input, as a mask
    std::size_t input[4];
};

struct LaneSource {
    const double* inputs;
    int64_t* numerators;
    uint64_t* denominators;
    std::size_t count;
    std::size_t next; // the next input no lane has taken
};

// The tolerance of the scalar expansion: the same product.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256d toleranceOf(__m256d target) {
    return _mm256_mul_pd(_mm256_set1_pd(1e-10), target);
}

// The lanes in `fill` (a mask) take the next inputs, each from the start of
// its expansion; a lane for which none is left goes idle.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline void refill(LaneGroup& group, int fill,
                                                                  LaneSource& source) {
    alignas(32) double fresh[4] = {0.0, 0.0, 0.0, 0.0};
    alignas(32) int64_t live[4] = {0, 0, 0, 0};
    for (int lane = 0; lane < 4; ++lane) {
        if ((fill >> lane & 1) != 0) {
            if (source.next < source.count) {
                group.input[lane] = source.next;
                fresh[lane] = source.inputs[source.next++];
                live[lane] = -1;
                group.live |= 1 << lane;
            } else {
                group.live &= ~(1 << lane);
            }
        }
    }
    const __m256d filled = _mm256_castsi256_pd(
        _mm256_set_epi64x(-(fill >> 3 & 1), -(fill >> 2 & 1), -(fill >> 1 & 1), -(fill & 1)));
    const __m256d target = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_load_pd(fresh));
    group.target = _mm256_blendv_pd(group.target, target, filled);
    const __m256d decided = _mm256_and_pd(
        _mm256_cmp_pd(group.target, _mm256_set1_pd(SMALLEST_DECIDED_TARGET), _CMP_GE_OQ),
        _mm256_cmp_pd(group.target, _mm256_set1_pd(LARGEST_DECIDED_TARGET), _CMP_LE_OQ));
    group.tolerance = _mm256_blendv_pd(_mm256_set1_pd(NAN), toleranceOf(group.target), decided);
    group.rest = _mm256_blendv_pd(group.rest, target, filled);
    group.h1 = _mm256_blendv_pd(group.h1, _mm256_set1_pd(1.0), filled);
    group.h2 = _mm256_blendv_pd(group.h2, _mm256_setzero_pd(), filled);
    group.k1 = _mm256_blendv_pd(group.k1, _mm256_setzero_pd(), filled);
    group.k2 = _mm256_blendv_pd(group.k2, _mm256_set1_pd(1.0), filled);
    const __m256d holds = _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<__m256i*>(live)));
    group.running = _mm256_blendv_pd(group.running, holds, filled);
}

// The lanes in `done` (a mask) store their last convergent as the scalar
// expansion does.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline void finish(const LaneGroup& group, int done,
                                                                  LaneSource& source) {
    alignas(32) double nums[4];
    alignas(32) double dens[4];
    _mm256_store_pd(nums, group.h1);
    _mm256_store_pd(dens, group.k1);
    for (int lane = 0; lane < 4; ++lane) {
        if ((done >> lane & 1) != 0) {
            const std::size_t i = group.input[lane];
            store(nums[lane], dens[lane], source.inputs[i] < 0.0, &source.numerators[i],
                  &source.denominators[i]);
        }
    }
}

// One step of the expansion in every lane, then the stopping test: the same
// IEEE operations on the same operands in the same order as the scalar
// expansion (no multiply-add). A lane that stops keeps its convergent and
// steps on idly until it is refilled.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline void step(LaneGroup& group) {
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d term = _mm256_round_pd(group.rest, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256d num = _mm256_add_pd(_mm256_mul_pd(term, group.h1), group.h2);
    const __m256d den = _mm256_add_pd(_mm256_mul_pd(term, group.k1), group.k2);
    const __m256d difference = _mm256_sub_pd(group.rest, term);
    // The scalar's HUGE_VAL where the difference is 0 is the quotient
    // itself: the difference is never -0 (the rest is +0, positive, an
    // infinity or a NaN), and 1 / +0 is +infinity, HUGE_VAL. Without the
    // test, a step's longest chain (floor, difference, quotient) is shorter.
    group.rest = _mm256_div_pd(_mm256_set1_pd(1.0), difference);
    group.h2 = group.h1;
    group.k2 = group.k1;
    group.h1 = _mm256_blendv_pd(group.h1, num, group.running);
    group.k1 = _mm256_blendv_pd(group.k1, den, group.running);
    // Each lane goes on while its error is above tolerance (false for a NaN
    // error) and its denominator is not 2^64 or more, as the scalar.
    const __m256d scaledError =
        _mm256_andnot_pd(signBit, _mm256_sub_pd(_mm256_mul_pd(group.target, den), num));
    const __m256d scaledTolerance = _mm256_mul_pd(group.tolerance, den);
    const __m256d surelyAbove = _mm256_cmp_pd(
        scaledError, _mm256_mul_pd(scaledTolerance, _mm256_set1_pd(1.0 + UNDECIDED_MARGIN)),
        _CMP_GT_OQ);
    const __m256d surelyNotAbove = _mm256_cmp_pd(
        scaledError, _mm256_mul_pd(scaledTolerance, _mm256_set1_pd(1.0 - UNDECIDED_MARGIN)),
        _CMP_LT_OQ);
    __m256d above = surelyAbove;
    const __m256d undecided =
        _mm256_andnot_pd(_mm256_or_pd(surelyAbove, surelyNotAbove), group.running);
    if (_mm256_movemask_pd(undecided) != 0) {
        const __m256d error =
            _mm256_andnot_pd(signBit, _mm256_sub_pd(group.target, _mm256_div_pd(num, den)));
        above = _mm256_blendv_pd(above, _mm256_cmp_pd(error, toleranceOf(group.target), _CMP_GT_OQ),
                                 undecided);
    }
    const __m256d goesOn =
        _mm256_and_pd(above, _mm256_cmp_pd(den, _mm256_set1_pd(detail::TWO_TO_64), _CMP_NGE_UQ));
    group.running = _mm256_and_pd(group.running, goesOn);
}

// Steps taken between two looks at which lanes have finished: fewer looks
// mean fewer mispredicted branches, at the cost of a finished lane's idle
// steps until the look.
constexpr int STEPS_PER_LOOK = 12;

// Groups of four lanes in flight: while one group's step waits on its
// division, the others' steps keep the divider busy (one group leaves it idle
// most of a step, two about half of it). At each look, the lanes whose
// expansion stopped store their result and take the next inputs.
constexpr int GROUPS_IN_FLIGHT = 4;

// Steps a group takes between two looks once no input is left to take: the
// groups then run out, and a group whose lanes have all stopped stops
// stepping within this many steps rather than at the next full look.
constexpr int STEPS_PER_DRAIN_LOOK = 4;

// Once every input is in a lane: the groups still running step, a few steps
// at a time, until every lane has stopped; then each stores its results.
[[gnu::target("avx2")]] void drainLanes(LaneGroup (&groups)[GROUPS_IN_FLIGHT], LaneSource& source) {
    for (;;) {
        int busy = 0;
        for (int g = 0; g < GROUPS_IN_FLIGHT; ++g) {
            busy |= (_mm256_movemask_pd(groups[g].running) != 0 ? 1 : 0) << g;
        }
        if (busy == 0) {
            break;
        }
        for (int g = 0; g < GROUPS_IN_FLIGHT; ++g) {
            if ((busy >> g & 1) != 0) {
                for (int s = 0; s < STEPS_PER_DRAIN_LOOK; ++s) {
                    step(groups[g]);
                }
            }
        }
    }
    for (const LaneGroup& group : groups) {
        if (group.live != 0) {
            finish(group, group.live, source);
        }
    }
}

[[gnu::target("avx2")]] void expandInLanes(const LaneSource& from) {
    // A copy of its own, which the stores of results can't alias.
    LaneSource source = from;
    LaneGroup groups[GROUPS_IN_FLIGHT];
    for (LaneGroup& group : groups) {
        group.target = group.tolerance = group.rest = _mm256_setzero_pd();
        group.h1 = group.h2 = group.k1 = group.k2 = group.running = _mm256_setzero_pd();
        group.live = 0;
        refill(group, 0xF, source);
    }
    for (;;) {
        // The groups holding an input step; the others wait for none.
        int holding = 0;
        for (int g = 0; g < GROUPS_IN_FLIGHT; ++g) {
            holding |= (groups[g].live != 0 ? 1 : 0) << g;
        }
        if (holding == 0) {
            break;
        }
        if (source.next == source.count) {
            drainLanes(groups, source);
            break;
        }
        if (holding == (1 << GROUPS_IN_FLIGHT) - 1) [[likely]] {
            for (int s = 0; s < STEPS_PER_LOOK; ++s) {
                for (LaneGroup& group : groups) {
                    step(group);
                }
            }
        } else {
            for (int g = 0; g < GROUPS_IN_FLIGHT; ++g) {
                if ((holding >> g & 1) != 0) {
                    for (int s = 0; s < STEPS_PER_LOOK; ++s) {
                        step(groups[g]);
                    }
                }
            }
        }
        for (LaneGroup& group : groups) {
            const int done = ~_mm256_movemask_pd(group.running) & group.live;
            if (done != 0) {
                finish(group, done, source);
                refill(group, done, source);
            }
        }
    }
}

} // namespace

namespace clones {

void expandBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

void expandEachBaseline(const double* inputs, int64_t* numerators, uint64_t* denominators,
                        std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        expand(inputs[i], &numerators[i], &denominators[i]);
    }
}

[[gnu::target("sse4.1")]] void expandSse41(double input, int64_t* numerator,
                                           uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}

void floatingBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expandFloating(input, numerator, denominator);
}

[[gnu::target("sse4.1")]] void floatingSse41(double input, int64_t* numerator,
                                             uint64_t* denominator) noexcept {
    expandFloating(input, numerator, denominator);
}

[[gnu::target("sse4.1")]] void expandEachSse41(const double* inputs, int64_t* numerators,
                                               uint64_t* denominators, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        expand(inputs[i], &numerators[i], &denominators[i]);
    }
}

void expandEachAvx2(const double* inputs, int64_t* numerators, uint64_t* denominators,
                    std::size_t count) noexcept {
    if (count == 0) {
        return;
    }
    expandInLanes({inputs, numerators, denominators, count, 0});
}

} // namespace clones

#else

namespace clones {

// Elsewhere the vector rows are never chosen (processorHas); their names
// stand for the baseline's.
void floatingBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expandFloating(input, numerator, denominator);
}
void floatingSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expandFloating(input, numerator, denominator);
}
void expandBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}
void expandSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    expand(input, numerator, denominator);
}
void expandEachBaseline(const double* inputs, int64_t* numerators, uint64_t* denominators,
                        std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        expand(inputs[i], &numerators[i], &denominators[i]);
    }
}
void expandEachSse41(const double* inputs, int64_t* numerators, uint64_t* denominators,
                     std::size_t count) noexcept {
    expandEachBaseline(inputs, numerators, denominators, count);
}
void expandEachAvx2(const double* inputs, int64_t* numerators, uint64_t* denominators,
                    std::size_t count) noexcept {
    expandEachBaseline(inputs, numerators, denominators, count);
}

} // namespace clones

#endif

void continuedFractionBaseline(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    clones::expandBaseline(input, numerator, denominator);
}

void continuedFractionSse41(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    const Kernels* row = kernelsFor(Isa::sse41);
    (row != nullptr ? row->expand : clones::expandBaseline)(input, numerator, denominator);
}

void continuedFractionLanes(const double* inputs, int64_t* numerators, uint64_t* denominators,
                            std::size_t count) noexcept {
    kernels().expandEach(inputs, numerators, denominators, count);
}

void floatingContinuedFractionBaseline(double input, int64_t* numerator,
                                       uint64_t* denominator) noexcept {
    clones::floatingBaseline(input, numerator, denominator);
}

void floatingContinuedFraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    // The running row's instruction set, as doubleToFraction chose its clone.
    (kernels().isa >= Isa::sse41 ? clones::floatingSse41
                                 : clones::floatingBaseline)(input, numerator, denominator);
}

bool hasAvx2Lanes() noexcept {
    return activeIsa() == Isa::avx2;
}

bool hasSse41Clone() noexcept {
    return activeIsa() >= Isa::sse41;
}

} // namespace detail

void doubleToFraction(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    detail::kernels().expand(input, numerator, denominator);
}

} // namespace fraclit
