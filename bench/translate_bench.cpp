// What translateNumber costs, stage by stage, against the unavoidable floor:
// reading the same mantissas as doubles and expanding them.
#include "literals.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include "number_internal.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace fraclit::bench {
namespace {

struct ScalingInput {
    Fraction fraction; // the mantissa's continued fraction
    int64_t exponent;
};

// The intermediate results of every stage, computed once, so each stage can
// be measured on its own input.
struct Stages {
    std::vector<std::string> trimmed;   // the literals without surrounding spaces
    std::vector<std::string> mantissas; // the mantissas alone
    std::vector<detail::Literal> parts; // the trimmed literals split (into `trimmed`)
    std::vector<double> values;         // the mantissas read as doubles
    std::vector<ScalingInput> scalings;
};

const Stages& stages() {
    static const Stages result = [] {
        initNumber();
        Stages s;
        for (const std::string& literal : typicalLiterals()) {
            std::string text = literal;
            stripString(text.data(), WHITE_SPACE);
            text.resize(std::strlen(text.c_str()));
            s.trimmed.push_back(text);
        }
        for (const std::string& text : s.trimmed) {
            detail::Literal parts{};
            detail::splitLiteral(text.data(), text.data() + text.size(), parts);
            s.parts.push_back(parts);
            s.mantissas.emplace_back(parts.first, parts.mantissaLast);
            double value = 0.0;
            detail::readMantissa(parts, value);
            s.values.push_back(value);
            Fraction fraction{};
            doubleToFraction(value, &fraction.numerator, &fraction.denominator);
            s.scalings.push_back({fraction, parts.exponent});
        }
        return s;
    }();
    return result;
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
        benchmark::DoNotOptimize(translateNumber(text.c_str()));
    });
}

// From one thread and from eight: translations share only the compiled
// pattern, which they read without a lock, so throughput should scale as the
// floor's does. Real time, so that items per second is the throughput.
void BM_translateNumber_typical(benchmark::State& state) {
    translateTexts(state, typicalLiterals());
}
BENCHMARK(BM_translateNumber_typical)->Threads(1)->Threads(8)->UseRealTime();

// The exact value, on the same texts.
void BM_translateExact_typical(benchmark::State& state) {
    initNumber();
    overEach(state, typicalLiterals(), [](const std::string& text) {
        NumberStatus status{};
        benchmark::DoNotOptimize(translateExact(text.c_str(), status));
    });
}
BENCHMARK(BM_translateExact_typical);

// The closest fraction with a denominator of at most 10^6, on the same texts.
void BM_approximateNumber_typical(benchmark::State& state) {
    initNumber();
    overEach(state, typicalLiterals(), [](const std::string& text) {
        NumberStatus status{};
        benchmark::DoNotOptimize(approximateNumber(text.c_str(), 1000000, status));
    });
}
BENCHMARK(BM_approximateNumber_typical);

void BM_translateNumber_rejected(benchmark::State& state) {
    translateTexts(state, rejectedTexts());
}
BENCHMARK(BM_translateNumber_rejected);

// What any translation must do: read the mantissa as a double and expand it
// as a continued fraction.
void BM_floor_fromCharsAndContinuedFraction(benchmark::State& state) {
    overEach(state, stages().mantissas, [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        int64_t numerator = 0;
        uint64_t denominator = 0;
        doubleToFraction(value, &numerator, &denominator);
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    });
}
BENCHMARK(BM_floor_fromCharsAndContinuedFraction)->Threads(1)->Threads(8)->UseRealTime();

// Reading each trimmed literal, exponent included, as a double.
void BM_floor_fromChars(benchmark::State& state) {
    overEach(state, stages().trimmed, [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_floor_fromChars);

void BM_stage1_match(benchmark::State& state) {
    overEach(state, stages().trimmed, [](const std::string& text) {
        benchmark::DoNotOptimize(detail::matchLiteral(text.data(), text.data() + text.size()));
    });
}
BENCHMARK(BM_stage1_match);

void BM_stage2_split(benchmark::State& state) {
    overEach(state, stages().trimmed, [](const std::string& text) {
        detail::Literal parts{};
        benchmark::DoNotOptimize(
            detail::splitLiteral(text.data(), text.data() + text.size(), parts));
        benchmark::DoNotOptimize(parts);
    });
}
BENCHMARK(BM_stage2_split);

void BM_stage3_mantissa(benchmark::State& state) {
    overEach(state, stages().parts, [](const detail::Literal& parts) {
        double value = 0.0;
        benchmark::DoNotOptimize(detail::readMantissa(parts, value));
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_stage3_mantissa);

void BM_stage4_continuedFraction(benchmark::State& state) {
    overEach(state, stages().values, [](double value) {
        int64_t numerator = 0;
        uint64_t denominator = 0;
        doubleToFraction(value, &numerator, &denominator);
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    });
}
BENCHMARK(BM_stage4_continuedFraction);

void BM_stage5_scaling(benchmark::State& state) {
    overEach(state, stages().scalings, [](const ScalingInput& input) {
        Fraction result{};
        benchmark::DoNotOptimize(detail::scaleByPowerOfTen(
            input.fraction.numerator, input.fraction.denominator, input.exponent, result));
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_stage5_scaling);

} // namespace
} // namespace fraclit::bench
