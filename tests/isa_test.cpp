// SPDX-License-Identifier: MIT
// The choice of the kernels' clones: FRACLIT_ISA forces a lower one, never a
// higher one than the processor has, and the entry points follow the choice.
// Run once per clone (tests/CMakeLists.txt), this checks that each forced run
// really runs its clone.
#include "kernels/continued_fraction.hpp"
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

} // namespace
} // namespace fraclit
