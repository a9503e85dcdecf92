// SPDX-License-Identifier: MIT
// The choice of the kernels' clones: FRACLIT_ISA, passed on by the test
// program (isa_environment.cpp), forces a lower one, never a higher one than
// the processor has, and the entry points follow the choice. Run once per
// clone (tests/CMakeLists.txt), this checks that each forced run really runs
// its clone.
#include <fraclit/isa.h>
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "kernels/literal_vector.hpp"
#include "platform/isa.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fraclit {
namespace {

using detail::Isa;

TEST(Isa, TheForcedCloneIsTheOneRunning) {
    const char* const forced = std::getenv("FRACLIT_ISA");
    Isa named = Isa::baseline;
    if (forced != nullptr && detail::isaNamed(forced, named)) {
        if (!detail::processorHas(named)) {
            GTEST_SKIP() << "this processor can't run the " << forced << " clones";
        }
        EXPECT_EQ(detail::activeIsa(), named);
    } else {
        EXPECT_EQ(detail::activeIsa(), detail::bestIsa());
    }
    EXPECT_EQ(detail::hasSse41Clone(), detail::activeIsa() >= Isa::sse41);
    EXPECT_EQ(detail::hasAvx2Lanes(), detail::activeIsa() == Isa::avx2);
}

TEST(Isa, ChoiceOfTheEnvironment) {
    const Isa best = detail::bestIsa();
    struct Case {
        const char* forced;
        Isa chosen;
    };
    const Case cases[] = {
        {nullptr, best},
        {"", best},
        {"AVX2", best}, // names are lower case
        {"avx512", best},
        {"baseline", Isa::baseline},
        {"sse41", best < Isa::sse41 ? best : Isa::sse41},
        {"avx2", best},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::chooseIsa(c.forced), c.chosen) << (c.forced ? c.forced : "unset");
    }
}

TEST(Isa, NamesReadBack) {
    for (const Isa isa : {Isa::baseline, Isa::sse41, Isa::avx2}) {
        Isa read = Isa::baseline;
        EXPECT_TRUE(detail::isaNamed(detail::isaName(isa), read));
        EXPECT_EQ(read, isa);
    }
    EXPECT_TRUE(detail::processorHas(Isa::baseline));
}

// Each row is its own instruction set's, reached only where the processor
// has it; the running one is among them.
TEST(Isa, RowsOnlyWhereTheProcessorHasThem) {
    for (const Isa isa : {Isa::baseline, Isa::sse41, Isa::avx2}) {
        const detail::Kernels* row = detail::kernelsFor(isa);
        EXPECT_EQ(row != nullptr, detail::processorHas(isa)) << detail::isaName(isa);
        if (row != nullptr) {
            EXPECT_EQ(row->isa, isa);
        }
    }
    EXPECT_EQ(&detail::chosenKernels(), detail::kernelsFor(detail::activeIsa()));
    EXPECT_EQ(&detail::kernels(), &detail::chosenKernels());
    EXPECT_EQ(detail::vectorReaderIsa(), detail::activeIsa());
}

// fraclit_use_isa takes the three names alone, never goes above the best
// set, and the entry points follow it: the same results on every row.
TEST(Isa, UseIsaForcesALowerRowOnly) {
    const Isa running = detail::activeIsa();
    const Isa best = detail::bestIsa();
    struct Case {
        const char* name;
        int taken;
        Isa chosen;
    };
    const Case cases[] = {
        {nullptr, 0, running},
        {"", 0, running},
        {"AVX2", 0, running},
        {"baseline", 1, Isa::baseline},
        {"sse41", 1, best < Isa::sse41 ? best : Isa::sse41},
        {"avx2", 1, best},
        {"avx512", 0, best},
    };
    NumberStatus status{};
    const Fraction expected = translateNumber("3.14159e-3", status);
    for (const Case& c : cases) {
        EXPECT_EQ(fraclit_use_isa(c.name), c.taken) << (c.name ? c.name : "NULL");
        EXPECT_EQ(detail::activeIsa(), c.chosen) << (c.name ? c.name : "NULL");
        EXPECT_EQ(translateNumber("3.14159e-3", status), expected);
    }
    detail::useIsa(running); // as the test program chose
    EXPECT_EQ(detail::activeIsa(), running);
}

} // namespace
} // namespace fraclit
