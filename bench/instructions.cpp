// SPDX-License-Identifier: MIT
// One pass of a main benchmark row over one corpus of literals.hpp (the
// typical literals unless named), with callgrind's instrumentation on for that
// pass only (bench/instructions.sh runs it under valgrind and divides the
// instructions by the count printed here). The instruction count does not
// drift with the machine's load as times do.
//
// Usage: fraclit_instructions ROW [CORPUS], ROW one of translateNumber,
// translateNumbers, translateReduced (the batch with reduce), translateExact, floor, gmp (when
// built with GMP); CORPUS one of typical, mixed, floatReprs, integers, prices, or reprs: the
// shortest texts that read back as 100,000 random doubles (what
// repr(float), JSON writers and to_csv write), mostly of 15 to 17 digits.
#include "floor.hpp"
#include "literals.hpp"
#ifdef FRACLIT_HAVE_GMP
#include "gmp_text.hpp"
#include <gmp.h>
#endif

#include <fraclit/isa.h>
#include <fraclit/number.hpp>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fraclit::Fraction;
using fraclit::NumberStatus;

// Something the compiler can't drop: every result goes into it.
volatile int64_t sink = 0;

void translateEach(const std::vector<std::string_view>& views) {
    for (const std::string_view text : views) {
        NumberStatus status{};
        sink = sink + fraclit::translateNumber(text, status).numerator;
    }
}

void translateBatch(const std::vector<std::string_view>& views) {
    static std::vector<Fraction> results(views.size());
    static std::vector<NumberStatus> statuses(views.size());
    sink = sink + static_cast<int64_t>(fraclit::translateNumbers(views.data(), views.size(),
                                                                 results.data(), statuses.data()));
}

// The batch under options asking for lowest terms, as Python and the other
// surfaces call it.
void translateReduced(const std::vector<std::string_view>& views) {
    static std::vector<Fraction> results(views.size());
    static std::vector<NumberStatus> statuses(views.size());
    fraclit::TranslateOptions options;
    options.reduce = true;
    sink = sink + static_cast<int64_t>(fraclit::translate(views.data(), views.size(), options,
                                                          results.data(), statuses.data()));
}

void exactEach(const std::vector<std::string_view>& views) {
    for (const std::string_view text : views) {
        NumberStatus status{};
        sink = sink + fraclit::translateExact(text, status).numerator;
    }
}

void floorEach(const std::vector<std::string>& mantissas) {
    for (const std::string& mantissa : mantissas) {
        uint64_t denominator = 0;
        sink = sink + fraclit::bench::floorOfMantissa(mantissa, denominator);
    }
}

// Shortest round-trip texts of doubles of every size a column of prices,
// ratios or measurements holds.
std::vector<std::string> floatReprs() {
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double scales[] = {1.0, 100.0, 1e-3, 12345.0, 1e6};
    std::vector<std::string> texts;
    for (int i = 0; i < 100'000; ++i) {
        const double value = unit(random) * scales[static_cast<std::size_t>(i) % std::size(scales)];
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        texts.emplace_back(buffer, written.ptr);
    }
    return texts;
}

template <typename Pass> void measure(Pass pass) {
    pass(); // warm: first-call setup stays out of the count
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    pass();
    CALLGRIND_STOP_INSTRUMENTATION;
}

} // namespace

int main(int argc, char** argv) {
    const char* row = argc > 1 ? argv[1] : "";
    // FRACLIT_ISA counts a lower clone's instructions.
    fraclit_use_isa(std::getenv("FRACLIT_ISA"));
    fraclit::initNumber();
    const bool reprs = argc > 2 && std::strcmp(argv[2], "reprs") == 0;
    const auto corpus = fraclit::bench::corpusNamed(argc > 2 && !reprs ? argv[2] : "typical");
    if (!corpus) {
        std::fprintf(stderr, "fraclit_instructions: no corpus named %s\n", argv[2]);
        return 2;
    }
    static const std::vector<std::string> reprTexts =
        reprs ? floatReprs() : std::vector<std::string>{};
    const std::vector<std::string>& texts =
        reprs ? reprTexts : fraclit::bench::corpusLiterals(*corpus);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::size_t count = texts.size();
    if (std::strcmp(row, "translateNumber") == 0) {
        measure([&] { translateEach(views); });
    } else if (std::strcmp(row, "translateNumbers") == 0) {
        measure([&] { translateBatch(views); });
    } else if (std::strcmp(row, "translateReduced") == 0) {
        measure([&] { translateReduced(views); });
    } else if (std::strcmp(row, "translateExact") == 0) {
        measure([&] { exactEach(views); });
    } else if (std::strcmp(row, "floor") == 0) {
        const std::vector<std::string> parts = fraclit::bench::floorMantissas(texts);
        count = parts.size();
        measure([&] { floorEach(parts); });
#ifdef FRACLIT_HAVE_GMP
    } else if (std::strcmp(row, "gmp") == 0) {
        const std::vector<std::string> rationals = fraclit::bench::rationalTexts(texts);
        mpq_t value;
        mpq_init(value);
        measure([&] {
            for (const std::string& text : rationals) {
                sink = sink + mpq_set_str(value, text.c_str(), 10);
                mpq_canonicalize(value);
            }
        });
        mpq_clear(value);
#endif
    } else {
        std::fprintf(stderr,
                     "usage: fraclit_instructions "
                     "translateNumber|translateNumbers|translateReduced|translateExact|floor|gmp "
                     "[typical|mixed|floatReprs|integers|prices|reprs]\n");
        return 2;
    }
    std::printf("%zu\n", count);
    return 0;
}
