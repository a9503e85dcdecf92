// SPDX-License-Identifier: MIT
// The pattern engine against the C library's regexec, on the literal pattern:
// the typical literals, and texts of a million bytes.
#include "literals.hpp"

#include "methods/number_internal.hpp"
#include "pattern/pattern.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <regex.h>

namespace fraclit::bench {
namespace {

// The pattern compiles on the first call and is kept in a function-local static, so later calls
// pay only for the initialisation check.
const Pattern& engine() {
    static const Pattern compiled = [] {
        Pattern pattern{};
        if (compilePattern(&pattern, detail::LITERAL_PATTERN) != 0) {
            std::abort();
        }
        return pattern;
    }();
    return compiled;
}

const regex_t& oracle() {
    static const regex_t compiled = [] {
        regex_t pattern;
        // REG_EXTENDED makes regcomp read the pattern in extended syntax; in basic syntax,
        // parentheses and braces would stand for themselves.
        if (regcomp(&pattern, detail::LITERAL_PATTERN, REG_EXTENDED) != 0) {
            std::abort();
        }
        return pattern;
    }();
    return compiled;
}

// A million bytes that the pattern admits: the automaton walks every one.
const std::vector<std::string>& longTexts() {
    // The single text is 3 + 1,000,000 + 3 = 1,000,006 bytes, so one iteration counts as one item.
    static const std::vector<std::string> texts = {"-0." + std::string(1'000'000, '7') + "e-5"};
    return texts;
}

// The bytes of one pass are summed before the timed loop, then multiplied by the iterations for
// the byte rate. DoNotOptimize keeps the compiler from dropping a match whose result is unused.
template <typename Match>
void matchEach(benchmark::State& state, const std::vector<std::string>& texts, Match match) {
    int64_t bytes = 0;
    for (const std::string& text : texts) {
        bytes += static_cast<int64_t>(text.size());
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(match(text));
        }
    }
    countItems(state, static_cast<int64_t>(texts.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

bool byEngine(const std::string& text) {
    return matchPattern(&engine(), text.data(), text.data() + text.size());
}

// regexec reads up to the terminating NUL, hence c_str(), where byEngine passes both ends. With no
// match slots it reports only the outcome: 0 is a match, and errors count as no match.
bool byRegexec(const std::string& text) {
    return regexec(&oracle(), text.c_str(), 0, nullptr, 0) == 0;
}

void BM_matchPattern_typical(benchmark::State& state) {
    matchEach(state, typicalLiterals(), byEngine);
}
BENCHMARK(BM_matchPattern_typical);

void BM_regexec_typical(benchmark::State& state) {
    matchEach(state, typicalLiterals(), byRegexec);
}
BENCHMARK(BM_regexec_typical);

void BM_matchPattern_megabyte(benchmark::State& state) {
    matchEach(state, longTexts(), byEngine);
}
BENCHMARK(BM_matchPattern_megabyte);

void BM_regexec_megabyte(benchmark::State& state) {
    matchEach(state, longTexts(), byRegexec);
}
BENCHMARK(BM_regexec_megabyte);

} // namespace
} // namespace fraclit::bench
