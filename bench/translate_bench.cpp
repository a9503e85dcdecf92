// SPDX-License-Identifier: MIT
// What translateNumber costs, on fresh data (16384 distinct literals a pass,
// see literals.hpp), against the unavoidable floor: reading the same
// mantissas as doubles and expanding them. Also each path of the mantissa,
// each clone of the continued fraction, the batch call and the stages.
#include "literals.hpp"

#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit::bench {
namespace {

detail::Literal admitted(const std::string& text) {
    detail::Literal literal{};
    if (detail::admitLiteral(std::string_view(text), literal) != NumberStatus::ok) {
        std::abort();
    }
    return literal;
}

// The intermediate results of every stage, computed once, so each stage can
// be measured on its own input.
struct Stages {
    std::vector<detail::Literal> literals; // into typicalLiterals()
    std::vector<std::string> mantissas;    // the mantissas alone, sign included
    std::vector<double> values;            // the mantissas read as doubles
    std::vector<std::string> longMantissas;
};

struct ScalingInput {
    Fraction convergent;
    int64_t exponent;
};

std::vector<std::string> mantissasOf(const std::vector<std::string>& texts) {
    std::vector<std::string> mantissas;
    for (const std::string& text : texts) {
        const detail::Literal literal = admitted(text);
        mantissas.emplace_back(literal.first, literal.mantissaLast);
    }
    return mantissas;
}

const Stages& stages() {
    static const Stages result = [] {
        initNumber();
        Stages s;
        s.mantissas = mantissasOf(typicalLiterals());
        s.longMantissas = mantissasOf(longLiterals());
        for (const std::string& text : typicalLiterals()) {
            s.literals.push_back(admitted(text));
        }
        for (const std::string& mantissa : s.mantissas) {
            double value = 0.0;
            std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), value);
            s.values.push_back(value);
        }
        return s;
    }();
    return result;
}

const std::vector<ScalingInput>& scalings() {
    static const std::vector<ScalingInput> inputs = [] {
        std::vector<ScalingInput> result;
        for (const detail::Literal& literal : stages().literals) {
            Fraction convergent{};
            detail::mantissaConvergent(literal, convergent);
            result.push_back({convergent, literal.exponent});
        }
        return result;
    }();
    return inputs;
}

// Typical literals whose mantissa takes `path`.
std::vector<std::string> onPath(detail::MantissaPath path, uint32_t seed) {
    initNumber();
    return distinctTypicalLiterals(8192, seed, [path](const std::string& text) {
        return detail::mantissaPath(admitted(text)) == path;
    });
}

// Times `body` once per item, every round over all of them.
template <typename Items, typename Body>
void overEach(benchmark::State& state, const Items& items, Body body) {
    for (auto _ : state) {
        for (const auto& item : items) {
            body(item);
        }
    }
    countItems(state, static_cast<int64_t>(items.size()));
}

void translateTexts(benchmark::State& state, const std::vector<std::string>& texts) {
    initNumber();
    overEach(state, texts, [](const std::string& text) {
        NumberStatus status{};
        benchmark::DoNotOptimize(translateNumber(std::string_view(text), status));
    });
}

// From one thread and from eight: translations share only the compiled
// pattern, which they read without a lock, so throughput should scale as the
// floor's does. Real time, so that items per second is the throughput.
void BM_translateNumber_typical(benchmark::State& state) {
    translateTexts(state, typicalLiterals());
}
BENCHMARK(BM_translateNumber_typical)->Threads(1)->Threads(8)->UseRealTime();

void BM_translateNumber_rejected(benchmark::State& state) {
    translateTexts(state, rejectedTexts());
}
BENCHMARK(BM_translateNumber_rejected);

// One row per path of the mantissa: integers (no continued fraction), the
// quotient of two exact doubles, and from_chars (long mantissas).
void BM_translateNumber_integerPath(benchmark::State& state) {
    static const std::vector<std::string> texts = onPath(detail::MantissaPath::integer, 1);
    translateTexts(state, texts);
}
BENCHMARK(BM_translateNumber_integerPath);

void BM_translateNumber_quotientPath(benchmark::State& state) {
    static const std::vector<std::string> texts = onPath(detail::MantissaPath::quotient, 2);
    translateTexts(state, texts);
}
BENCHMARK(BM_translateNumber_quotientPath);

void BM_translateNumber_fromCharsPath(benchmark::State& state) {
    translateTexts(state, longLiterals());
}
BENCHMARK(BM_translateNumber_fromCharsPath);

// A batch call over the typical mix, per literal.
template <std::size_t (*Batch)(const std::string_view*, std::size_t, Fraction*,
                               NumberStatus*) noexcept>
void batchOf(benchmark::State& state) {
    initNumber();
    std::vector<std::string_view> views(typicalLiterals().begin(), typicalLiterals().end());
    std::vector<Fraction> results(views.size());
    std::vector<NumberStatus> statuses(views.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Batch(views.data(), views.size(), results.data(), statuses.data()));
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

// The batch call, per literal (its AVX2 lanes where the processor has them).
void BM_translateNumbers_typical(benchmark::State& state) {
    batchOf<translateNumbers>(state);
}
BENCHMARK(BM_translateNumbers_typical);

// The exact value, on the same texts.
void BM_translateExact_typical(benchmark::State& state) {
    initNumber();
    overEach(state, typicalLiterals(), [](const std::string& text) {
        NumberStatus status{};
        benchmark::DoNotOptimize(translateExact(std::string_view(text), status));
    });
}
BENCHMARK(BM_translateExact_typical);

// The closest fraction with a denominator of at most 10^6, on the same texts.
void BM_approximateNumber_typical(benchmark::State& state) {
    initNumber();
    overEach(state, typicalLiterals(), [](const std::string& text) {
        NumberStatus status{};
        benchmark::DoNotOptimize(approximateNumber(std::string_view(text), 1000000, status));
    });
}
BENCHMARK(BM_approximateNumber_typical);

// The options call on the same texts, each method under each syntax: beside
// the per-method calls above (the options' cost), and the python syntax
// beside the strict one (the other front end's cost).
void translateWithOptions(benchmark::State& state, Method method, Syntax syntax) {
    initNumber();
    TranslateOptions options;
    options.method = method;
    options.maxDenominator = method == Method::bounded ? 1000000 : 0;
    options.syntax = syntax;
    overEach(state, typicalLiterals(), [&options](const std::string& text) {
        benchmark::DoNotOptimize(translate(std::string_view(text), options));
    });
}

void BM_translate_continuedFraction_strict(benchmark::State& state) {
    translateWithOptions(state, Method::continuedFraction, Syntax::strict);
}
BENCHMARK(BM_translate_continuedFraction_strict);
void BM_translate_continuedFraction_python(benchmark::State& state) {
    translateWithOptions(state, Method::continuedFraction, Syntax::python);
}
BENCHMARK(BM_translate_continuedFraction_python);
void BM_translate_exact_strict(benchmark::State& state) {
    translateWithOptions(state, Method::exact, Syntax::strict);
}
BENCHMARK(BM_translate_exact_strict);
void BM_translate_exact_python(benchmark::State& state) {
    translateWithOptions(state, Method::exact, Syntax::python);
}
BENCHMARK(BM_translate_exact_python);
void BM_translate_bounded_strict(benchmark::State& state) {
    translateWithOptions(state, Method::bounded, Syntax::strict);
}
BENCHMARK(BM_translate_bounded_strict);
void BM_translate_bounded_python(benchmark::State& state) {
    translateWithOptions(state, Method::bounded, Syntax::python);
}
BENCHMARK(BM_translate_bounded_python);

// The options' batch call, beside translateNumbers above.
void batchWithOptions(benchmark::State& state, Syntax syntax) {
    initNumber();
    TranslateOptions options;
    options.syntax = syntax;
    std::vector<std::string_view> views(typicalLiterals().begin(), typicalLiterals().end());
    std::vector<Fraction> results(views.size());
    std::vector<NumberStatus> statuses(views.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            translate(views.data(), views.size(), options, results.data(), statuses.data()));
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(views.size()));
}

void BM_translateBatch_strict(benchmark::State& state) {
    batchWithOptions(state, Syntax::strict);
}
BENCHMARK(BM_translateBatch_strict);
void BM_translateBatch_python(benchmark::State& state) {
    batchWithOptions(state, Syntax::python);
}
BENCHMARK(BM_translateBatch_python);

// The grid and both bounds through translate, beside BM_translate_bounded_strict
// above, on the same texts.
void overEachTranslated(benchmark::State& state, const TranslateOptions& options) {
    initNumber();
    overEach(state, typicalLiterals(), [&options](const std::string& text) {
        benchmark::DoNotOptimize(translate(std::string_view(text), options));
    });
}

TranslateOptions gridOptions(uint64_t denominator) {
    TranslateOptions options;
    options.method = Method::grid;
    options.denominator = denominator;
    return options;
}

TranslateOptions boundedOptions(uint64_t maxDenominator, uint64_t maxNumerator, Fit fit) {
    TranslateOptions options;
    options.method = Method::bounded;
    options.maxDenominator = maxDenominator;
    options.maxNumerator = maxNumerator;
    options.fit = fit;
    return options;
}

void BM_translate_grid16_typical(benchmark::State& state) {
    overEachTranslated(state, gridOptions(16));
}
BENCHMARK(BM_translate_grid16_typical);

// A denominator whose products with the digits need 128 bits.
void BM_translate_grid2to63_typical(benchmark::State& state) {
    overEachTranslated(state, gridOptions(uint64_t{1} << 63));
}
BENCHMARK(BM_translate_grid2to63_typical);

void BM_translate_bothBounds_typical(benchmark::State& state) {
    overEachTranslated(state, boundedOptions(1000000, 1000000, Fit::none));
}
BENCHMARK(BM_translate_bothBounds_typical);

void BM_translate_fitInt32_typical(benchmark::State& state) {
    overEachTranslated(state, boundedOptions(0, 0, Fit::int32));
}
BENCHMARK(BM_translate_fitInt32_typical);

// What any translation must do: read the mantissa as a double and expand it
// as a continued fraction (doubleToFraction, on its best clone here).
void floorOf(benchmark::State& state, const std::vector<std::string>& mantissas) {
    overEach(state, mantissas, [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        int64_t numerator = 0;
        uint64_t denominator = 0;
        doubleToFraction(value, &numerator, &denominator);
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    });
}

void BM_floor_fromCharsAndContinuedFraction(benchmark::State& state) {
    floorOf(state, stages().mantissas);
}
BENCHMARK(BM_floor_fromCharsAndContinuedFraction)->Threads(1)->Threads(8)->UseRealTime();

void BM_floor_long(benchmark::State& state) {
    floorOf(state, stages().longMantissas);
}
BENCHMARK(BM_floor_long);

// Reading each mantissa as a double, nothing more.
void BM_floor_fromChars(benchmark::State& state) {
    overEach(state, stages().mantissas, [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_floor_fromChars);

// The continued fraction alone, per clone, on the typical mantissas' doubles.
template <void (*Expand)(double, int64_t*, uint64_t*) noexcept>
void continuedFraction(benchmark::State& state) {
    overEach(state, stages().values, [](double value) {
        int64_t numerator = 0;
        uint64_t denominator = 0;
        Expand(value, &numerator, &denominator);
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    });
}

void BM_continuedFraction_baseline(benchmark::State& state) {
    continuedFraction<detail::continuedFractionBaseline>(state);
}
BENCHMARK(BM_continuedFraction_baseline);

void BM_continuedFraction_sse41(benchmark::State& state) {
    if (!detail::hasSse41Clone()) {
        state.SkipWithError("no SSE4.1 clone");
        return;
    }
    continuedFraction<detail::continuedFractionSse41>(state);
}
BENCHMARK(BM_continuedFraction_sse41);

void BM_continuedFraction_doubleToFraction(benchmark::State& state) {
    continuedFraction<doubleToFraction>(state);
}
BENCHMARK(BM_continuedFraction_doubleToFraction);

// Four continued fractions at a time in AVX2 lanes, per value.
void BM_continuedFraction_avx2Lanes(benchmark::State& state) {
    if (!detail::hasAvx2Lanes()) {
        state.SkipWithError("no AVX2 lanes");
        return;
    }
    const std::vector<double>& values = stages().values;
    std::vector<int64_t> numerators(values.size());
    std::vector<uint64_t> denominators(values.size());
    for (auto _ : state) {
        detail::continuedFractionLanes(values.data(), numerators.data(), denominators.data(),
                                       values.size());
        benchmark::ClobberMemory();
    }
    countItems(state, static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_continuedFraction_avx2Lanes);

// The batch call's two ways, per literal: the plain loop and the lanes.
void BM_translateNumbers_oneByOne(benchmark::State& state) {
    batchOf<detail::translateNumbersOneByOne>(state);
}
BENCHMARK(BM_translateNumbers_oneByOne);

void BM_translateNumbers_avx2Lanes(benchmark::State& state) {
    if (!detail::hasAvx2Lanes()) {
        state.SkipWithError("no AVX2 lanes");
        return;
    }
    batchOf<detail::translateNumbersInLanes>(state);
}
BENCHMARK(BM_translateNumbers_avx2Lanes);

// The stages of a translation, each on the previous one's output.
void BM_stage1_frontEnd(benchmark::State& state) {
    initNumber();
    overEach(state, typicalLiterals(), [](const std::string& text) {
        detail::Literal literal; // filled by the front end
        benchmark::DoNotOptimize(detail::admitLiteral(std::string_view(text), literal));
        benchmark::DoNotOptimize(literal);
    });
}
BENCHMARK(BM_stage1_frontEnd);

void BM_stage2_mantissa(benchmark::State& state) {
    overEach(state, stages().literals, [](const detail::Literal& literal) {
        Fraction convergent{};
        benchmark::DoNotOptimize(detail::mantissaConvergent(literal, convergent));
        benchmark::DoNotOptimize(convergent);
    });
}
BENCHMARK(BM_stage2_mantissa);

void BM_stage3_scaling(benchmark::State& state) {
    overEach(state, scalings(), [](const ScalingInput& input) {
        Fraction result{};
        benchmark::DoNotOptimize(detail::scaleByPowerOfTen(
            input.convergent.numerator, input.convergent.denominator, input.exponent, result));
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_stage3_scaling);

} // namespace
} // namespace fraclit::bench
