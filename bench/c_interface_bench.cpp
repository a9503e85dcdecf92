// SPDX-License-Identifier: MIT
// The C interface's cost over the C++ one: fraclit_translate_batch on the
// typical literals held as a string array (one buffer, count + 1 offsets),
// against a loop of translateNumber over views of the same bytes, both writing
// every result and status to arrays; and fraclit_translate called per text.
#include "literals.hpp"

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit::bench {
namespace {

struct StringArray {
    std::string data;
    std::vector<int64_t> offsets;
};

const StringArray& typicalArray() {
    static const StringArray array = [] {
        StringArray packed;
        packed.offsets.push_back(0);
        for (const std::string& literal : typicalLiterals()) {
            packed.data += literal;
            packed.offsets.push_back(static_cast<int64_t>(packed.data.size()));
        }
        return packed;
    }();
    return array;
}

std::size_t textCount() {
    return typicalArray().offsets.size() - 1;
}

void BM_cBatch_typical(benchmark::State& state) {
    initNumber();
    const StringArray& array = typicalArray();
    std::vector<fraclit_fraction> results(textCount());
    std::vector<uint8_t> statuses(textCount());
    for (auto _ : state) {
        benchmark::DoNotOptimize(fraclit_translate_batch(array.data.data(), array.offsets.data(),
                                                         textCount(), FRACLIT_MODE_DEFAULT, 0,
                                                         results.data(), statuses.data()));
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(textCount()));
}
BENCHMARK(BM_cBatch_typical);

// The same bytes through the C++ function, one view at a time.
void BM_cppLoop_typical(benchmark::State& state) {
    initNumber();
    const StringArray& array = typicalArray();
    std::vector<Fraction> results(textCount());
    std::vector<NumberStatus> statuses(textCount());
    for (auto _ : state) {
        for (std::size_t i = 0; i < textCount(); ++i) {
            const auto first = static_cast<std::size_t>(array.offsets[i]);
            const auto size = static_cast<std::size_t>(array.offsets[i + 1]) - first;
            results[i] =
                translateNumber(std::string_view(array.data.data() + first, size), statuses[i]);
        }
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(textCount()));
}
BENCHMARK(BM_cppLoop_typical);

// A C caller without the batch: fraclit_translate per text.
void BM_cSingle_typical(benchmark::State& state) {
    initNumber();
    const StringArray& array = typicalArray();
    std::vector<fraclit_fraction> results(textCount());
    std::vector<uint8_t> statuses(textCount());
    for (auto _ : state) {
        for (std::size_t i = 0; i < textCount(); ++i) {
            const auto first = static_cast<std::size_t>(array.offsets[i]);
            const auto size = static_cast<std::size_t>(array.offsets[i + 1]) - first;
            statuses[i] = static_cast<uint8_t>(
                fraclit_translate(array.data.data() + first, size, &results[i]));
        }
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(textCount()));
}
BENCHMARK(BM_cSingle_typical);

} // namespace
} // namespace fraclit::bench
