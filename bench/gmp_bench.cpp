// SPDX-License-Identifier: MIT
// The peer of translateExact: GMP's mpq_set_str and mpq_canonicalize on the
// same literals, written as "N/D" beforehand: the typical ones, and every
// corpus as BM_corpus_gmp/<corpus> beside corpus_bench.cpp's rows.
#include "gmp_text.hpp"
#include "literals.hpp"

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <string>
#include <vector>

namespace fraclit::bench {
namespace {

void setAndCanonicalize(benchmark::State& state, const std::vector<std::string>& texts) {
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

void BM_gmp_mpqSetStrAndCanonicalize(benchmark::State& state) {
    static const std::vector<std::string> texts = rationalTexts(typicalLiterals());
    setAndCanonicalize(state, texts);
}
BENCHMARK(BM_gmp_mpqSetStrAndCanonicalize);

bool registerCorpusRows() {
    for (const Corpus corpus : allCorpora()) {
        benchmark::RegisterBenchmark(
            corpusRow("BM_corpus_gmp", corpus).c_str(), [corpus](benchmark::State& state) {
                setAndCanonicalize(state, rationalTexts(corpusLiterals(corpus)));
            });
    }
    return true;
}

[[maybe_unused]] const bool registered = registerCorpusRows();

} // namespace
} // namespace fraclit::bench
