// SPDX-License-Identifier: MIT
// The texts the benchmarks translate: a fixed, seeded mix of typical literal
// shapes, and texts that are rejected; and the per-item counter they share.
#ifndef FRACLIT_BENCH_LITERALS_HPP
#define FRACLIT_BENCH_LITERALS_HPP

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fraclit::bench {

// Reports items per second and, from one thread, the time per item
// ("time_per_item", in seconds with an SI prefix: 160n is 160 ns), so the
// output reads directly as the README's table. `perIteration` is how many
// items one iteration of the benchmark's loop handles.
inline void countItems(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
    if (state.threads() == 1) {
        state.counters["time_per_item"] = benchmark::Counter(
            static_cast<double>(perIteration),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

// 16384 distinct literals: short integers, decimals with 1 to 12 fraction
// digits, exponents, signs and surrounding spaces, in a fixed order.
const std::vector<std::string>& typicalLiterals();

// `count` distinct literals of the same mix (fewer if the mix runs out), only
// those that `keep` takes, from the seeded generator.
std::vector<std::string>
distinctTypicalLiterals(std::size_t count, uint32_t seed,
                        const std::function<bool(const std::string&)>& keep);

// 16384 decimals of 18 to 26 significant digits, some negative: the mantissas
// that from_chars reads, past the fast paths.
const std::vector<std::string>& longLiterals();

// Texts that fail the pattern: leading plus, upper-case E, "1.", inner spaces,
// names, hexadecimal and random junk.
const std::vector<std::string>& rejectedTexts();

} // namespace fraclit::bench

#endif
