// SPDX-License-Identifier: MIT
// The compared rows on every corpus of literals.hpp: translateNumber, the
// batch call (and the batch with reduce) and translateExact, and the floor they are compared with
// (floor.hpp). Each row is named BM_corpus_<row>/<corpus>, so that one run
// with random interleaving (bench/run_all.sh) puts both sides of every ratio
// side by side; GMP's row, the peer of translateExact, is in gmp_bench.cpp.
#include "floor.hpp"
#include "literals.hpp"

#include <fraclit/number.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace fraclit::bench {
namespace {

std::vector<std::string_view> viewsOf(Corpus corpus) {
    const std::vector<std::string>& texts = corpusLiterals(corpus);
    return {texts.begin(), texts.end()};
}

void translateEach(benchmark::State& state, Corpus corpus) {
    initNumber();
    const std::vector<std::string_view> views = viewsOf(corpus);
    for (auto _ : state) {
        for (const std::string_view text : views) {
            NumberStatus status{};
            benchmark::DoNotOptimize(translateNumber(text, status));
        }
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

void translateBatch(benchmark::State& state, Corpus corpus) {
    initNumber();
    const std::vector<std::string_view> views = viewsOf(corpus);
    std::vector<Fraction> results(views.size());
    std::vector<NumberStatus> statuses(views.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            translateNumbers(views.data(), views.size(), results.data(), statuses.data()));
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

// The batch under options asking for lowest terms, as Python and the other
// surfaces call it.
void translateReduced(benchmark::State& state, Corpus corpus) {
    initNumber();
    const std::vector<std::string_view> views = viewsOf(corpus);
    std::vector<Fraction> results(views.size());
    std::vector<NumberStatus> statuses(views.size());
    TranslateOptions options;
    options.reduce = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            translate(views.data(), views.size(), options, results.data(), statuses.data()));
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

void exactEach(benchmark::State& state, Corpus corpus) {
    initNumber();
    const std::vector<std::string_view> views = viewsOf(corpus);
    for (auto _ : state) {
        for (const std::string_view text : views) {
            NumberStatus status{};
            benchmark::DoNotOptimize(translateExact(text, status));
        }
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

void floorEach(benchmark::State& state, Corpus corpus) {
    initNumber();
    const std::vector<std::string> mantissas = floorMantissas(corpusLiterals(corpus));
    // Every row takes the same literals: none of a corpus may be rejected.
    if (mantissas.size() != corpusLiterals(corpus).size()) {
        state.SkipWithError("the corpus holds a rejected literal");
        return;
    }
    for (auto _ : state) {
        for (const std::string& mantissa : mantissas) {
            uint64_t denominator = 0;
            benchmark::DoNotOptimize(floorOfMantissa(mantissa, denominator));
            benchmark::DoNotOptimize(denominator);
        }
    }
    countItems(state, static_cast<int64_t>(mantissas.size()));
}

bool registerRows() {
    for (const Corpus corpus : allCorpora()) {
        benchmark::RegisterBenchmark(corpusRow("BM_corpus_translateNumber", corpus).c_str(),
                                     translateEach, corpus);
        benchmark::RegisterBenchmark(corpusRow("BM_corpus_translateNumbers", corpus).c_str(),
                                     translateBatch, corpus);
        benchmark::RegisterBenchmark(corpusRow("BM_corpus_translateReduced", corpus).c_str(),
                                     translateReduced, corpus);
        benchmark::RegisterBenchmark(corpusRow("BM_corpus_translateExact", corpus).c_str(),
                                     exactEach, corpus);
        benchmark::RegisterBenchmark(corpusRow("BM_corpus_floor", corpus).c_str(), floorEach,
                                     corpus);
    }
    return true;
}

[[maybe_unused]] const bool registered = registerRows();

} // namespace
} // namespace fraclit::bench
