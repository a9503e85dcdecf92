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

// The intermediate results of every stage, computed once, so each stage can
// be measured on its own input.
struct Stages {
    std::vector<std::string> trimmed;   // after the copy and the trim
    std::vector<std::string> mantissas; // after the exponent is cut off
    std::vector<int64_t> exponents;
    std::vector<double> values; // the mantissas read as doubles
    std::vector<Fraction> fractions;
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
            s.exponents.push_back(exponent);
            double value = 0.0;
            detail::readMantissa(text.c_str(), value);
            s.values.push_back(value);
            Fraction fraction{};
            doubleToFraction(value, &fraction.numerator, &fraction.denominator);
            s.fractions.push_back(fraction);
        }
        return s;
    }();
    return result;
}

void perText(benchmark::State& state, std::size_t texts) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts));
}

void translateTexts(benchmark::State& state, const std::vector<std::string>& texts) {
    initNumber();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(translateNumber(text.c_str()));
        }
    }
    perText(state, texts.size());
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
    const auto& texts = stages().trimmed;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_floor_fromChars);

void BM_stage1_copy(benchmark::State& state) {
    const auto& texts = typicalLiterals();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            char* copy = cloneString(text.c_str());
            benchmark::DoNotOptimize(copy);
            std::free(copy);
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_stage1_copy);

// The trim and the exponent cut write into their text, so each round first
// restores it in a scratch buffer; that memcpy is part of these two figures.
void BM_stage2_trim(benchmark::State& state) {
    const auto& texts = typicalLiterals();
    char scratch[64];
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::memcpy(scratch, text.c_str(), text.size() + 1);
            stripString(scratch, WHITE_SPACE);
            benchmark::DoNotOptimize(scratch);
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_stage2_trim);

void BM_stage3_match(benchmark::State& state) {
    const auto& texts = stages().trimmed;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(detail::matchLiteral(text.c_str()));
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_stage3_match);

void BM_stage4_exponent(benchmark::State& state) {
    const auto& texts = stages().trimmed;
    char scratch[64];
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::memcpy(scratch, text.c_str(), text.size() + 1);
            benchmark::DoNotOptimize(detail::splitExponent(scratch));
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_stage4_exponent);

void BM_stage5_mantissa(benchmark::State& state) {
    const auto& texts = stages().mantissas;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            double value = 0.0;
            benchmark::DoNotOptimize(detail::readMantissa(text.c_str(), value));
            benchmark::DoNotOptimize(value);
        }
    }
    perText(state, texts.size());
}
BENCHMARK(BM_stage5_mantissa);

void BM_stage6_continuedFraction(benchmark::State& state) {
    const auto& values = stages().values;
    for (auto _ : state) {
        for (double value : values) {
            int64_t numerator = 0;
            uint64_t denominator = 0;
            doubleToFraction(value, &numerator, &denominator);
            benchmark::DoNotOptimize(numerator);
            benchmark::DoNotOptimize(denominator);
        }
    }
    perText(state, values.size());
}
BENCHMARK(BM_stage6_continuedFraction);

void BM_stage7_scaling(benchmark::State& state) {
    const Stages& s = stages();
    for (auto _ : state) {
        for (std::size_t i = 0; i < s.fractions.size(); ++i) {
            Fraction result{};
            benchmark::DoNotOptimize(detail::scaleByPowerOfTen(
                s.fractions[i].numerator, s.fractions[i].denominator, s.exponents[i], result));
            benchmark::DoNotOptimize(result);
        }
    }
    perText(state, s.fractions.size());
}
BENCHMARK(BM_stage7_scaling);

} // namespace
} // namespace fraclit::bench
