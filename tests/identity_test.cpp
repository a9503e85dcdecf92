// SPDX-License-Identifier: MIT
// Every fast path against the general one it stands for, on the fuzz corpus
// and on a million generated literals: the small-quotient shortcut and the
// other mantissa paths against from_chars and the expansion, and
// translateExact on one word against the wide accumulator.
#include <fraclit/number.hpp>

#include "generated_literals.hpp"
#include "literal.hpp"
#include "number_internal.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit {

std::ostream& operator<<(std::ostream& out, NumberStatus status);
std::ostream& operator<<(std::ostream& out, const Fraction& fraction);

namespace {

const std::vector<std::string>& identityTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all = fuzzCorpus();
        const std::vector<std::string> generated = generatedCorpus(20261224, 1'000'000);
        all.insert(all.end(), generated.begin(), generated.end());
        return all;
    }();
    return texts;
}

using Stage = NumberStatus (*)(const detail::Literal&, Fraction&);

// `fast` and `general` on every admitted text: the same status, and the same
// fraction where it is ok. Gives how many texts were admitted.
std::size_t expectSameStage(Stage fast, Stage general) {
    initNumber();
    std::size_t admitted = 0;
    std::size_t wrong = 0;
    for (const std::string& text : identityTexts()) {
        detail::Literal literal{};
        if (detail::admitLiteral(std::string_view(text), literal) != NumberStatus::ok) {
            continue;
        }
        ++admitted;
        Fraction fastResult{-1, 1};
        Fraction generalResult{-1, 1};
        const NumberStatus fastStatus = fast(literal, fastResult);
        const NumberStatus generalStatus = general(literal, generalResult);
        if (fastStatus != generalStatus ||
            (generalStatus == NumberStatus::ok && fastResult != generalResult)) {
            if (wrong++ < 5) {
                ADD_FAILURE() << '"' << text << "\": " << fastStatus << ' ' << fastResult
                              << " against " << generalStatus << ' ' << generalResult;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    return admitted;
}

TEST(Identity, MantissaConvergentMatchesFromCharsAndTheExpansion) {
    EXPECT_GT(expectSameStage(detail::mantissaConvergent, detail::mantissaConvergentByFromChars),
              identityTexts().size() / 2);
}

TEST(Identity, ExactOnOneWordMatchesTheWideAccumulator) {
    EXPECT_GT(expectSameStage(detail::exactFractionOf, detail::exactFractionWide),
              identityTexts().size() / 2);
}

} // namespace
} // namespace fraclit
