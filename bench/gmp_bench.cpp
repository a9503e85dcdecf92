// SPDX-License-Identifier: MIT
// The peer of translateExact: GMP's mpq_set_str and mpq_canonicalize on the
// same typical literals, written as "N/D" beforehand.
#include "gmp_text.hpp"
#include "literals.hpp"

#include <benchmark/benchmark.h>

#include <gmp.h>

namespace fraclit::bench {
namespace {

void BM_gmp_mpqSetStrAndCanonicalize(benchmark::State& state) {
    static const std::vector<std::string> texts = rationalTexts(typicalLiterals());
    mpq_t value;
    mpq_init(value);
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(mpq_set_str(value, text.c_str(), 10));
            mpq_canonicalize(value);
            benchmark::DoNotOptimize(mpq_numref(value)->_mp_d);
        }
    }
    mpq_clear(value);
    countItems(state, static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_gmp_mpqSetStrAndCanonicalize);

} // namespace
} // namespace fraclit::bench
