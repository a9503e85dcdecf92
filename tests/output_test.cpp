// SPDX-License-Identifier: MIT
// fraclit-translate's number formatting: every digit count, the pieces'
// edges and both ends of the 64-bit ranges, written as the plain format does.
#include <fraclit/number.hpp>

#include "output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fraclit {
namespace {

// The plain format's value of each fraction, one per line, as written.
std::string plainValues(const std::vector<Fraction>& fractions) {
    std::FILE* const file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    {
        Output out;
        EXPECT_TRUE(out.open(fileno(file), 4096));
        for (const Fraction& fraction : fractions) {
            writePlainValue(out, fraction, NumberStatus::ok);
            out.put('\n');
        }
        EXPECT_TRUE(out.flush());
    }
    std::rewind(file);
    std::string written;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        written.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return written;
}

TEST(OutputNumbers, EveryLengthAndEdge) {
    std::vector<Fraction> fractions;
    std::string expected;
    uint64_t power = 1;
    for (int digits = 1; digits <= 20; ++digits) {
        // 10^(d-1), 10^d - 1 and a number of d digits with every digit.
        const uint64_t below = digits == 20 ? UINT64_MAX : power * 10 - 1;
        const uint64_t mixed = power + (below - power) / 7 * 3;
        for (const uint64_t denominator : {power, below, mixed}) {
            fractions.push_back({-static_cast<int64_t>(digits), denominator});
            expected += std::to_string(-digits) + "/" + std::to_string(denominator) + "\n";
        }
        if (digits < 20) {
            power *= 10;
        }
    }
    for (const int64_t numerator : {int64_t{0}, int64_t{9}, int64_t{10}, int64_t{99999999},
                                    int64_t{100000000}, INT64_MAX, INT64_MIN, -int64_t{1}}) {
        fractions.push_back({numerator, 1});
        expected += std::to_string(numerator) + "/1\n";
    }
    EXPECT_EQ(plainValues(fractions), expected);
}

} // namespace
} // namespace fraclit
