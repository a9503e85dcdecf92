// SPDX-License-Identifier: MIT
// The table of kernels (kernels/dispatch.hpp): a row per instruction set,
// the row that runs, its choice on first use, and what forces a lower one.
#include "kernels/dispatch.hpp"

#include <fraclit/isa.h>

#include "platform/isa.hpp"
#include "reader/reading.hpp"

namespace fraclit::detail {
namespace {

using namespace clones;

// Each instruction set's row. The AVX2 row's scalar expansion is SSE4.1's:
// AVX2 adds nothing to one expansion, only to expansions side by side.
constexpr Kernels ROWS[ISA_COUNT] = {
    {Isa::baseline, readBuiltInBaseline, readShapeBaseline, readShortOneBaseline,
     readShortEachBaseline, expandBaseline, expandEachBaseline, translateStrictBaseline,
     translateManyOneByOne, translateEachOneByOne},
    {Isa::sse41, readBuiltInSse41, readShapeSse41, readShortOneSse41, readShortEachSse41,
     expandSse41, expandEachSse41, translateStrictSse41, translateManyOneByOne,
     translateEachOneByOne},
    {Isa::avx2, readBuiltInAvx2, readShapeAvx2, readShortOneAvx2, readShortEachAvx2, expandSse41,
     expandEachAvx2, translateStrictAvx2, translateManyInLanes, translateEachInLanes},
};

// The enumerator's value is the index, so ROWS must list its rows in the order of Isa's values;
// the row's own isa field isn't compared with the index.
constexpr const Kernels& rowOf(Isa isa) {
    return ROWS[static_cast<std::size_t>(isa)];
}

// The first-use row: each entry chooses, then goes on through the choice.
bool firstReadBuiltIn(const Pattern& pattern, const char* first, const char* last, char separator,
                      Literal& literal) {
    // The call goes through the row chosenKernels returns, which is one of ROWS and never
    // FIRST_USE, so an entry here can't end up calling itself.
    return chosenKernels().readBuiltIn(pattern, first, last, separator, literal);
}

VectorReading firstReadShape(const char* first, const char* last, char separator,
                             Literal& literal) {
    return chosenKernels().readStrictShape(first, last, separator, literal);
}

VectorReading firstReadShort(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole) {
    return chosenKernels().readShortShape(first, last, separator, literal, whole);
}

void firstReadShorts(const std::string_view* texts, std::size_t count, char separator,
                     ShortLiteral* literals, Literal* wholes, VectorReading* readings) {
    // One choice serves the whole batch: all count texts are read by the same row, even if useIsa
    // stores another meanwhile.
    chosenKernels().readShortShapes(texts, count, separator, literals, wholes, readings);
}

// The noexcept is part of the Expansion pointer type: without it this function wouldn't convert to
// the table's field.
void firstExpand(double input, int64_t* numerator, uint64_t* denominator) noexcept {
    chosenKernels().expand(input, numerator, denominator);
}

void firstExpandEach(const double* inputs, int64_t* numerators, uint64_t* denominators,
                     std::size_t count) noexcept {
    chosenKernels().expandEach(inputs, numerators, denominators, count);
}

Fraction firstTranslateNumber(std::string_view text, NumberStatus& status) {
    return chosenKernels().translateNumber(text, status);
}

std::size_t firstTranslateNumbers(const std::string_view* texts, std::size_t count,
                                  Fraction* results, NumberStatus* statuses) noexcept {
    return chosenKernels().translateNumbers(texts, count, results, statuses);
}

std::size_t firstContinuedFractionOfEach(const std::string_view* texts, std::size_t count,
                                         ReadRules rules, Fraction* results,
                                         NumberStatus* statuses) noexcept {
    return chosenKernels().continuedFractionOfEach(texts, count, rules, results, statuses);
}

// Entries are positional and must follow the order of the fields in Kernels. The isa here only
// fills its field: activeIsa goes through chosenKernels and so never reports it.
constexpr Kernels FIRST_USE = {
    Isa::baseline,         firstReadBuiltIn,
    firstReadShape,        firstReadShort,
    firstReadShorts,       firstExpand,
    firstExpandEach,       firstTranslateNumber,
    firstTranslateNumbers, firstContinuedFractionOfEach,
};

} // namespace

// Constant initialisation sets the pointer before any dynamic initialiser runs, so a kernel called
// from another file's static constructor already finds the first-use row.
constinit std::atomic<const Kernels*> activeKernels{&FIRST_USE};

// Whichever thread finds the first-use row stores the best one; a row forced
// meanwhile (useIsa) stays.
const Kernels& chosenKernels() noexcept {
    const Kernels* running = activeKernels.load(std::memory_order_relaxed);
    if (running == &FIRST_USE) [[unlikely]] {
        const Kernels* best = &rowOf(bestIsa());
        // On failure the exchange writes the pointer it found into running. If useIsa stores the
        // SSE4.1 row after the load above, that row stays and is returned. The strong form
        // matters: a spurious failure would leave running at FIRST_USE, whose entries would call
        // back here.
        if (activeKernels.compare_exchange_strong(running, best, std::memory_order_relaxed)) {
            running = best;
        }
    }
    return *running;
}

Isa activeIsa() noexcept {
    return chosenKernels().isa;
}

const Kernels* kernelsFor(Isa isa) noexcept {
    // The check comes before the row is handed out, and activeKernels is left alone, so a caller
    // can use this row beside the running one.
    return processorHas(isa) ? &rowOf(isa) : nullptr;
}

void useIsa(Isa isa) noexcept {
    const Isa best = bestIsa();
    // The comparison needs Isa's values to ascend with capability. Where the best is sse41, asking
    // for avx2 stores the SSE4.1 row and asking for baseline stores the baseline. The plain store
    // replaces any earlier choice, so a later call can also raise the row again.
    activeKernels.store(&rowOf(isa < best ? isa : best), std::memory_order_relaxed);
}

} // namespace fraclit::detail

int fraclit_use_isa(const char* name) FRACLIT_NOEXCEPT {
    using namespace fraclit::detail;
    Isa named = Isa::baseline;
    // The null test comes first, so isaNamed never gets a null name; either failure leaves the
    // running row as it was.
    if (name == nullptr || !isaNamed(name, named)) {
        return 0;
    }
    useIsa(named);
    // 1 means that the name was recognised, not that its row runs, as useIsa may have taken a
    // lower one; activeIsa tells which.
    return 1;
}
