// SPDX-License-Identifier: MIT
// The continued fraction's clones give the same results: the baseline one and
// the SSE4.1 one, which doubleToFraction picks where the processor has it.
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace fraclit {
namespace {

// Ten million doubles; the sanitized builds, many times slower, take a tenth.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long DOUBLES = 1'000'000;
#else
constexpr long DOUBLES = 10'000'000;
#endif

// One double of the mix, by turns: a random bit pattern (any exponent, NaNs
// and infinities among them), a short decimal, a long decimal, a subnormal, a
// neighbour of 2^63, 2^64, 2^-63 or 2^-64, an integer or a half.
double mixed(std::mt19937_64& random, long i) {
    const uint64_t bits = random();
    const double sign = bits >> 63 != 0 ? -1.0 : 1.0;
    switch (i % 8) {
    case 0:
        return std::bit_cast<double>(bits);
    case 1: // up to 6 digits over 10^1 ... 10^6
        return sign * static_cast<double>(bits % 1'000'000) /
               std::pow(10.0, static_cast<double>(1 + (bits >> 40) % 6));
    case 2: // up to 17 digits over 10^0 ... 10^22
        return sign * static_cast<double>(bits % 100'000'000'000'000'000) /
               std::pow(10.0, static_cast<double>((bits >> 57) % 23));
    case 3:
        return std::bit_cast<double>(bits & 0x800f'ffff'ffff'ffff);
    case 4: {
        constexpr double edges[] = {0x1p63, 0x1p64, 0x1p-63, 0x1p-64};
        double value = edges[(bits >> 8) % 4];
        for (uint64_t step = bits % 64; step > 0; --step) {
            value = (bits & 64) != 0 ? std::nextafter(value, 0.0) : std::nextafter(value, 1e300);
        }
        return sign * value;
    }
    case 5:
        return sign * static_cast<double>(bits >> (bits % 64));
    case 6:
        return sign * (static_cast<double>(bits % 100'000'000) + 0.5);
    default: // within 2^-40 of a small fraction
        return sign *
               (static_cast<double>(bits % 1000) / static_cast<double>(1 + (bits >> 20) % 997) +
                std::ldexp(static_cast<double>((bits >> 40) % 256), -48));
    }
}

TEST(ContinuedFractionClones, GiveIdenticalResults) {
    if (!detail::hasSse41Clone()) {
        GTEST_SKIP() << "no SSE4.1 clone on this build or processor";
    }
    std::mt19937_64 random(20261223);
    long different = 0;
    long fitting = 0;
    for (long i = 0; i < DOUBLES; ++i) {
        const double input = mixed(random, i);
        int64_t baselineNumerator = -1;
        uint64_t baselineDenominator = 1;
        int64_t cloneNumerator = -2;
        uint64_t cloneDenominator = 2;
        detail::continuedFractionBaseline(input, &baselineNumerator, &baselineDenominator);
        detail::continuedFractionSse41(input, &cloneNumerator, &cloneDenominator);
        different +=
            baselineNumerator == cloneNumerator && baselineDenominator == cloneDenominator ? 0 : 1;
        fitting += baselineDenominator != 0 ? 1 : 0;
        if (different == 1 &&
            (baselineNumerator != cloneNumerator || baselineDenominator != cloneDenominator)) {
            ADD_FAILURE() << std::hexfloat << input << ": " << baselineNumerator << '/'
                          << baselineDenominator << " against " << cloneNumerator << '/'
                          << cloneDenominator;
        }
    }
    EXPECT_EQ(different, 0);
    // The mix reaches both outcomes, not only "doesn't fit".
    EXPECT_GT(fitting, DOUBLES / 2);
    EXPECT_LT(fitting, DOUBLES);
}

// The AVX2 lanes, four expansions side by side, give each input what the
// scalar expansion gives it, on a quarter as many doubles of the same mix, in
// blocks of every size mod 4.
TEST(ContinuedFractionClones, LanesGiveIdenticalResults) {
    if (!detail::hasAvx2Lanes()) {
        GTEST_SKIP() << "no AVX2 lanes on this build or processor";
    }
    std::mt19937_64 random(20261224);
    constexpr std::size_t BLOCK = 1027;
    std::vector<double> inputs(BLOCK);
    std::vector<int64_t> numerators(BLOCK);
    std::vector<uint64_t> denominators(BLOCK);
    long different = 0;
    for (long done = 0; done < DOUBLES / 4; done += static_cast<long>(BLOCK)) {
        for (std::size_t i = 0; i < BLOCK; ++i) {
            inputs[i] = mixed(random, done + static_cast<long>(i));
        }
        const std::size_t count = BLOCK - static_cast<std::size_t>(done / 1027 % 4);
        detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                       count);
        for (std::size_t i = 0; i < count; ++i) {
            int64_t numerator = -1;
            uint64_t denominator = 1;
            detail::continuedFractionBaseline(inputs[i], &numerator, &denominator);
            if (numerator != numerators[i] || denominator != denominators[i]) {
                if (different++ == 0) {
                    ADD_FAILURE() << std::hexfloat << inputs[i] << ": " << numerator << '/'
                                  << denominator << " against " << numerators[i] << '/'
                                  << denominators[i];
                }
            }
        }
    }
    EXPECT_EQ(different, 0);
}

// The lanes decide most steps without a division and leave those near the
// tolerance to it: doubles whose convergents fall within a few parts in 10^5
// of the tolerance, on both sides, and at tiny and huge magnitudes where the
// division always decides, against the scalar expansion.
TEST(ContinuedFractionClones, LanesDecideNearTheToleranceAsTheScalar) {
    if (!detail::hasAvx2Lanes()) {
        GTEST_SKIP() << "no AVX2 lanes on this build or processor";
    }
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> offset(-4e-5, 4e-5);
    std::vector<double> inputs;
    for (int i = 0; i < 200'000; ++i) {
        const double numerator = static_cast<double>(1 + random() % 100'000);
        const double denominator = static_cast<double>(1 + random() % 100'000);
        const double scale =
            i % 10 == 0 ? std::ldexp(1.0, static_cast<int>(random() % 2000) - 1000) : 1.0;
        inputs.push_back(scale * numerator / denominator * (1.0 + 1e-10 * (1.0 + offset(random))));
    }
    std::vector<int64_t> numerators(inputs.size());
    std::vector<uint64_t> denominators(inputs.size());
    detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                   inputs.size());
    long different = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        int64_t numerator = -1;
        uint64_t denominator = 1;
        detail::continuedFractionBaseline(inputs[i], &numerator, &denominator);
        if ((numerator != numerators[i] || denominator != denominators[i]) && different++ == 0) {
            ADD_FAILURE() << std::hexfloat << inputs[i] << ": " << numerator << '/' << denominator
                          << " against " << numerators[i] << '/' << denominators[i];
        }
    }
    EXPECT_EQ(different, 0);
}

// Values at the lanes' edges against the scalar expansion: zeros and
// infinities of both signs, NaNs of both signs (a lane reads its sign back
// from the input), the smallest and largest doubles, and the neighbours of the
// magnitudes beyond which the division alone decides the stopping test. Each
// value runs in every lane of a group, among short and long expansions, in
// blocks small enough to stay in the first groups and large enough to refill.
TEST(ContinuedFractionClones, LanesGiveTheScalarsResultsAtTheirEdges) {
    if (!detail::hasAvx2Lanes()) {
        GTEST_SKIP() << "no AVX2 lanes on this build or processor";
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double edges[] = {0.0,
                            -0.0,
                            inf,
                            -inf,
                            nan,
                            -nan,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            1e-290,
                            std::nextafter(1e-290, 0.0),
                            -1e290,
                            std::nextafter(1e290, inf),
                            3.141592653589793,
                            -0.1,
                            1.0,
                            0x1p64,
                            -0x1p63,
                            1.0 / 3.0};
    constexpr std::size_t EDGES = std::size(edges);
    long different = 0;
    for (std::size_t count = 1; count <= 3 * EDGES; ++count) {
        for (std::size_t shift = 0; shift < 4; ++shift) {
            std::vector<double> inputs(count);
            for (std::size_t i = 0; i < count; ++i) {
                inputs[i] = edges[(i + shift) % EDGES];
            }
            std::vector<int64_t> numerators(count, -3);
            std::vector<uint64_t> denominators(count, 3);
            detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                           count);
            for (std::size_t i = 0; i < count; ++i) {
                int64_t numerator = -1;
                uint64_t denominator = 1;
                detail::continuedFractionBaseline(inputs[i], &numerator, &denominator);
                if ((numerator != numerators[i] || denominator != denominators[i]) &&
                    different++ == 0) {
                    ADD_FAILURE() << std::hexfloat << inputs[i] << " in " << count << ": "
                                  << numerator << '/' << denominator << " against " << numerators[i]
                                  << '/' << denominators[i];
                }
            }
        }
    }
    EXPECT_EQ(different, 0);
}

// doubleToFraction runs one of the clones: the same results as the baseline.
TEST(ContinuedFractionClones, DoubleToFractionMatchesTheBaseline) {
    const double inputs[] = {1.2,
                             -0.5,
                             0.0,
                             -0.0,
                             0x1p63,
                             -0x1p63,
                             0x1p-63,
                             0x1p-64,
                             5e-324,
                             std::numeric_limits<double>::quiet_NaN(),
                             3.14159265358979};
    for (const double input : inputs) {
        int64_t numerator = -1;
        uint64_t denominator = 1;
        int64_t baselineNumerator = -2;
        uint64_t baselineDenominator = 2;
        doubleToFraction(input, &numerator, &denominator);
        detail::continuedFractionBaseline(input, &baselineNumerator, &baselineDenominator);
        EXPECT_EQ(numerator, baselineNumerator) << input;
        EXPECT_EQ(denominator, baselineDenominator) << input;
    }
}

} // namespace
} // namespace fraclit
