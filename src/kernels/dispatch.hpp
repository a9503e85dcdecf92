// SPDX-License-Identifier: MIT
// The one dispatch of the kernels cloned per instruction set: a table with a
// row per instruction set, each holding that set's clone of every kernel
// (the strict syntax's readers, the continued fraction and its lanes, the
// continued-fraction method's own clones), and one pointer to the row that
// runs. The pointer starts at a row whose every entry chooses the best row
// the processor can run (isa.hpp), stores it and goes on through it; from
// then on a call costs a load of the pointer and one of the entry.
//
// A clone is reached only through a row, and a row only after its check:
// the running one is set by the first use or by useIsa, both of which
// never go above bestIsa(), and kernelsFor gives another only where the
// processor has its instruction set. The clones are declared here for the
// table alone (namespace clones): nothing else calls them but a clone of the
// same row, which runs only where that row was chosen.
//
// The library reads no environment variable: a program that lets FRACLIT_ISA
// force a lower row passes it on (fraclit_use_isa(getenv("FRACLIT_ISA")),
// <fraclit/isa.h>, which calls useIsa). Internal to fraclit; not installed.
#ifndef FRACLIT_DISPATCH_HPP
#define FRACLIT_DISPATCH_HPP

#include <fraclit/number.hpp>

#include "platform/isa.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit {
struct Pattern;
} // namespace fraclit

namespace fraclit::detail {

struct Literal;
struct ShortLiteral;
struct ReadRules;
enum class VectorReading : uint8_t;

// The shape of each kernel, as reader/literal.hpp, kernels/continued_fraction.hpp
// and methods/number_internal.hpp describe what it does.
using ReadBuiltIn = bool (*)(const Pattern&, const char*, const char*, char, Literal&);
using ReadShape = VectorReading (*)(const char*, const char*, char, Literal&);
using ReadShort = VectorReading (*)(const char*, const char*, char, ShortLiteral&, Literal&);
using ReadShorts = void (*)(const std::string_view*, std::size_t, char, ShortLiteral*, Literal*,
                            VectorReading*);
using Expansion = void (*)(double, int64_t*, uint64_t*) noexcept;
using ExpandEach = void (*)(const double*, int64_t*, uint64_t*, std::size_t) noexcept;
using TranslateOne = Fraction (*)(std::string_view, NumberStatus&);
using TranslateMany = std::size_t (*)(const std::string_view*, std::size_t, Fraction*,
                                      NumberStatus*) noexcept;
using TranslateEach = std::size_t (*)(const std::string_view*, std::size_t, ReadRules, Fraction*,
                                      NumberStatus*) noexcept;

// One instruction set's kernels.
struct Kernels {
    Isa isa;
    // readBuiltInLiteral, readStrictShape, readShortShape, readShortShapes.
    ReadBuiltIn readBuiltIn;
    ReadShape readStrictShape;
    ReadShort readShortShape;
    ReadShorts readShortShapes;
    // doubleToFraction, and continuedFractionLanes (in AVX2 lanes, or one by one).
    Expansion expand;
    ExpandEach expandEach;
    // translateNumber's strict clone, translateNumbers, continuedFractionOfEach.
    TranslateOne translateNumber;
    TranslateMany translateNumbers;
    TranslateEach continuedFractionOfEach;
};

// The row that runs (the first-use row until a call has chosen). Every row is
// constant, initialised before any code runs, so a relaxed load is enough.
extern std::atomic<const Kernels*> activeKernels;

[[gnu::always_inline]] inline const Kernels& kernels() noexcept {
    return *activeKernels.load(std::memory_order_relaxed);
}

// The running row, chosen now if no call has chosen yet.
const Kernels& chosenKernels() noexcept;

// The instruction set of the running row (choosing it first if need be).
Isa activeIsa() noexcept;

// The row of `isa`, or nullptr where this build or this processor hasn't it.
const Kernels* kernelsFor(Isa isa) noexcept;

// Makes the row of `isa` run from now on, or the best one where that is
// lower. Calls already under way finish on the row they started on; every
// row gives the same results.
void useIsa(Isa isa) noexcept;

namespace clones {

// The strict syntax's readers (kernels/literal_vector.cpp): the vector
// clones, and the baseline's, which walk every text (readBuiltIn) or decline
// it (the vector readings).
bool readBuiltInBaseline(const Pattern&, const char*, const char*, char, Literal&);
bool readBuiltInSse41(const Pattern&, const char*, const char*, char, Literal&);
bool readBuiltInAvx2(const Pattern&, const char*, const char*, char, Literal&);
VectorReading readShapeBaseline(const char*, const char*, char, Literal&);
VectorReading readShapeSse41(const char*, const char*, char, Literal&);
VectorReading readShapeAvx2(const char*, const char*, char, Literal&);
VectorReading readShortOneBaseline(const char*, const char*, char, ShortLiteral&, Literal&);
VectorReading readShortOneSse41(const char*, const char*, char, ShortLiteral&, Literal&);
VectorReading readShortOneAvx2(const char*, const char*, char, ShortLiteral&, Literal&);
void readShortEachBaseline(const std::string_view*, std::size_t, char, ShortLiteral*, Literal*,
                           VectorReading*);
void readShortEachSse41(const std::string_view*, std::size_t, char, ShortLiteral*, Literal*,
                        VectorReading*);
void readShortEachAvx2(const std::string_view*, std::size_t, char, ShortLiteral*, Literal*,
                       VectorReading*);

// The continued fraction (kernels/continued_fraction.cpp): the scalar
// expansion, and many expansions one by one or in AVX2 lanes.
void expandBaseline(double, int64_t*, uint64_t*) noexcept;
void expandSse41(double, int64_t*, uint64_t*) noexcept;
void expandEachBaseline(const double*, int64_t*, uint64_t*, std::size_t) noexcept;
void expandEachSse41(const double*, int64_t*, uint64_t*, std::size_t) noexcept;
void expandEachAvx2(const double*, int64_t*, uint64_t*, std::size_t) noexcept;

// The continued-fraction method (methods/): translateNumber's strict clones,
// and the batch one by one or by blocks in lanes.
Fraction translateStrictBaseline(std::string_view, NumberStatus&);
Fraction translateStrictSse41(std::string_view, NumberStatus&);
Fraction translateStrictAvx2(std::string_view, NumberStatus&);
std::size_t translateManyOneByOne(const std::string_view*, std::size_t, Fraction*,
                                  NumberStatus*) noexcept;
std::size_t translateManyInLanes(const std::string_view*, std::size_t, Fraction*,
                                 NumberStatus*) noexcept;
std::size_t translateEachOneByOne(const std::string_view*, std::size_t, ReadRules, Fraction*,
                                  NumberStatus*) noexcept;
std::size_t translateEachInLanes(const std::string_view*, std::size_t, ReadRules, Fraction*,
                                 NumberStatus*) noexcept;

} // namespace clones

} // namespace fraclit::detail

#endif
