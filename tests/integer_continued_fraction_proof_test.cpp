// SPDX-License-Identifier: MIT
// The lemmas of the integer continued fraction's proof
// (kernels/integer_continued_fraction.cpp), checked in exact arithmetic on the
// floating expansion's own rests: while every earlier term is certified, the
// rest's error times R_j^2 stays within C = R_0 R_1 / 2^51; a certified term
// is the floating floor; where a term fails its certificate but is bounded
// below (above), the floating term is the exact one or one less (more), and
// after one less (the exact one) the next floating term is 1; the floor
// certificate vouches only for certified terms (and its two halves may be
// checked a step apart), and where the quick stopping
// test says the expansion goes on past a convergent, the floating test agrees.
#include "arithmetic/big.hpp"
#include "integer_continued_fraction_doubles.hpp"
#include "kernels/integer_continued_fraction.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace fraclit {
namespace {

using detail::Big;

Big big(uint64_t value) {
    return detail::bigFrom(detail::Wide{value});
}

Big times(Big value, uint64_t factor) {
    EXPECT_TRUE(detail::multiplyAdd(value, factor, 0));
    return value;
}

Big shifted(Big value, int bits) {
    detail::shiftLeft(value, bits);
    return value;
}

// Whether |rest - previous / current| current^2 <= r0 r1 / 2^51, exactly, for
// a rest of at least 1.
bool withinTheBound(double rest, uint64_t previous, uint64_t current, uint64_t r0, uint64_t r1) {
    int exponent = 0;
    const double fraction = std::frexp(rest, &exponent); // rest = fraction 2^exponent
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int e = exponent - 53; // rest = mantissa 2^e
    const int up = e > 0 ? e : 0;
    const int down = e < 0 ? -e : 0;
    // |mantissa current 2^up - previous 2^down| current 2^51 against r0 r1 2^down.
    const Big scaledRest = shifted(times(big(mantissa), current), up);
    const Big scaledExact = shifted(big(previous), down);
    const Big difference = detail::compare(scaledRest, scaledExact) >= 0
                               ? detail::subtract(scaledRest, scaledExact)
                               : detail::subtract(scaledExact, scaledRest);
    const Big left = shifted(times(difference, current), 51);
    const Big right = shifted(times(big(r0), r1), down);
    return detail::compare(left, right) <= 0;
}

struct Tally {
    long steps = 0, certified = 0, floored = 0, goesOn = 0, below = 0, above = 0, wrong = 0;
};

// The floating rests of `input` beside Euclid's remainders of its exact value.
void checkLemmas(double input, Tally& tally) {
    const uint64_t bits = std::bit_cast<uint64_t>(input);
    const uint64_t biased = bits >> 52 & 0x7ff;
    if (biased == 0 || biased == 0x7ff) {
        return;
    }
    uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    const int64_t shift = 1075 - static_cast<int64_t>(biased) - zeros;
    if (shift <= 0 || shift > 63) {
        return;
    }
    const uint64_t r0 = uint64_t{1} << shift;
    const uint64_t r1 = mantissa & (r0 - 1);
    const detail::WideRemainder threshold = detail::certificateThreshold(r0, r1);
    const double target = std::fabs(input);
    const double tolerance = 1e-10 * target;
    const double scale = detail::stoppingScale(tolerance, r0);
    const uint64_t floor = detail::certificateFloor(r1, shift);
    double rest = target;
    // The floating convergents h1 / k1 (the last) and h2 / k2, from term 0.
    double h1 = std::floor(rest), h2 = 1.0, k1 = 1.0, k2 = 0.0;
    rest = 1.0 / (rest - std::floor(rest)); // r_1: term 0 is exact
    uint64_t previous = r0, current = r1;
    bool wentOn = false; // the quick stopping test's word on the last term
    for (int j = 1; j < 60; ++j) {
        ++tally.steps;
        if (!withinTheBound(rest, previous, current, r0, r1)) {
            ++tally.wrong;
            ADD_FAILURE() << std::hexfloat << input << ": the bound fails at term " << j;
            return;
        }
        const uint64_t q = previous / current;
        const uint64_t next = previous % current;
        const double term = std::floor(rest);
        // The floor's halves one step apart: R_j and R_{j+1} at the floor
        // put R_{j-1} - R_j there too.
        if (current >= floor && next >= floor && previous - current < floor) {
            ++tally.wrong;
            ADD_FAILURE() << std::hexfloat << input << ": the floor's halves at " << j;
            return;
        }
        if (!detail::certifiesTerm(threshold, current, next) &&
            detail::certifiesTermQuickly(floor, current, next)) {
            ++tally.wrong;
            ADD_FAILURE() << std::hexfloat << input << ": the floor certifies term " << j;
            return;
        }
        if (detail::certifiesTerm(threshold, current, next)) {
            ++tally.certified;
            if (term != static_cast<double>(q)) {
                ++tally.wrong;
                ADD_FAILURE() << std::hexfloat << input << ": certified term " << j;
                return;
            }
            // The floor certificate vouches for no term the exact one doesn't.
            if (detail::certifiesTermQuickly(floor, current, next)) {
                ++tally.floored;
            }
            // Where the quick stopping test says the expansion goes on, the
            // floating test does too.
            const double num = term * h1 + h2;
            const double den = term * k1 + k2;
            h2 = h1;
            h1 = num;
            k2 = k1;
            k1 = den;
            const bool floatingGoesOn = std::fabs(target - num / den) > tolerance && den < 0x1p64;
            // It is monotone: where it goes on past a term, it went on
            // past the one before.
            const bool quickGoesOn = detail::surelyGoesOn(scale, next, den);
            if (quickGoesOn) {
                ++tally.goesOn;
                if (!floatingGoesOn || (j > 1 && !wentOn)) {
                    ++tally.wrong;
                    ADD_FAILURE() << std::hexfloat << input << ": quick stopping test at " << j;
                    return;
                }
            }
            wentOn = quickGoesOn;
            rest = 1.0 / (rest - term);
            previous = current;
            current = next;
            continue;
        }
        // The failed term: the bounded cases, then the next floating term.
        const bool below = next <= current - next;
        const double afterwards = 1.0 / (rest - (below ? term : static_cast<double>(q)));
        if (below && detail::boundsTermBelow(threshold, current, next) && q < (uint64_t{1} << 53)) {
            ++tally.below;
            const bool right =
                term == static_cast<double>(q) ||
                (term == static_cast<double>(q - 1) && std::floor(afterwards) == 1.0);
            tally.wrong += right ? 0 : 1;
            EXPECT_TRUE(right) << std::hexfloat << input << ": below at term " << j;
        } else if (!below && detail::boundsTermAbove(threshold, current, next) &&
                   q < (uint64_t{1} << 53)) {
            ++tally.above;
            const bool right = term == static_cast<double>(q + 1) ||
                               (term == static_cast<double>(q) && std::floor(afterwards) == 1.0);
            tally.wrong += right ? 0 : 1;
            EXPECT_TRUE(right) << std::hexfloat << input << ": above at term " << j;
        }
        return;
    }
}

TEST(IntegerContinuedFractionProof, LemmasHoldOnTheFloatingRests) {
    std::mt19937_64 random(20270112);
    Tally tally;
    for (long i = 0; i < 300'000; ++i) {
        checkLemmas(test::mixedDouble(random, i), tally);
    }
    EXPECT_EQ(tally.wrong, 0);
    // Every lemma was put to the test, the doubtful last steps among them.
    EXPECT_GT(tally.certified, 1'000'000);
    EXPECT_GT(tally.floored, tally.certified / 2);
    EXPECT_GT(tally.goesOn, tally.certified / 2);
    EXPECT_GT(tally.below, 1000);
    EXPECT_GT(tally.above, 1000);
}

} // namespace
} // namespace fraclit
