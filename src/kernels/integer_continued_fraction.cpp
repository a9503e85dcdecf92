// SPDX-License-Identifier: MIT
// The certified integer continued fraction (integer_continued_fraction.hpp).
//
// The floating expansion (continued_fraction.cpp) takes term t_j = floor(r_j)
// of its rest r_j, with r_0 = x, d_j = r_j - t_j (exact: a double's fraction
// part is a double) and r_{j+1} = fl(1 / d_j). Its convergents and stopping
// test use nothing of the rest but the terms, so any way of finding the same
// terms gives the same result when it forms the convergents and the test
// with the same operations on the same operands, as this one does.
//
// The double is x = R_{-1} / R_0 exactly, with R_0 = 2^s. Euclid's algorithm
// gives a_j = floor(R_{j-1} / R_j) and R_{j+1} = R_{j-1} mod R_j: the exact
// complete quotients are x_j = R_{j-1} / R_j, their terms a_j and their
// fraction parts delta_j = R_{j+1} / R_j. Let u = 2^-53, P_j = R_{j-1} R_j,
// E_j = r_j - x_j, F_j = |E_j| R_j^2 and C = 4 u P_1.
//
// The certificate of term j >= 1 is 4 C <= R_j min(R_{j+1}, R_j - R_{j+1}),
// that is ceil(P_1 / 2^49) <= R_j min(...) (certificateThreshold,
// certifiesTerm); term 0 needs none (r_0 = x_0 exactly).
//
// Claim: if terms 0 to j-1 are certified, F_j <= C, so |E_j| <= C / R_j^2.
// - r_1 = fl(1 / delta_0) = x_1 (1 + eta), |eta| <= u: F_1 <= u P_1 < C.
// - With t_{j-1} = a_{j-1}, d_{j-1} = delta_{j-1} + E_{j-1}. Let eps_j =
//   E_{j-1} / delta_{j-1}, of magnitude F_{j-1} / P_j. Then r_j = x_j (1 + eta)
//   / (1 + eps_j), E_j = x_j (eta - eps_j) / (1 + eps_j), and multiplying by
//   R_j^2: F_j <= (F_{j-1} + u P_j) / (1 - |eps_j|).
// - The certificate of term j-1 gives P_j >= 4 C, so |eps_j| <= C / P_j <=
//   1/4 (by induction F_{j-1} <= C); and R_{k+1} < R_{k-1} / 2, so P_{k+1} <
//   P_k / 2: the eps_k (k <= j) sum to less than 1/2 and the u P_k to less
//   than 2 u P_1. Unrolled, F_j < 2 u P_1 exp(4/3 x 1/2) < 3.9 u P_1 < C.
// The certificate then gives |E_j| <= C / R_j^2 < min(delta_j, 1 - delta_j),
// so a_j <= r_j < a_j + 1: t_j = a_j. It also keeps d_j > 0, so the rest is
// finite and below 2^65, and every rounding above is of a normal double.
//
// Where term j's certificate fails, e = C / R_j^2 still bounds |E_j|:
// - below (R_{j+1} <= R_j - R_{j+1}) with 4 C <= R_j (R_j - R_{j+1}): e <=
//   1/4 and e < 1 - delta_j, so t_j is a_j or a_j - 1. On a_j - 1, d_j =
//   r_j - a_j + 1 lies in [3/4, 1), the next rest in [1, 4/3], the next term
//   is 1, and its convergent (a_j - 1) h + h' + h is a_j h + h' (exactly,
//   where both convergents and the terms are below 2^53, which settleLast
//   checks). So where a_j's convergent stops the test, and a_j - 1's
//   doesn't, both ways end on a_j's.
// - above (R_{j+1} > R_j - R_{j+1}) with 4 C <= R_j (2 R_{j+1} - R_j):
//   delta_j >= 1/2 + 2e, so t_j is a_j or a_j + 1, and on a_j, d_j =
//   r_j - a_j >= 1/2 + C / R_j^2 >= 1/2 + 2^-51 (R_j <= R_1 <= R_0), the
//   next rest is in [1, 2), the next term 1 and its convergent a_j h + h' + h
//   is (a_j + 1) h + h' (exactly, as above). So where a_j + 1's convergent
//   stops the test and a_j's doesn't, both ways end on a_j + 1's.
// Anything else is doubtful and left to the floating expansion.
//
// Most terms are far from the certificate's edge and from the tolerance, and
// take quicker forms of both tests (the header proves the certificate's).
// The convergents' cofactor identities R_{-1} = h_j R_j + h_{j-1} R_{j+1}
// and R_0 = k_j R_j + k_{j-1} R_{j+1} (by induction on j, from h_{-1} = 1,
// h_{-2} = 0, k_{-1} = 0, k_{-2} = 1) give, while every term is certified
// (hence exact): h_j <= R_{-1} < 2^53, so each numerator is formed exactly;
// k_j <= R_0 / R_j <= 2^63 and R_{j+1} <= R_0 / k_j; and the exact error
// |x - h_j / k_j| = R_{j+1} / (R_0 k_j).
// Quick stopping test: R_{j+1} > W k with W = fl(fl(tolerance R_0) (1 + m)),
// m = STOPPING_MARGIN, k the floating denominator, both sides rounded
// (surelyGoesOn). Write tau = tolerance = fl(1e-10 x) and u = 2^-53.
// - Where it holds, k < 2^53 and is exact: else k >= 2^53, R_{j+1} <=
//   2^63 / 2^53 = 2^10, while W k >= 1e-10 R_{-1} (1 - 3u) 2^53 > 9e5
//   (R_{-1} >= 1).
// - Then R_{j+1} / (R_0 k) > tau (1 + m) (1 - 3u): the exact error is past
//   the tolerance by the margin. The floating error is fl(x - fl(h / k)),
//   off from the exact one by at most u h / k <= 2 u x (for j >= 1 every
//   convergent is at most h_1 / k_1 <= 2x) and by one rounding of the
//   difference; 2 u x <= 2.3e-6 tau. So it is above
//   tau ((1 + m) (1 - 4u) - 2.3e-6) > tau, and k < 2^64: the floating
//   expansion goes on, as this one does.
// Where it fails, the floating test itself decides (stopsAt).
// The floor certificate is taken while it holds; at its first failure the
// exact certificate takes over for the rest (expandExactly). Its two halves
// are checked one step apart: R_{j+1} >= M is term j's first half and, with
// R_j >= M (term j-1's first half), gives term j-1's second half, R_{j-1} -
// R_j >= M: where a_j >= 2, R_{j-1} - R_j >= R_j; where a_j = 1, R_{j-1} -
// R_j = R_{j+1}. So one comparison a step certifies term j-1 and half of term
// j. The stopping test's decision to go on past term j is acted on only once
// term j is certified so, at the next step; where the quick stopping test
// fails, term j's second half is checked there and then; where a term's
// second half fails, its exact certificate decides, and where that fails
// too the exact expansion runs again from term 1 (expandFromTheStart).
//
// The build turns floating-point contraction off for this file, as for the
// floating expansion: no multiply-add is fused.
#include "kernels/integer_continued_fraction.hpp"

#include "arithmetic/magnitude.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace fraclit::detail {
namespace {

// The floating expansion's convergents h1/k1 (the last) and h2/k2, and its
// stopping test, on the same operands.
struct Convergents {
    double target, tolerance;
    double h1, h2, k1, k2;
};

// The convergent of the next term, as the floating expansion forms it.
[[gnu::always_inline]] inline void nextConvergent(const Convergents& c, double term, double& num,
                                                  double& den) {
    num = term * c.h1 + c.h2;
    den = term * c.k1 + c.k2;
}

[[gnu::always_inline]] inline void advance(Convergents& c, double num, double den) {
    c.h2 = c.h1;
    c.h1 = num;
    c.k2 = c.k1;
    c.k1 = den;
}

// Whether the floating expansion stops on num/den: its error is not above
// the tolerance (a NaN error stops too), or the denominator reached 2^64.
[[gnu::always_inline]] inline bool stopsAt(const Convergents& c, double num, double den) {
    return !(std::fabs(c.target - num / den) > c.tolerance) || den >= TWO_TO_64;
}

// The same test, decided without the division where the step is this far
// from the tolerance, relatively: |target x den - num| against tolerance x
// den instead of |target - num / den| against the tolerance. Each side is
// off by at most one rounding of a value near target or target x den (ulp
// 2^-52 of it, about 1.1e-6 of the tolerance near it; the subtractions of
// near values are exact), so outside this margin both decide alike; inside
// it the division decides. Every target here is a normal double of at least
// 2^-63, below 2^53, so no product underflows or overflows.
constexpr double UNDECIDED_MARGIN = 1.5e-5;

[[gnu::always_inline]] inline bool stopsAtQuickly(const Convergents& c, double num, double den) {
    const double scaledError = std::fabs(c.target * den - num);
    const double scaledTolerance = c.tolerance * den;
    if (scaledError > scaledTolerance * (1.0 + UNDECIDED_MARGIN)) [[likely]] {
        return den >= TWO_TO_64;
    }
    if (scaledError < scaledTolerance * (1.0 - UNDECIDED_MARGIN)) {
        return true;
    }
    return stopsAt(c, num, den);
}

constexpr double EXACT_LIMIT = 0x1p53;

// Term q of remainders R_j = rj, R_{j+1} = rNext failed its certificate:
// settles it where one of the two ways above does (the proof at the top).
IntegerPath settleLast(const Convergents& c, uint64_t q, uint64_t rj, uint64_t rNext,
                       WideRemainder threshold, bool negative, int64_t* numerator,
                       uint64_t* denominator) {
    const bool below = rNext <= rj - rNext;
    if (below ? !boundsTermBelow(threshold, rj, rNext) : !boundsTermAbove(threshold, rj, rNext)) {
        return IntegerPath::doubtful;
    }
    if (q >= TWO_TO_53 - 1) {
        return IntegerPath::doubtful;
    }
    const double term = static_cast<double>(q);
    double exactNum = 0.0, exactDen = 0.0, otherNum = 0.0, otherDen = 0.0;
    nextConvergent(c, term, exactNum, exactDen);
    nextConvergent(c, below ? term - 1.0 : term + 1.0, otherNum, otherDen);
    // The larger of the two below 2^53: every operation on both is exact.
    const double largerNum = below ? exactNum : otherNum;
    const double largerDen = below ? exactDen : otherDen;
    if (!(largerNum < EXACT_LIMIT && largerDen < EXACT_LIMIT)) {
        return IntegerPath::doubtful;
    }
    const bool exactStops = stopsAt(c, exactNum, exactDen);
    const bool otherStops = stopsAt(c, otherNum, otherDen);
    if (below && exactStops && !otherStops) {
        storeConvergent(exactNum, exactDen, negative, numerator, denominator);
        return IntegerPath::below;
    }
    if (!below && otherStops && !exactStops) {
        storeConvergent(otherNum, otherDen, negative, numerator, denominator);
        return IntegerPath::above;
    }
    return IntegerPath::doubtful;
}

// A double's magnitude as mantissa / 2^shift, the mantissa odd (for a
// normal, nonzero double).
struct Exact {
    uint64_t mantissa;
    int64_t shift;
};

[[gnu::always_inline]] inline Exact exactValue(uint64_t bits) {
    const uint64_t biased = bits >> 52 & 0x7ff;
    uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    return {mantissa, 1075 - static_cast<int64_t>(biased) - zeros};
}

// The expansion from the remainders R_{j-1} = previous and R_j = current on,
// every earlier term certified and its convergent in `c`: each term by the
// exact certificate, the last one settled where it fails.
// The input is passed on as its bits, from which R_0, R_1 and the sign are
// found again here: the quick loop keeps fewer values live that way.
[[gnu::noinline]] IntegerPath expandExactly(Convergents c, uint64_t previous, uint64_t current,
                                            uint64_t bits, int64_t* numerator,
                                            uint64_t* denominator) {
    const Exact exact = exactValue(bits);
    const uint64_t r0 = uint64_t{1} << exact.shift;
    const uint64_t r1 = exact.mantissa & (r0 - 1);
    const bool negative = (bits >> 63) != 0;
    const WideRemainder threshold = certificateThreshold(r0, r1);
    for (;;) {
        const uint64_t q = previous / current;
        const uint64_t next = previous % current;
        if (!certifiesTerm(threshold, current, next)) [[unlikely]] {
            return settleLast(c, q, current, next, threshold, negative, numerator, denominator);
        }
        // Certified: q is the floating term, a double, and below 2^63 (it is
        // at most R_{j-1} <= 2^63 over R_j, all of it only for R_j = 1,
        // whose R_{j+1} = 0 fails the certificate).
        double num = 0.0, den = 0.0;
        nextConvergent(c, static_cast<double>(static_cast<int64_t>(q)), num, den);
        advance(c, num, den);
        if (stopsAtQuickly(c, num, den)) {
            storeConvergent(num, den, negative, numerator, denominator);
            return IntegerPath::certified;
        }
        previous = current;
        current = next; // not 0: the certificate needs R_{j+1} >= 1
    }
}

// The floating expansion's stopping test on num/den (stopsAt's), and its
// result where it stops, in the quick loop: there every term is certified,
// num = h_j < 2^53 is exact and den, the floating k_j, is at most 2^63 (the
// exact k_j is below R_0 <= 2^63, formed from exact k_{j-1}, k_{j-2} < 2^53
// by two roundings to nearest that can't pass 2^63), so the result fits and
// is stored without storeConvergent's checks.
[[gnu::always_inline]] inline bool stopsHere(double target, double tolerance, double num,
                                             double den) {
    return !(std::fabs(target - num / den) > tolerance) || den >= TWO_TO_64;
}

[[gnu::always_inline]] inline void storeCertified(double num, double den, bool negative,
                                                  int64_t* numerator, uint64_t* denominator) {
    const auto magnitude = static_cast<int64_t>(num);
    *numerator = negative ? -magnitude : magnitude;
    *denominator = static_cast<uint64_t>(den);
}

// Whether term j, of remainders R_j = rj and R_{j+1} = rNext, passes the
// exact certificate: where the floor's second half failed.
[[gnu::noinline]] bool certifiedExactly(uint64_t bits, uint64_t rj, uint64_t rNext) {
    const Exact exact = exactValue(bits);
    const uint64_t r0 = uint64_t{1} << exact.shift;
    return certifiesTerm(certificateThreshold(r0, exact.mantissa & (r0 - 1)), rj, rNext);
}

// The exact expansion from term 1 on, for an input whose term 0 didn't stop:
// where a term's floor certificate failed after the quick loop went past
// it, that loop's state can't be taken back, and the exact expansion runs
// again from the start (rarely).
[[gnu::noinline]] IntegerPath expandFromTheStart(uint64_t bits, int64_t* numerator,
                                                 uint64_t* denominator) {
    const Exact exact = exactValue(bits);
    const uint64_t r0 = uint64_t{1} << exact.shift;
    const double target = std::fabs(std::bit_cast<double>(bits));
    const double whole = static_cast<double>(static_cast<int64_t>(exact.mantissa >> exact.shift));
    const Convergents c{target, 1e-10 * target, whole, 1.0, 1.0, 0.0};
    return expandExactly(c, r0, exact.mantissa & (r0 - 1), bits, numerator, denominator);
}

// The floor's first half failed for term j (R_{j+1} = rNext < floor, R_j =
// rj, a_j = q), so term j-1's second half is unchecked; `c` holds the
// convergents to term j-1, whose stopping test may not have run. Where term
// j-1 is certified after all (by its second half or the exact certificate;
// term 0 needs none), its convergent is tested and the exact expansion goes
// on from term j; else it runs again from the start.
[[gnu::noinline]] IntegerPath pastTheFloor(const Convergents& c, uint64_t q, uint64_t rj,
                                           uint64_t rNext, uint64_t floor, uint64_t bits,
                                           int64_t* numerator, uint64_t* denominator) {
    const uint64_t previous = q * rj + rNext; // R_{j-1}
    const bool first = previous == uint64_t{1} << exactValue(bits).shift;
    if (!first && previous - rj < floor && !certifiedExactly(bits, previous, rj)) {
        return expandFromTheStart(bits, numerator, denominator);
    }
    // Term j-1's convergent may not have met the stopping test yet.
    if (stopsAt(c, c.h1, c.k1)) {
        storeConvergent(c.h1, c.k1, (bits >> 63) != 0, numerator, denominator);
        return IntegerPath::certified;
    }
    return expandExactly(c, previous, rj, bits, numerator, denominator);
}

// The state as Convergents, from the newer and the older convergent.
[[gnu::always_inline]] inline Convergents state(double target, double tolerance, double hNew,
                                                double hOld, double kNew, double kOld) {
    return Convergents{target, tolerance, hNew, hOld, kNew, kOld};
}

} // namespace

IntegerPath integerContinuedFraction(double input, int64_t* numerator,
                                     uint64_t* denominator) noexcept {
    const uint64_t bits = std::bit_cast<uint64_t>(input);
    const uint64_t biased = bits >> 52 & 0x7ff;
    if (biased == 0 || biased == 0x7ff) {
        return IntegerPath::declined; // zero, subnormal, infinite or NaN
    }
    // |input| = mantissa / 2^shift, the mantissa odd.
    const Exact exact = exactValue(bits);
    const uint64_t mantissa = exact.mantissa;
    const int64_t shift = exact.shift;
    if (shift <= 0 || shift > 63) {
        return IntegerPath::declined; // integral, or below about 2^-10
    }
    const bool negative = (bits >> 63) != 0;
    const double target = std::fabs(input);
    const double tolerance = 1e-10 * target;
    // Term 0, the integer part: the floating expansion's exactly, and so its
    // convergent a_0 / 1 (a_0 x 1 + 0 and a_0 x 0 + 1), whose error
    // |target - a_0 / 1| is the same IEEE operations.
    const uint64_t r0 = uint64_t{1} << shift;
    const double whole = static_cast<double>(static_cast<int64_t>(mantissa >> shift));
    if (!(std::fabs(target - whole) > tolerance)) {
        storeConvergent(whole, 1.0, negative, numerator, denominator);
        return IntegerPath::certified;
    }
    const uint64_t r1 = mantissa & (r0 - 1); // not 0: the mantissa is odd
    const uint64_t floor = certificateFloor(r1, shift);
    const double scale = stoppingScale(tolerance, r0);
    // Two terms a turn, the two remainders and the two convergents trading
    // places between them, so that no value is moved: `a` holds R_{j-1},
    // h_{j-2}, k_{j-2} and `b` R_j, h_{j-1}, k_{j-1} before a turn's first
    // term j, and the other way round before its second, j + 1. The quick
    // stopping test runs once a turn, on term j + 1: where it says the
    // expansion goes on past j + 1, it says so past j too, since R_{j+1} >
    // R_{j+2} and k_j <= k_{j+1} and both sides of the test are rounded
    // monotonically.
    uint64_t ra = r0, rb = r1;
    double ha = 1.0, hb = whole, ka = 0.0, kb = 1.0;
    for (;;) {
        uint64_t q = ra / rb;
        ra %= rb;
        if (ra < floor) [[unlikely]] {
            return pastTheFloor(state(target, tolerance, hb, ha, kb, ka), q, rb, ra, floor, bits,
                                numerator, denominator);
        }
        double term = static_cast<double>(static_cast<int64_t>(q));
        ha = term * hb + ha;
        ka = term * kb + ka;
        q = rb / ra;
        rb %= ra;
        if (rb < floor) [[unlikely]] {
            return pastTheFloor(state(target, tolerance, ha, hb, ka, kb), q, ra, rb, floor, bits,
                                numerator, denominator);
        }
        term = static_cast<double>(static_cast<int64_t>(q));
        hb = term * ha + hb;
        kb = term * ka + kb;
        if (!surelyGoesOn(scale, rb, kb)) [[unlikely]] {
            if (!surelyGoesOn(scale, ra, ka)) {
                // Term j's convergent is the first that may stop. Term j is
                // certified (R_{j+1}, R_{j+2} >= M), the floating test
                // decides, and where it goes on (within the margin) the exact
                // expansion runs again from the start, term j - 1's
                // convergent being gone.
                if (stopsHere(target, tolerance, ha, ka)) {
                    storeCertified(ha, ka, negative, numerator, denominator);
                    return IntegerPath::certified;
                }
                return expandFromTheStart(bits, numerator, denominator);
            }
            if (ra - rb < floor && !certifiedExactly(bits, ra, rb)) {
                return expandFromTheStart(bits, numerator, denominator);
            }
            if (stopsHere(target, tolerance, hb, kb)) {
                storeCertified(hb, kb, negative, numerator, denominator);
                return IntegerPath::certified;
            }
            return expandExactly(state(target, tolerance, hb, ha, kb, ka), ra, rb, bits, numerator,
                                 denominator);
        }
    }
}

} // namespace fraclit::detail
