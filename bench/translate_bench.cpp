// What translateNumber costs, stage by stage, against the unavoidable floor of
// reading the same texts as doubles.
#include "literals.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include "number_internal.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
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
    std::vector<std::string> trimmed;   // after the copy and the trim
    std::vector<std::string> mantissas; // after the exponent is cut off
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
            const int64_t exponent = detail::splitExponent(text.data());
            text.resize(std::strlen(text.c_str()));
            s.mantissas.push_back(text);
            double value = 0.0;
            detail::readMantissa(text.c_str(), value);
            s.values.push_back(value);
            Fraction fraction{};
            doubleToFraction(value, &fraction.numerator, &fraction.denominator);
            s.scalings.push_back({fraction, exponent});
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
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}

void translateTexts(benchmark::State& state, const std::vector<std::string>& texts) {
    initNumber();
    overEach(state, texts, [](const std::string& text) {
        benchmark::DoNotOptimize(translateNumber(text.c_str()));
    });
}

void BM_translateNumber_typical(benchmark::State& state) {
    translateTexts(state, typicalLiterals());
}
BENCHMARK(BM_translateNumber_typical);

void BM_translateNumber_rejected(benchmark::State& state) {
    translateTexts(state, rejectedTexts());
}
BENCHMARK(BM_translateNumber_rejected);

// The floor: reading each trimmed literal, exponent included, as a double.
void BM_floor_fromChars(benchmark::State& state) {
    overEach(state, stages().trimmed, [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_floor_fromChars);

void BM_stage1_copy(benchmark::State& state) {
    overEach(state, typicalLiterals(), [](const std::string& text) {
        char* copy = cloneString(text.c_str());
        benchmark::DoNotOptimize(copy);
        std::free(copy);
    });
}
BENCHMARK(BM_stage1_copy);

// The trim and the exponent cut write into their text, so each round first
// restores it in a scratch buffer; that memcpy is part of these two figures.
void BM_stage2_trim(benchmark::State& state) {
    char scratch[64];
    overEach(state, typicalLiterals(), [&scratch](const std::string& text) {
        std::memcpy(scratch, text.c_str(), text.size() + 1);
        stripString(scratch, WHITE_SPACE);
        benchmark::DoNotOptimize(scratch);
    });
}
BENCHMARK(BM_stage2_trim);

void BM_stage3_match(benchmark::State& state) {
    overEach(state, stages().trimmed, [](const std::string& text) {
        benchmark::DoNotOptimize(detail::matchLiteral(text.c_str()));
    });
}
BENCHMARK(BM_stage3_match);

void BM_stage4_exponent(benchmark::State& state) {
    char scratch[64];
    overEach(state, stages().trimmed, [&scratch](const std::string& text) {
        std::memcpy(scratch, text.c_str(), text.size() + 1);
        benchmark::DoNotOptimize(detail::splitExponent(scratch));
    });
}
BENCHMARK(BM_stage4_exponent);

void BM_stage5_mantissa(benchmark::State& state) {
    overEach(state, stages().mantissas, [](const std::string& text) {
        double value = 0.0;
        benchmark::DoNotOptimize(detail::readMantissa(text.c_str(), value));
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_stage5_mantissa);

void BM_stage6_continuedFraction(benchmark::State& state) {
    overEach(state, stages().values, [](double value) {
        int64_t numerator = 0;
        uint64_t denominator = 0;
        doubleToFraction(value, &numerator, &denominator);
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    });
}
BENCHMARK(BM_stage6_continuedFraction);

void BM_stage7_scaling(benchmark::State& state) {
    overEach(state, stages().scalings, [](const ScalingInput& input) {
        Fraction result{};
        benchmark::DoNotOptimize(detail::scaleByPowerOfTen(
            input.fraction.numerator, input.fraction.denominator, input.exponent, result));
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_stage7_scaling);

} // namespace
} // namespace fraclit::bench
