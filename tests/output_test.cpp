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

// Fractions of every digit count and the pieces' edges, and their plain
// values, one per line.
struct Edges {
    std::vector<Fraction> fractions;
    std::string expected;
};

Edges edgeFractions() {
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
    return {fractions, expected};
}

TEST(OutputNumbers, EveryLengthAndEdge) {
    const Edges edges = edgeFractions();
    EXPECT_EQ(plainValues(edges.fractions), edges.expected);
}

// What `write` puts into an Output of `capacity` bytes.
template <typename Write> std::string written(std::size_t capacity, Write write) {
    std::FILE* const file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    {
        Output out;
        EXPECT_TRUE(out.open(fileno(file), capacity));
        write(out);
        EXPECT_TRUE(out.flush());
    }
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

// The plain format's runs of ok lines, and a fraction alone, write what
// writePlainValue does: with either terminator, and in a buffer that fills
// many times over (at every offset, the lines being of many lengths).
TEST(OutputNumbers, RunsOfLinesAsOneByOne) {
    const Edges edges = edgeFractions();
    std::vector<Fraction> many;
    std::string expected;
    for (int copy = 0; copy < 300; ++copy) {
        many.insert(many.end(), edges.fractions.begin(), edges.fractions.end());
        expected += edges.expected;
    }
    for (const char terminator : {'\n', '\0'}) {
        std::string withTerminator = expected;
        for (char& c : withTerminator) {
            c = c == '\n' ? terminator : c;
        }
        EXPECT_EQ(written(4096,
                          [&](Output& out) {
                              writePlainLines(out, many.data(), many.size(), terminator);
                          }),
                  withTerminator);
        EXPECT_EQ(written(4096,
                          [&](Output& out) {
                              for (const Fraction& fraction : many) {
                                  writeFraction(out, fraction);
                                  out.put(terminator);
                              }
                          }),
                  withTerminator);
    }
    EXPECT_EQ(written(4096, [&](Output& out) { writePlainLines(out, many.data(), 0, '\n'); }), "");
}

// Both parts below 10^8 are written together: every pair of digit counts,
// each part's digits all different, both signs, and the edges around 10^8.
TEST(OutputNumbers, ShortPartsTogether) {
    std::vector<Fraction> fractions;
    std::string expected;
    const auto add = [&](int64_t numerator, uint64_t denominator) {
        fractions.push_back({numerator, denominator});
        expected += std::to_string(numerator) + "/" + std::to_string(denominator) + "\n";
    };
    uint64_t numerator = 1;
    for (int numeratorDigits = 1; numeratorDigits <= 9; ++numeratorDigits) {
        uint64_t denominator = 7;
        for (int denominatorDigits = 1; denominatorDigits <= 9; ++denominatorDigits) {
            add(static_cast<int64_t>(numerator), denominator);
            add(-static_cast<int64_t>(numerator), denominator);
            denominator = denominator * 10 + static_cast<uint64_t>(denominatorDigits % 10);
        }
        numerator = numerator * 10 + static_cast<uint64_t>((numeratorDigits + 3) % 10);
    }
    for (const uint64_t edge : {uint64_t{99999999}, uint64_t{100000000}, uint64_t{67108863},
                                uint64_t{67108864}, uint64_t{10000000}, uint64_t{0}}) {
        add(static_cast<int64_t>(edge), edge == 0 ? 1 : edge);
        add(-static_cast<int64_t>(edge), 99999999);
        add(99999999, edge == 0 ? 1 : edge);
    }
    EXPECT_EQ(written(4096,
                      [&](Output& out) {
                          writePlainLines(out, fractions.data(), fractions.size(), '\n');
                      }),
              expected);
}

// putFraction writes the plain value and gives its end, writing nothing past
// FRACTION_EXTENT bytes: the field lines' writer reserves no more for it.
TEST(OutputNumbers, FractionWithinItsExtent) {
    const Edges edges = edgeFractions();
    std::string expected = edges.expected;
    std::size_t line = 0;
    for (const Fraction& fraction : edges.fractions) {
        const std::size_t lineEnd = expected.find('\n', line);
        const std::string value = expected.substr(line, lineEnd - line);
        line = lineEnd + 1;
        std::string buffer(FRACTION_EXTENT + 16, '#');
        char* const end = putFraction(buffer.data() + 8, fraction);
        EXPECT_EQ(std::string(buffer.data() + 8, end), value);
        EXPECT_EQ(buffer.substr(0, 8), std::string(8, '#'));
        EXPECT_EQ(buffer.substr(8 + FRACTION_EXTENT), std::string(8, '#')) << value;
    }
}

} // namespace
} // namespace fraclit
