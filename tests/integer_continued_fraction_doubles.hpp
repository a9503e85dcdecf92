// SPDX-License-Identifier: MIT
// The doubles the integer continued fraction is held to the floating
// expansion on, and the comparison itself: shared by its test suite and by
// the check of 10^8 doubles (integer_continued_fraction_check.cpp).
#ifndef FRACLIT_TESTS_INTEGER_CONTINUED_FRACTION_DOUBLES_HPP
#define FRACLIT_TESTS_INTEGER_CONTINUED_FRACTION_DOUBLES_HPP

#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace fraclit::test {

// One double of the mix, by turns: a random bit pattern (NaNs, infinities
// and subnormals among them), a decimal quotient of up to 6 or up to 17
// digits, a neighbour of 2^63, 2^64, 2^-63 or 2^-64, an integer or a half, a
// near-rational (a few ulps from p/q), a double near the tolerance from a
// fraction, a random double in [0, 1) or [1, 2^20).
inline double mixedDouble(std::mt19937_64& random, long i) {
    const uint64_t bits = random();
    const double sign = bits >> 63 != 0 ? -1.0 : 1.0;
    switch (i % 10) {
    case 0:
        return std::bit_cast<double>(bits);
    case 1:
        return sign * static_cast<double>(bits % 1'000'000) /
               std::pow(10.0, static_cast<double>(1 + (bits >> 40) % 6));
    case 2:
        return sign * static_cast<double>(bits % 100'000'000'000'000'000) /
               std::pow(10.0, static_cast<double>((bits >> 57) % 23));
    case 3: {
        constexpr double edges[] = {0x1p63, 0x1p64, 0x1p-63, 0x1p-64};
        double value = edges[(bits >> 8) % 4];
        for (uint64_t step = bits % 64; step > 0; --step) {
            value = (bits & 64) != 0 ? std::nextafter(value, 0.0) : std::nextafter(value, 1e300);
        }
        return sign * value;
    }
    case 4:
        return (bits & 1) != 0 ? sign * static_cast<double>(bits >> (bits % 64))
                               : sign * (static_cast<double>(bits % 100'000'000) + 0.5);
    case 5: { // a few ulps from p/q
        double value = static_cast<double>(1 + bits % 100'000) /
                       static_cast<double>(1 + (bits >> 20) % 100'000);
        for (uint64_t step = (bits >> 40) % 6; step > 0; --step) {
            value = (bits & (1u << 10)) != 0 ? std::nextafter(value, 0.0)
                                             : std::nextafter(value, 1e300);
        }
        return sign * value;
    }
    case 6: { // near the tolerance from p/q
        const double offset = static_cast<double>((bits >> 44) % 8001) / 1e8 - 4e-5;
        return sign * static_cast<double>(1 + bits % 100'000) /
               static_cast<double>(1 + (bits >> 20) % 100'000) * (1.0 + 1e-10 * (1.0 + offset));
    }
    case 7:
        return sign * std::ldexp(static_cast<double>(bits >> 11), -53);
    case 8:
        return sign * std::ldexp(static_cast<double>(bits >> 11), -33);
    default: // within 2^-40 of a small fraction
        return sign *
               (static_cast<double>(bits % 1000) / static_cast<double>(1 + (bits >> 20) % 997) +
                std::ldexp(static_cast<double>((bits >> 40) % 256), -48));
    }
}

// How many inputs were compared, how many differed, and the first that did.
struct Disagreements {
    long compared = 0;
    long count = 0;
    std::string first;
};

// Every scalar way of doubleToFraction on `input` (the running row, each
// clone, the floating expansion's best clone) against the floating
// expansion's baseline clone, today's expansion kept as the reference.
inline void compareWithFloating(double input, Disagreements& disagreements) {
    int64_t expectedNumerator = 0;
    uint64_t expectedDenominator = 0;
    detail::floatingContinuedFractionBaseline(input, &expectedNumerator, &expectedDenominator);
    using Way = void (*)(double, int64_t*, uint64_t*) noexcept;
    constexpr Way WAYS[] = {doubleToFraction, detail::continuedFractionBaseline,
                            detail::continuedFractionSse41, detail::floatingContinuedFraction};
    bool same = true;
    for (const Way way : WAYS) {
        int64_t numerator = -1;
        uint64_t denominator = 1;
        way(input, &numerator, &denominator);
        same = same && numerator == expectedNumerator && denominator == expectedDenominator;
    }
    ++disagreements.compared;
    if (!same && disagreements.count++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", input);
        disagreements.first = text;
    }
}

} // namespace fraclit::test

#endif
