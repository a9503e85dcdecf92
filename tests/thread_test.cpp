// SPDX-License-Identifier: MIT
// Translations from many threads at once, from the very first call: the lazy
// compile happens once while the others wait, and after it nothing is shared
// but the compiled pattern, read without a lock. The tsan preset runs this
// under ThreadSanitizer.
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

namespace fraclit {
namespace {

struct Expected {
    const char* text;
    NumberStatus status;
    int64_t numerator;
    uint64_t denominator;
};

constexpr Expected CASES[] = {
    {"-1.25e1", NumberStatus::ok, -50, 4},
    {" .5 ", NumberStatus::ok, 1, 2},
    {"2.5e-19", NumberStatus::ok, 1, 4000000000000000000},
    {"9.99999999e12", NumberStatus::ok, 9999999990000, 1},
    {"1.2e20", NumberStatus::outOfRange, 0, 0},
    {"1 2", NumberStatus::invalid, 0, 0},
};

constexpr int THREADS = 8;
constexpr int ROUNDS = 2000;

// Starts every thread at once on its first translation; gives how many of
// their results were wrong.
int translateTogether() {
    std::latch start(THREADS);
    std::vector<int> wrong(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&start, &wrong, t] {
            start.arrive_and_wait();
            for (int round = 0; round < ROUNDS; ++round) {
                const Expected& e = CASES[static_cast<std::size_t>(round + t) % std::size(CASES)];
                NumberStatus status = NumberStatus::noMemory;
                const Fraction result = translateNumber(e.text, status);
                const bool right = status == e.status && result.numerator == e.numerator &&
                                   result.denominator == e.denominator;
                wrong[static_cast<std::size_t>(t)] += right ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    int total = 0;
    for (const int count : wrong) {
        total += count;
    }
    return total;
}

TEST(Threads, FirstTranslationsAtOnce) {
    cleanupNumber(); // no pattern: the first calls race to compile it
    EXPECT_EQ(translateTogether(), 0);
    cleanupNumber();
    EXPECT_EQ(translateTogether(), 0);
    initNumber();
    EXPECT_EQ(translateTogether(), 0);
}

} // namespace
} // namespace fraclit
