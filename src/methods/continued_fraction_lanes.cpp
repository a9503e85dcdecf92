// SPDX-License-Identifier: MIT
// The continued-fraction method on many texts (translateNumbers, and the
// batch of translate under rules): a block at a time, each block's literals
// read in one loop, the mantissas that need the expansion gathered and
// expanded in AVX2 lanes, and each finished as translateNumber would.
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "methods/continued_fraction_steps.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "methods/ratio.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit {

using namespace detail::continued_fraction_steps;

namespace {

// translateNumbers a block at a time: each block's literals are read, the
// mantissas that need a continued fraction are expanded four at a time in
// vector lanes, and each translation is then finished as translateNumber
// would. Every result is what translateNumber gives.
constexpr std::size_t BATCH_BLOCK = 64;

// A literal the short reading left, or whose first way didn't fit, read
// whole: its status, and where it is ok the mantissa's value as translateBlock
// takes it (or a ratio's translation, whole).
NumberStatus readWhole(std::string_view text, detail::ReadRules rules, detail::Literal& literal,
                       Fraction& convergent, NumberStatus& expanded, double& value) {
    const NumberStatus status = detail::admitLiteral(text, rules, literal);
    if (status != NumberStatus::ok) {
        return status;
    }
    if (literal.ratio) { // given as it is, whole
        return detail::ratioAsWritten(literal, convergent);
    }
    expanded = detail::mantissaValue(literal, convergent, value);
    return status;
}

// How translateBlock goes on with a literal once it is read.
enum class BlockStep : uint8_t { done, brief, ratio, whole };

// A block's literals as translateBlock reads them.
struct BlockReading {
    const std::string_view* literals;
    detail::ReadRules rules;
    detail::ShortLiteral* briefs;
    detail::Literal* parts; // those read whole
};

// Literal i finished as translateNumber would, once its mantissa's
// convergent is known (or its expansion failed, `expanded`); `status` is the
// reading's. Gives whether it is ok.
[[gnu::always_inline]] inline bool finishInBlock(const BlockReading& block, std::size_t i,
                                                 BlockStep step, const Fraction& convergent,
                                                 NumberStatus expanded, NumberStatus status,
                                                 Fraction* results, NumberStatus* statuses) {
    Fraction result{0, 0};
    switch (step) {
    case BlockStep::done:
        break;
    case BlockStep::brief:
        if (expanded != NumberStatus::ok ||
            !shortFinish(block.briefs[i], convergent, result, status)) {
            // Out of the first way's range: the Literal's fallback decides.
            status = detail::admitLiteral(block.literals[i], block.rules, block.parts[i]);
            if (status == NumberStatus::ok) {
                status = detail::continuedFractionOf(block.parts[i], result);
            }
        }
        break;
    case BlockStep::ratio:
        result = convergent;
        break;
    case BlockStep::whole:
        status = finishTranslation(block.parts[i], expanded, convergent, result);
        break;
    }
    const bool ok = status == NumberStatus::ok;
    results[i] = ok ? result : Fraction{0, 0};
    statuses[i] = status;
    return ok;
}

// Each literal is finished as soon as it is read, but for those whose
// mantissa needs the expansion: their doubles are gathered, expanded in the
// lanes, and those literals alone finished after them.
std::size_t translateBlock(const std::string_view* literals, std::size_t count,
                           detail::ReadRules rules, Fraction* results, NumberStatus* statuses) {
    detail::ShortLiteral briefs[BATCH_BLOCK];
    detail::Literal parts[BATCH_BLOCK];
    detail::VectorReading readings[BATCH_BLOCK];
    double pending[BATCH_BLOCK]; // the first pendingCount hold values
    std::size_t pendingAt[BATCH_BLOCK];
    BlockStep pendingSteps[BATCH_BLOCK];
    int64_t numerators[BATCH_BLOCK];
    uint64_t denominators[BATCH_BLOCK];
    std::size_t pendingCount = 0;
    const BlockReading block{literals, rules, briefs, parts};
    if (rules.syntax != Syntax::strict || detail::strictShortReadingHolds()) {
        detail::readShortShapes(literals, count, rules.separator, briefs, parts, readings);
    } else {
        std::fill_n(readings, count, detail::VectorReading::declined);
    }
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0.0;
        const detail::VectorReading reading = detail::shortReadingFor(readings[i], rules);
        Fraction convergent{0, 0};
        NumberStatus expanded = NumberStatus::ok;
        NumberStatus status = NumberStatus::ok;
        BlockStep step = BlockStep::brief; // unless the short reading's first way can't take it
        if (reading == detail::VectorReading::refused) {
            status = NumberStatus::invalid;
            step = BlockStep::done;
        } else if (reading == detail::VectorReading::whole) {
            step = BlockStep::whole;
            expanded = detail::mantissaValue(parts[i], convergent, value);
        } else if (reading != detail::VectorReading::admitted ||
                   !shortMantissa(briefs[i], convergent, value)) {
            status = readWhole(literals[i], rules, parts[i], convergent, expanded, value);
            step = status != NumberStatus::ok ? BlockStep::done
                   : parts[i].ratio           ? BlockStep::ratio
                                              : BlockStep::whole;
        }
        if (step != BlockStep::done && step != BlockStep::ratio && expanded == NumberStatus::ok &&
            convergent.denominator == 0) {
            pending[pendingCount] = value;
            pendingAt[pendingCount] = i;
            pendingSteps[pendingCount++] = step;
            continue;
        }
        translated +=
            finishInBlock(block, i, step, convergent, expanded, status, results, statuses) ? 1 : 0;
    }
    detail::continuedFractionLanes(pending, numerators, denominators, pendingCount);
    for (std::size_t k = 0; k < pendingCount; ++k) {
        const NumberStatus expanded =
            denominators[k] == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
        translated +=
            finishInBlock(block, pendingAt[k], pendingSteps[k], {numerators[k], denominators[k]},
                          expanded, NumberStatus::ok, results, statuses)
                ? 1
                : 0;
    }
    return translated;
}

} // namespace

namespace detail {

namespace {

std::size_t translateInLanes(const std::string_view* texts, std::size_t count, ReadRules rules,
                             Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    for (std::size_t first = 0; first < count; first += BATCH_BLOCK) {
        const std::size_t size = std::min(BATCH_BLOCK, count - first);
        translated += translateBlock(texts + first, size, rules, results + first, statuses + first);
    }
    return translated;
}

} // namespace

std::size_t translateNumbersOneByOne(const std::string_view* literals, std::size_t count,
                                     Fraction* results, NumberStatus* statuses) noexcept {
    return clones::translateManyOneByOne(literals, count, results, statuses);
}

std::size_t translateNumbersInLanes(const std::string_view* literals, std::size_t count,
                                    Fraction* results, NumberStatus* statuses) noexcept {
    return clones::translateManyInLanes(literals, count, results, statuses);
}

std::size_t continuedFractionOfEach(const std::string_view* texts, std::size_t count,
                                    ReadRules rules, Fraction* results,
                                    NumberStatus* statuses) noexcept {
    return kernels().continuedFractionOfEach(texts, count, rules, results, statuses);
}

namespace clones {

std::size_t translateManyOneByOne(const std::string_view* literals, std::size_t count,
                                  Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = translateNumber(literals[i], statuses[i]);
        translated += statuses[i] == NumberStatus::ok ? 1 : 0;
    }
    return translated;
}

std::size_t translateManyInLanes(const std::string_view* literals, std::size_t count,
                                 Fraction* results, NumberStatus* statuses) noexcept {
    return translateInLanes(literals, count, STRICT_RULES, results, statuses);
}

std::size_t translateEachOneByOne(const std::string_view* texts, std::size_t count, ReadRules rules,
                                  Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Fraction result{0, 0};
        statuses[i] = continuedFractionOfText(texts[i], rules, result);
        results[i] = statuses[i] == NumberStatus::ok ? result : Fraction{0, 0};
        translated += statuses[i] == NumberStatus::ok ? 1 : 0;
    }
    return translated;
}

std::size_t translateEachInLanes(const std::string_view* texts, std::size_t count, ReadRules rules,
                                 Fraction* results, NumberStatus* statuses) noexcept {
    return translateInLanes(texts, count, rules, results, statuses);
}

} // namespace clones

} // namespace detail

// The lanes where the processor has AVX2, by the row of kernels that runs.
std::size_t translateNumbers(const std::string_view* literals, std::size_t count, Fraction* results,
                             NumberStatus* statuses) noexcept {
    return detail::kernels().translateNumbers(literals, count, results, statuses);
}

} // namespace fraclit
