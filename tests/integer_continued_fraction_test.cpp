// SPDX-License-Identifier: MIT
// The certified integer continued fraction against the floating expansion it
// stands in for: every clone of doubleToFraction (and the lanes) gives what
// the floating expansion gives, on mixed doubles, on the doubles of the fuzz
// corpus and of generated literals, and each certificate at its edges.
#include <fraclit/number.hpp>

#include "generated_literals.hpp"
#include "integer_continued_fraction_doubles.hpp"
#include "kernels/continued_fraction.hpp"
#include "kernels/integer_continued_fraction.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {
namespace {

using detail::IntegerPath;
using test::Disagreements;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long DOUBLES = 1'000'000;
constexpr int LITERALS = 1'000'000;
#else
constexpr long DOUBLES = 10'000'000;
constexpr int LITERALS = 10'000'000;
#endif

TEST(IntegerContinuedFraction, EveryCloneGivesTheFloatingResultOnMixedDoubles) {
    std::mt19937_64 random(20270104);
    Disagreements disagreements;
    std::array<long, 5> paths{};
    for (long i = 0; i < DOUBLES; ++i) {
        const double input = test::mixedDouble(random, i);
        test::compareWithFloating(input, disagreements);
        int64_t numerator = 0;
        uint64_t denominator = 0;
        ++paths[static_cast<std::size_t>(
            detail::integerContinuedFraction(input, &numerator, &denominator))];
    }
    EXPECT_EQ(disagreements.count, 0) << disagreements.first;
    EXPECT_EQ(disagreements.compared, DOUBLES);
    // The mix reaches every path, and the certified one most of all.
    for (std::size_t path = 0; path < paths.size(); ++path) {
        EXPECT_GT(paths[path], 0) << "path " << path << "; certified "
                                  << paths[static_cast<std::size_t>(IntegerPath::certified)]
                                  << ", doubtful "
                                  << paths[static_cast<std::size_t>(IntegerPath::doubtful)];
    }
    EXPECT_GT(paths[static_cast<std::size_t>(IntegerPath::certified)], DOUBLES / 2);
}

// The AVX2 lanes (where the processor has them) on the same mix, in blocks.
TEST(IntegerContinuedFraction, LanesGiveTheFloatingResult) {
    std::mt19937_64 random(20270105);
    constexpr std::size_t BLOCK = 4099;
    std::vector<double> inputs(BLOCK);
    std::vector<int64_t> numerators(BLOCK);
    std::vector<uint64_t> denominators(BLOCK);
    long different = 0;
    for (long done = 0; done < DOUBLES / 4; done += static_cast<long>(BLOCK)) {
        for (std::size_t i = 0; i < BLOCK; ++i) {
            inputs[i] = test::mixedDouble(random, done + static_cast<long>(i));
        }
        const std::size_t count = BLOCK - static_cast<std::size_t>(done / 4099 % 17);
        detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                       count);
        for (std::size_t i = 0; i < count; ++i) {
            int64_t numerator = -1;
            uint64_t denominator = 1;
            detail::floatingContinuedFractionBaseline(inputs[i], &numerator, &denominator);
            if ((numerator != numerators[i] || denominator != denominators[i]) &&
                different++ == 0) {
                ADD_FAILURE() << std::hexfloat << inputs[i];
            }
        }
    }
    EXPECT_EQ(different, 0);
}

// The lanes on every count from 0 to 99, so that each group of four goes
// idle, partly filled or refilled at every point: short expansions (small
// fractions) beside long ones (many terms, or denominators past 2^64), in
// turns and in runs, against the floating expansion.
TEST(IntegerContinuedFraction, LanesOnEveryCountAndMixOfLengths) {
    std::mt19937_64 random(20270111);
    long different = 0;
    for (std::size_t count = 0; count < 100; ++count) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<double> inputs(count);
            for (std::size_t i = 0; i < count; ++i) {
                const bool isLong = pattern == 0   ? i % 2 == 0
                                    : pattern == 1 ? i < count / 2
                                    : pattern == 2 ? i % 17 == 3
                                                   : (random() & 1) != 0;
                const uint64_t bits = random();
                inputs[i] =
                    isLong ? ((bits & 1) != 0 ? std::ldexp(static_cast<double>(bits >> 11), -53)
                                              : 0x1.9e3779b97f4a8p0 + static_cast<double>(bits % 7))
                           : static_cast<double>(1 + bits % 9) /
                                 static_cast<double>(1 + (bits >> 8) % 9);
            }
            std::vector<int64_t> numerators(count, -1);
            std::vector<uint64_t> denominators(count, 1);
            detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                           count);
            for (std::size_t i = 0; i < count; ++i) {
                int64_t numerator = -2;
                uint64_t denominator = 2;
                detail::floatingContinuedFractionBaseline(inputs[i], &numerator, &denominator);
                if ((numerator != numerators[i] || denominator != denominators[i]) &&
                    different++ == 0) {
                    ADD_FAILURE() << "count " << count << " pattern " << pattern << " input " << i
                                  << ": " << std::hexfloat << inputs[i];
                }
            }
        }
    }
    EXPECT_EQ(different, 0);
}

// Each path gives what the floating expansion gives where it sets a result,
// and leaves the result alone where it doesn't.
TEST(IntegerContinuedFraction, EachPathAgreesOrLeavesTheResultAlone) {
    std::mt19937_64 random(20270106);
    long wrong = 0;
    for (long i = 0; i < DOUBLES / 10; ++i) {
        const double input = test::mixedDouble(random, i);
        int64_t numerator = -7;
        uint64_t denominator = 7;
        const IntegerPath path = detail::integerContinuedFraction(input, &numerator, &denominator);
        int64_t floatingNumerator = 0;
        uint64_t floatingDenominator = 0;
        detail::floatingContinuedFractionBaseline(input, &floatingNumerator, &floatingDenominator);
        const bool settled = path != IntegerPath::declined && path != IntegerPath::doubtful;
        const bool right =
            settled ? numerator == floatingNumerator && denominator == floatingDenominator
                    : numerator == -7 && denominator == 7;
        if (!right && wrong++ == 0) {
            ADD_FAILURE() << std::hexfloat << input << " path " << static_cast<int>(path);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The doubles that translations expand: each admitted literal's mantissa (as
// mantissaValue gives it, where it needs the expansion) and the whole
// literal's double (the fallback's), of every text of `texts`.
void compareLiteralDoubles(const std::vector<std::string>& texts, Disagreements& disagreements) {
    for (const std::string& text : texts) {
        detail::Literal literal{};
        if (detail::admitLiteral(std::string_view(text), literal) != NumberStatus::ok ||
            literal.ratio) {
            continue;
        }
        Fraction convergent{};
        double value = 0.0;
        if (detail::mantissaValue(literal, convergent, value) == NumberStatus::ok &&
            convergent.denominator == 0) {
            test::compareWithFloating(value, disagreements);
        }
        detail::CanonicalText canonical{};
        detail::writeCanonical(literal, true, canonical);
        double whole = 0.0;
        const auto read =
            std::from_chars(canonical.bytes, canonical.bytes + canonical.length, whole);
        if (read.ec == std::errc{}) {
            test::compareWithFloating(whole, disagreements);
        }
    }
}

TEST(IntegerContinuedFraction, EveryCloneGivesTheFloatingResultOnTheFuzzCorpus) {
    initNumber();
    const std::vector<std::string> corpus = fuzzCorpus();
    ASSERT_GT(corpus.size(), 50u);
    Disagreements disagreements;
    compareLiteralDoubles(corpus, disagreements);
    EXPECT_EQ(disagreements.count, 0) << disagreements.first;
    EXPECT_GT(disagreements.compared, 20);
}

TEST(IntegerContinuedFraction, EveryCloneGivesTheFloatingResultOnGeneratedLiterals) {
    initNumber();
    Disagreements disagreements;
    constexpr int CHUNK = 100'000;
    for (int done = 0; done < LITERALS; done += CHUNK) {
        compareLiteralDoubles(generatedCorpus(static_cast<uint64_t>(20270107 + done), CHUNK),
                              disagreements);
    }
    EXPECT_EQ(disagreements.count, 0) << disagreements.first;
    EXPECT_GT(disagreements.compared, LITERALS / 4);
}

// Doubles within a few parts in 10^5 of the tolerance from a fraction, and
// near-rationals: within a few ulps of p/q, where the last term is in doubt.
TEST(IntegerContinuedFraction, NearTheToleranceAndNearRationals) {
    std::mt19937_64 random(20270108);
    std::uniform_real_distribution<double> offset(-4e-5, 4e-5);
    Disagreements disagreements;
    for (int i = 0; i < 1'000'000; ++i) {
        const double p = static_cast<double>(1 + random() % 1'000'000);
        const double q = static_cast<double>(1 + random() % 1'000'000);
        if (i % 2 == 0) {
            test::compareWithFloating(p / q * (1.0 + 1e-10 * (1.0 + offset(random))),
                                      disagreements);
        } else {
            double value = p / q;
            for (uint64_t step = random() % 8; step > 0; --step) {
                value = (step & 1) != 0 ? std::nextafter(value, 0.0) : std::nextafter(value, 1e300);
            }
            test::compareWithFloating(value, disagreements);
        }
    }
    EXPECT_EQ(disagreements.count, 0) << disagreements.first;
}

// Each certificate holds at equality and fails one below it.
struct Edge {
    uint64_t rj, rNext;
};

TEST(IntegerContinuedFraction, CertificatesAtTheirEdges) {
    const Edge edges[] = {{2, 1},
                          {3, 1},
                          {3, 2},
                          {1000, 1},
                          {1000, 999},
                          {1000, 500},
                          {1000, 501},
                          {uint64_t{1} << 62, 1},
                          {(uint64_t{1} << 63) - 1, (uint64_t{1} << 62) - 1},
                          {(uint64_t{1} << 63) + 5, uint64_t{1} << 62},
                          {~uint64_t{0}, (~uint64_t{0} >> 1) + 1}};
    using detail::WideRemainder;
    for (const Edge& edge : edges) {
        const WideRemainder nearer =
            static_cast<WideRemainder>(std::min(edge.rNext, edge.rj - edge.rNext)) * edge.rj;
        EXPECT_TRUE(detail::certifiesTerm(nearer, edge.rj, edge.rNext)) << edge.rj;
        EXPECT_FALSE(detail::certifiesTerm(nearer + 1, edge.rj, edge.rNext)) << edge.rj;
        const WideRemainder below = static_cast<WideRemainder>(edge.rj - edge.rNext) * edge.rj;
        EXPECT_TRUE(detail::boundsTermBelow(below, edge.rj, edge.rNext)) << edge.rj;
        EXPECT_FALSE(detail::boundsTermBelow(below + 1, edge.rj, edge.rNext)) << edge.rj;
        if (edge.rNext > edge.rj - edge.rNext) {
            const WideRemainder above =
                static_cast<WideRemainder>(edge.rNext - (edge.rj - edge.rNext)) * edge.rj;
            EXPECT_TRUE(detail::boundsTermAbove(above, edge.rj, edge.rNext)) << edge.rj;
            EXPECT_FALSE(detail::boundsTermAbove(above + 1, edge.rj, edge.rNext)) << edge.rj;
        }
    }
    // The threshold is ceil(R_0 R_1 / 2^49): exact at a multiple, up by one
    // just past it, at both ends of the range.
    EXPECT_EQ(detail::certificateThreshold(uint64_t{1} << 49, 1), 1u);
    EXPECT_EQ(detail::certificateThreshold(uint64_t{1} << 49, 3), 3u);
    EXPECT_EQ(detail::certificateThreshold(uint64_t{1} << 48, 3), 2u);
    EXPECT_EQ(detail::certificateThreshold(2, 1), 1u);
    EXPECT_EQ(detail::certificateThreshold(uint64_t{1} << 63, (uint64_t{1} << 63) - 1),
              (static_cast<WideRemainder>((uint64_t{1} << 63) - 1) << 14));
}

// The floor certificate: 2 M^2 reaches the threshold (so it certifies only
// what the exact certificate does) and gives little away (2 (M - 3)^2 is
// below it), for R_1 and s at the ends of their range; and it holds exactly
// where both R_{j+1} and R_j - R_{j+1} reach the floor.
struct FloorCase {
    uint64_t r1;
    int64_t shift;
};

TEST(IntegerContinuedFraction, CertificateFloorAtItsEdges) {
    using detail::WideRemainder;
    const uint64_t top = (uint64_t{1} << 53) - 1;
    const FloorCase cases[] = {{1, 1},
                               {1, 2},
                               {3, 2},
                               {1, 49},
                               {1, 50},
                               {(uint64_t{1} << 49) - 1, 50},
                               {(uint64_t{1} << 52) + 1, 53},
                               {top, 53},
                               {top, 60},
                               {top, 62},
                               {top, 63},
                               {1, 63},
                               {(uint64_t{1} << 52) | 12345, 63},
                               {0x1234567, 40}};
    std::mt19937_64 random(20270113);
    std::vector<FloorCase> all(std::begin(cases), std::end(cases));
    for (int i = 0; i < 100'000; ++i) {
        const auto shift = static_cast<int64_t>(1 + random() % 63);
        const uint64_t limit = shift >= 53 ? top : (uint64_t{1} << shift) - 1;
        all.push_back({1 + random() % limit, shift});
    }
    for (const FloorCase& c : all) {
        const uint64_t floor = detail::certificateFloor(c.r1, c.shift);
        const WideRemainder threshold = detail::certificateThreshold(uint64_t{1} << c.shift, c.r1);
        const WideRemainder twice = 2 * static_cast<WideRemainder>(floor) * floor;
        ASSERT_GE(twice, threshold) << c.r1 << " 2^" << c.shift;
        if (floor < 3) {
            continue;
        }
        const WideRemainder less = 2 * static_cast<WideRemainder>(floor - 3) * (floor - 3);
        ASSERT_LT(less, threshold) << c.r1 << " 2^" << c.shift;
    }
    const uint64_t floor = 1000;
    EXPECT_TRUE(detail::certifiesTermQuickly(floor, 2000, 1000));
    EXPECT_FALSE(detail::certifiesTermQuickly(floor, 1999, 1000));
    EXPECT_FALSE(detail::certifiesTermQuickly(floor, 2000, 999));
    EXPECT_FALSE(detail::certifiesTermQuickly(floor, 2000, 1001));
    EXPECT_TRUE(detail::certifiesTermQuickly(floor, uint64_t{1} << 63, 1000));
    EXPECT_FALSE(detail::certifiesTermQuickly(floor, uint64_t{1} << 63, 999));
    EXPECT_TRUE(detail::certifiesTermQuickly(floor, uint64_t{1} << 63, (uint64_t{1} << 63) - 1000));
    EXPECT_FALSE(detail::certifiesTermQuickly(floor, uint64_t{1} << 63, (uint64_t{1} << 63) - 999));
}

// The certificate's own edges on real inputs: every double m / 2^s at the
// ends of the range the integer expansion takes (s = 1 and s = 63, odd
// mantissas near 2^52 and small ones), and the declined ones just outside it.
TEST(IntegerContinuedFraction, TheEndsOfItsRange) {
    Disagreements disagreements;
    std::mt19937_64 random(20270109);
    for (int shift : {1, 2, 52, 53, 62, 63, 64, 65}) {
        for (int i = 0; i < 20'000; ++i) {
            const uint64_t mantissa =
                (i % 2 == 0 ? (uint64_t{1} << 52) | random() % (uint64_t{1} << 52)
                            : random() % 4096) |
                1;
            test::compareWithFloating(std::ldexp(static_cast<double>(mantissa), -shift),
                                      disagreements);
            test::compareWithFloating(-std::ldexp(static_cast<double>(mantissa), -shift),
                                      disagreements);
        }
    }
    const double specials[] = {0.0,
                               -0.0,
                               1.0,
                               0x1p52 + 1,
                               0x1p63,
                               0x1p-1074,
                               0x1p-1022,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::max(),
                               0x1.fffffffffffffp-1,
                               0x1.0000000000001p0};
    for (const double input : specials) {
        test::compareWithFloating(input, disagreements);
    }
    EXPECT_EQ(disagreements.count, 0) << disagreements.first;
}

} // namespace
} // namespace fraclit
