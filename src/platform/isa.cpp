// SPDX-License-Identifier: MIT
#include "platform/isa.hpp"

namespace fraclit::detail {
#if defined(__x86_64__)
bool processorHas(Isa isa) noexcept {
    // Idempotent; needed when this runs before the runtime's own constructor
    // has read the processor's features (from another static initialiser).
    __builtin_cpu_init();
    switch (isa) {
    case Isa::baseline:
        return true;
    case Isa::sse41:
        return __builtin_cpu_supports("sse4.1");
    case Isa::avx2:
        // All three are required because the AVX2 clones also use BMI1 and BMI2; a processor
        // lacking either falls to sse41 in bestIsa.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2");
    }
    return false;
}
#else
bool processorHas(Isa isa) noexcept {
    // Off x86-64 this makes bestIsa, and so chooseIsa, give baseline.
    return isa == Isa::baseline;
}
#endif

Isa bestIsa() noexcept {
    if (processorHas(Isa::avx2)) {
        return Isa::avx2;
    }
    return processorHas(Isa::sse41) ? Isa::sse41 : Isa::baseline;
}

Isa chooseIsa(const char* forced) noexcept {
    const Isa best = bestIsa();
    Isa named = best;
    // The null test must come first, since building a string_view from a null pointer is
    // undefined.
    if (forced == nullptr || !isaNamed(forced, named)) {
        return best;
    }
    // Relies on Isa's enumerators ascending: "avx2" where best is sse41 gives sse41, while
    // "baseline" gives baseline.
    return named < best ? named : best;
}

bool isaNamed(std::string_view text, Isa& isa) noexcept {
    // Matching is exact and case-sensitive, and `isa` stays untouched on failure; a new set must
    // be listed here too.
    for (const Isa candidate : {Isa::baseline, Isa::sse41, Isa::avx2}) {
        if (text == isaName(candidate)) {
            isa = candidate;
            return true;
        }
    }
    return false;
}

const char* isaName(Isa isa) noexcept {
    switch (isa) {
    case Isa::baseline:
        return "baseline";
    case Isa::sse41:
        return "sse41";
    case Isa::avx2:
        return "avx2";
    }
    return "unknown";
}

} // namespace fraclit::detail
