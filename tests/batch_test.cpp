// SPDX-License-Identifier: MIT
// translateNumbers, in its AVX2 lanes and as a plain loop, against a loop of
// translateNumber: on the fuzz corpus and on a generated corpus.
#include <fraclit/number.hpp>

#include "generated_literals.hpp"
#include "kernels/continued_fraction.hpp"
#include "methods/number_internal.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {

std::ostream& operator<<(std::ostream& out, NumberStatus status);
std::ostream& operator<<(std::ostream& out, const Fraction& fraction);

namespace {

// Each way of the batch against the loop, on the same texts.
void expectSameAsLoop(const std::vector<std::string>& texts) {
    initNumber();
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<Fraction> loopResults(views.size());
    std::vector<NumberStatus> loopStatuses(views.size());
    std::size_t loopOk = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        loopResults[i] = translateNumber(views[i], loopStatuses[i]);
        loopOk += loopStatuses[i] == NumberStatus::ok ? 1 : 0;
    }
    using Batch =
        std::size_t (*)(const std::string_view*, std::size_t, Fraction*, NumberStatus*) noexcept;
    std::vector<Batch> batches = {translateNumbers, detail::translateNumbersOneByOne};
    if (detail::hasAvx2Lanes()) {
        batches.push_back(detail::translateNumbersInLanes);
    }
    for (const Batch batch : batches) {
        std::vector<Fraction> results(views.size(), Fraction{-1, 1});
        std::vector<NumberStatus> statuses(views.size(), NumberStatus::noMemory);
        EXPECT_EQ(batch(views.data(), views.size(), results.data(), statuses.data()), loopOk);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (statuses[i] != loopStatuses[i] || results[i] != loopResults[i]) {
                if (wrong++ < 5) {
                    ADD_FAILURE() << '"' << texts[i] << "\": " << statuses[i] << ' ' << results[i]
                                  << " against " << loopStatuses[i] << ' ' << loopResults[i];
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(TranslateNumbers, MatchesTheLoopOnTheFuzzCorpus) {
    const std::vector<std::string> corpus = fuzzCorpus();
    ASSERT_GT(corpus.size(), 50u);
    expectSameAsLoop(corpus);
}

TEST(TranslateNumbers, MatchesTheLoopOnAGeneratedCorpus) {
    expectSameAsLoop(generatedCorpus(20261223, 200000));
}

// Counts that leave a partial block and a partial group of four, and none.
TEST(TranslateNumbers, EveryCountUpToTwoBlocks) {
    const std::vector<std::string> texts = generatedCorpus(7, 130);
    for (std::size_t count = 0; count <= texts.size(); ++count) {
        expectSameAsLoop(
            std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(count)));
    }
    EXPECT_EQ(translateNumbers(nullptr, 0, nullptr, nullptr), 0u);
}

} // namespace
} // namespace fraclit
