// SPDX-License-Identifier: MIT
// The certified integer continued fraction against the floating expansion on
// COUNT doubles of the test suite's mix (integer_continued_fraction_doubles.hpp):
// every scalar way of doubleToFraction, and the lanes, must give what the
// floating expansion's baseline clone gives. The test build checks a sample;
// the bench workflow checks 10^8.
//
// Usage: integer_continued_fraction_check COUNT [THREADS]. Runs on THREADS
// threads (as many as the machine has by default), on chunks of a seed each. Exits 0 when every
// double agrees.
#include <fraclit/number.hpp>

#include "integer_continued_fraction_doubles.hpp"
#include "kernels/continued_fraction.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long CHUNK = 1 << 16;

struct Tally {
    std::atomic<long> compared{0};
    std::atomic<long> wrong{0};
    std::mutex firstLock;
    std::string first;
};

void note(Tally& tally, long wrong, const std::string& first) {
    if (wrong == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(tally.firstLock);
    if (tally.first.empty()) {
        tally.first = first;
    }
    tally.wrong += wrong;
}

// One chunk: the scalar ways double by double, then the lanes on the whole.
void checkChunk(long chunk, long count, Tally& tally) {
    std::mt19937_64 random(20270110 + static_cast<uint64_t>(chunk));
    std::vector<double> inputs(static_cast<std::size_t>(count));
    fraclit::test::Disagreements disagreements;
    for (long i = 0; i < count; ++i) {
        inputs[static_cast<std::size_t>(i)] = fraclit::test::mixedDouble(random, i);
        fraclit::test::compareWithFloating(inputs[static_cast<std::size_t>(i)], disagreements);
    }
    std::vector<int64_t> numerators(inputs.size());
    std::vector<uint64_t> denominators(inputs.size());
    fraclit::detail::continuedFractionLanes(inputs.data(), numerators.data(), denominators.data(),
                                            inputs.size());
    long laneWrong = 0;
    std::string laneFirst;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        int64_t numerator = 0;
        uint64_t denominator = 0;
        fraclit::detail::floatingContinuedFractionBaseline(inputs[i], &numerator, &denominator);
        if (numerator != numerators[i] || denominator != denominators[i]) {
            if (laneWrong++ == 0) {
                char text[64];
                std::snprintf(text, sizeof text, "%a (lanes)", inputs[i]);
                laneFirst = text;
            }
        }
    }
    tally.compared += count;
    note(tally, disagreements.count, disagreements.first);
    note(tally, laneWrong, laneFirst);
}

} // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: integer_continued_fraction_check COUNT\n");
        return 2;
    }
    const long chunks = (count + CHUNK - 1) / CHUNK;
    std::atomic<long> next{0};
    Tally tally;
    const long asked = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    const unsigned threads = asked > 0 ? static_cast<unsigned>(std::min(asked, 256L))
                                       : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (long chunk = next++; chunk < chunks; chunk = next++) {
                checkChunk(chunk, std::min(CHUNK, count - chunk * CHUNK), tally);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::printf("%ld doubles compared on %u threads, each by %s and the lanes%s: %ld wrong%s%s\n",
                tally.compared.load(), threads, "4 scalar ways",
                fraclit::detail::hasAvx2Lanes() ? " (AVX2)" : " (one by one)", tally.wrong.load(),
                tally.first.empty() ? "" : ", the first ", tally.first.c_str());
    return tally.wrong == 0 && tally.compared == count ? 0 : 1;
}
