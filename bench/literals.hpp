// SPDX-License-Identifier: MIT
// The texts the benchmarks translate: a fixed, seeded mix of typical literal
// shapes, the corpora of other shapes the compared rows also run on, and texts
// that are rejected; and the per-item counter they share.
#ifndef FRACLIT_BENCH_LITERALS_HPP
#define FRACLIT_BENCH_LITERALS_HPP

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The corpora every compared row runs on, 16384 distinct literals each, in a
// fixed, seeded order (the shapes interleaved, not grouped):
// - typical: typicalLiterals() itself;
// - mixed: the typical mix with 20 % float reprs and 10 % long decimals;
// - floatReprs: what repr(float), JSON writers and DataFrame.to_csv write for
//   doubles that need all 17 significant digits, from 0.001 to 10^6, a third
//   negative;
// - integers: 1 to 12 digits, a quarter negative;
// - prices: 1 to 5 whole digits and two fraction digits, a tenth negative.
// bench/typical_literals.py makes the same shapes for the scripts.
enum class Corpus { typical, mixed, floatReprs, integers, prices };

// Every corpus, in the order of the tables' columns.
std::span<const Corpus> allCorpora();

// The name used in benchmark rows and on command lines: "typical", "mixed",
// "floatReprs", "integers", "prices".
std::string_view corpusName(Corpus corpus);
std::optional<Corpus> corpusNamed(std::string_view name);

// A benchmark row's name on `corpus`: "<row>/<corpus>".
std::string corpusRow(std::string_view row, Corpus corpus);

const std::vector<std::string>& corpusLiterals(Corpus corpus);

// Texts that fail the pattern: leading plus, upper-case E, "1.", inner spaces,
// names, hexadecimal and random junk.
const std::vector<std::string>& rejectedTexts();

} // namespace fraclit::bench

#endif
