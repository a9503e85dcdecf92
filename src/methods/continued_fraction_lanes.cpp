// SPDX-License-Identifier: MIT
// The continued-fraction method on many texts (translateNumbers, and the
// batch of translate under rules): a block at a time, its plain integers
// valued first (batch_integers.hpp), the other literals read in one loop,
// sorted by kind and each kind run in its own loop, the mantissas that need
// the expansion gathered and expanded in AVX2 lanes, and each finished as
// translateNumber would.
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "methods/batch_integers.hpp"
#include "methods/continued_fraction_steps.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "methods/ratio.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fraclit {

using namespace detail::continued_fraction_steps;
using detail::DOUBLE_POWERS_OF_TEN;
using detail::fitsMagnitude;
using detail::fromMagnitude;
using detail::POWERS_OF_TEN;
using detail::TWO_TO_53;
using detail::TWO_TO_63;
using detail::batch_integers::BATCH_BLOCK;
using detail::batch_integers::lowest;
using detail::batch_integers::Mask;
using detail::batch_integers::maskOfKind;
using detail::batch_integers::PLAIN_PROBE;
using detail::batch_integers::PlainPolicy;
using detail::batch_integers::translatePlainIntegers;

namespace {

// translateNumbers a block at a time. Each block's literals are read in one
// loop, then sorted by kind, with no branch, into one mask of literals per
// kind, and each kind is run in a loop of its own, whose branches go the same
// way for every literal of the kind: where literals of every kind come mixed,
// no branch depends on which kind one is. The mantissas that need a continued
// fraction are gathered and expanded in vector lanes. Every result is what
// translateNumber gives.
// How a literal goes on after its short reading.
enum Kind : uint8_t {
    integral, // admitted, an integer mantissa: no expansion
    quotient, // admitted, S / 10^k with both exact doubles: shortcut or expansion
    rounded,  // admitted, a mantissa whose double Eisel and Lemire's product gives
    refused,  // invalid
    general,  // the whole Literal decides, one literal at a time
    KIND_COUNT,
};

// Each kind of a block's literals as a mask, bit i for literal i.
struct KindMasks {
    Mask of[KIND_COUNT];
};

// A block's literals and what its loops hand on to each other.
struct Block {
    // The literals the short reading takes, in order, and their results and
    // statuses: all but the plain integers. Where there are plain integers
    // the others are gathered in `others`, their results set in `own` and
    // then moved to their place in the block (`at`); else the caller's
    // arrays are used as they are. (The gathered views are left unset until
    // then: no block pays to set them at the start.)
    const std::string_view* literals;
    Fraction* results;
    NumberStatus* statuses;
    union Others {
        Others() {}
        std::string_view texts[BATCH_BLOCK];
    } others;
    struct Own {
        Fraction results[BATCH_BLOCK];
        NumberStatus statuses[BATCH_BLOCK];
    };
    union Owned {
        Owned() {}
        Own own;
    } owned;
    uint8_t at[BATCH_BLOCK];
    detail::ReadRules rules;
    detail::ShortLiteral briefs[BATCH_BLOCK];
    detail::Literal parts[BATCH_BLOCK]; // those read whole
    detail::VectorReading readings[BATCH_BLOCK];
    uint8_t kinds[BATCH_BLOCK];
    // A short literal's result holds its mantissa's convergent once it is
    // known, which is its translation where its exponent is 0; those with
    // an exponent still scale it (`scaling`).
    Mask scaling;
    // Those the whole Literal decides after all, one by one (`late`).
    Mask late;
    // The doubles to expand: [0, briefCount) of short literals, the rest of
    // whole ones; the literal of each, and their convergents.
    double pending[BATCH_BLOCK];
    uint8_t pendingAt[BATCH_BLOCK];
    std::size_t briefCount;
    std::size_t pendingCount;
    // How many results the loops have set to a status other than ok.
    std::size_t failures;
    int64_t numerators[BATCH_BLOCK];
    uint64_t denominators[BATCH_BLOCK];
};

// The kind of each reading other than admitted.
constexpr uint8_t KIND_OF_READING[] = {general, refused, general, general};
static_assert(static_cast<int>(detail::VectorReading::refused) == 1 &&
                  static_cast<int>(detail::VectorReading::admitted) == 0,
              "KIND_OF_READING follows VectorReading");

// All ones where `condition` holds, else 0.
[[gnu::always_inline]] inline uint64_t allWhere(bool condition) {
    return 0 - uint64_t{condition};
}

// The kind of literal i, with no branch on it.
[[gnu::always_inline]] inline uint8_t kindOf(const Block& block, std::size_t i) {
    const detail::VectorReading reading = detail::shortReadingFor(block.readings[i], block.rules);
    const detail::ShortLiteral& brief = block.briefs[i];
    const uint64_t inexact = uint64_t{brief.leading > TWO_TO_53} |
                             uint64_t{-brief.scale > detail::LARGEST_EXACT_DOUBLE_POWER_OF_TEN};
    // integral 0; quotient 1, rounded 2, after the point.
    const uint64_t read = (uint64_t{quotient} + inexact) & allWhere(brief.scale < 0);
    const uint64_t other = KIND_OF_READING[static_cast<std::size_t>(reading) & 3];
    const uint64_t admitted = allWhere(reading == detail::VectorReading::admitted);
    return static_cast<uint8_t>((read & admitted) | (other & ~admitted));
}

// ±magnitude x 10^exponent over denominator x 10^-exponent, as shortFinish's
// first way: true with `result` set where the exponent is at most 19 either
// way and both fit, else false (the whole Literal decides). No branch.
[[gnu::always_inline]] inline bool scaleMagnitude(uint64_t magnitude, bool negative,
                                                  uint64_t denominator, int64_t exponent,
                                                  Fraction& result) {
    const bool inRange = static_cast<uint64_t>(exponent + detail::LARGEST_POWER_OF_TEN) <=
                         static_cast<uint64_t>(2 * detail::LARGEST_POWER_OF_TEN);
    const int64_t power = static_cast<int64_t>(static_cast<uint64_t>(exponent) & allWhere(inRange));
    const int64_t below = power >> 63; // all ones for a negative exponent
    const uint64_t up = POWERS_OF_TEN[static_cast<std::size_t>(power & ~below)];
    const uint64_t down = POWERS_OF_TEN[static_cast<std::size_t>((0 - power) & below)];
    uint64_t numerator = 0;
    const bool upOverflows = __builtin_mul_overflow(magnitude, up, &numerator);
    const bool downOverflows = __builtin_mul_overflow(denominator, down, &denominator);
    const bool ok = inRange & !upOverflows & !downOverflows &
                    (numerator <= uint64_t{INT64_MAX} + uint64_t{negative});
    // Where not ok, {0, 0}, as settle leaves it.
    const uint64_t kept = allWhere(ok);
    const uint64_t sign = allWhere(negative);
    result = {static_cast<int64_t>(((numerator ^ sign) - sign) & kept), denominator & kept};
    return ok;
}

// The same from a signed convergent.
[[gnu::always_inline]] inline bool scaleShort(int64_t exponent, const Fraction& convergent,
                                              Fraction& result) {
    const uint64_t sign = static_cast<uint64_t>(convergent.numerator >> 63);
    const uint64_t magnitude = (static_cast<uint64_t>(convergent.numerator) ^ sign) - sign;
    return scaleMagnitude(magnitude, sign != 0, convergent.denominator, exponent, result);
}

// A result where `ok` ({0, 0} else), with the literal left to the late loop.
[[gnu::always_inline]] inline void settle(Block& block, std::size_t i, bool ok,
                                          const Fraction& result, Mask& late) {
    block.results[i] = result;
    block.statuses[i] = NumberStatus::ok;
    late |= Mask{!ok} << i;
}

// The value of the double nearest `magnitude`, in integers: rounded to 53
// significant bits, ties to even, as the conversion rounds. With d bits
// dropped (unit 2^d), adding 2^(d-1) - 1, and 1 more where the kept part is
// odd, carries into the kept part exactly where the dropped part is above
// half, or half with the kept part odd. `carried`: the sum overflowed
// (magnitude within 2^10 of 2^64), and the value means nothing.
[[gnu::always_inline]] inline uint64_t nearestDoubleValue(uint64_t magnitude, bool& carried) {
    const int width = 64 - std::countl_zero(magnitude | 1);
    const int dropped = std::max(width - 53, 0);
    const uint64_t half = (uint64_t{1} << dropped) >> 1;
    const uint64_t odd = magnitude >> dropped & 1;
    const uint64_t bias = (half - 1 + odd) & allWhere(dropped != 0);
    uint64_t sum = 0;
    carried = __builtin_add_overflow(magnitude, bias, &sum);
    return sum >> dropped << dropped;
}

// Integer mantissas: ±leading x 10^scale, the value of its double over 1, as
// shortMantissa and integralFraction give it (the double's value stays in
// integers: a round trip through the floating unit costs more than the
// rounding), to scale where it has an exponent. A value past the numerator's
// limit fails here as it would fail its scaling, by any power of ten.
void runIntegral(Block& block, Mask mask) {
    Mask late = 0;
    Mask scaling = 0;
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        const detail::ShortLiteral& brief = block.briefs[i];
        const bool scaleFits = brief.scale <= detail::LARGEST_POWER_OF_TEN;
        const uint64_t factor = POWERS_OF_TEN[static_cast<std::size_t>(
            static_cast<uint64_t>(brief.scale) & allWhere(scaleFits))];
        uint64_t magnitude = 0;
        const bool overflows = __builtin_mul_overflow(brief.leading, factor, &magnitude);
        const bool read = (brief.leading == 0) | (scaleFits & !overflows);
        bool carried = false;
        const uint64_t whole = nearestDoubleValue(magnitude, carried);
        // Past 2^63 (or 2^63 itself but for -2^63) it doesn't fit.
        const bool ok = read & !carried & fitsMagnitude(whole, brief.negative);
        settle(block, i, ok, {fromMagnitude(whole, brief.negative), 1}, late);
        scaling |= Mask{ok && brief.exponent != 0} << i;
    }
    block.late |= late;
    block.scaling |= scaling;
}

// A quotient's convergent as its result, to scale where it has an exponent,
// where `shortcut`; else its literal handed to the expansion, unless it is
// `deferred` (neither).
[[gnu::always_inline]] inline void settleQuotient(Block& block, std::size_t i,
                                                  const Fraction& convergent, bool shortcut,
                                                  bool deferred, Mask& scaling,
                                                  std::size_t& pendingCount) {
    block.results[i] = convergent;
    block.statuses[i] = NumberStatus::ok;
    scaling |= Mask{shortcut && block.briefs[i].exponent != 0} << i;
    block.pendingAt[pendingCount] = static_cast<uint8_t>(i);
    pendingCount += (!shortcut & !deferred) ? 1 : 0;
}

// S / 10^k: its shortcut where it holds, its result the convergent; else the
// quotient's double to expand. The multiples of 5 take shortcutFraction
// itself, in a loop of their own.
void runQuotient(Block& block, Mask mask) {
    Mask scaling = 0;
    Mask fives = 0;
    const std::size_t first = block.pendingCount;
    std::size_t pendingCount = first;
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        const detail::ShortLiteral& brief = block.briefs[i];
        const bool five = detail::multipleOfFive(brief.leading);
        Fraction convergent{0, 0};
        const bool shortcut =
            detail::shortcutWithoutFives(brief.leading, -brief.scale, brief.negative, convergent) &
            !five;
        fives |= Mask{five} << i;
        settleQuotient(block, i, convergent, shortcut, five, scaling, pendingCount);
    }
    for (; fives != 0; fives &= fives - 1) {
        const std::size_t i = lowest(fives);
        const detail::ShortLiteral& brief = block.briefs[i];
        Fraction convergent{0, 0};
        const bool shortcut =
            detail::shortcutFraction(brief.leading, -brief.scale, brief.negative,
                                     &convergent.numerator, &convergent.denominator);
        settleQuotient(block, i, convergent, shortcut, false, scaling, pendingCount);
    }
    // The quotients' doubles, of those alone that the shortcut left. Their
    // digits are at most 2^53, converted as signed: one instruction, the
    // same double as the unsigned conversion's.
    for (std::size_t k = first; k < pendingCount; ++k) {
        const detail::ShortLiteral& brief = block.briefs[block.pendingAt[k]];
        const double magnitude = static_cast<double>(static_cast<int64_t>(brief.leading)) /
                                 DOUBLE_POWERS_OF_TEN[static_cast<std::size_t>(-brief.scale)];
        block.pending[k] = withSign(magnitude, brief.negative);
    }
    block.scaling |= scaling;
    block.pendingCount = pendingCount;
}

// Mantissas past the exact quotient: Eisel and Lemire's double, to expand,
// where it decides; else the whole Literal.
void runRounded(Block& block, Mask mask) {
    Mask late = 0;
    std::size_t pendingCount = block.pendingCount;
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        const detail::ShortLiteral& brief = block.briefs[i];
        double value = 0.0;
        const bool decided = detail::eiselLemire(brief.leading, brief.scale, brief.negative, value);
        block.pending[pendingCount] = value;
        block.pendingAt[pendingCount] = static_cast<uint8_t>(i);
        pendingCount += decided ? 1 : 0;
        late |= Mask{!decided} << i;
    }
    block.late |= late;
    block.pendingCount = pendingCount;
}

// The whole Literal's way, as translateNumber takes it past the short
// reading: its expansion, where it needs one, handed to the lanes.
void runGeneral(Block& block, Mask mask) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        detail::Literal& literal = block.parts[i];
        Fraction result{0, 0};
        NumberStatus status = NumberStatus::ok;
        if (detail::shortReadingFor(block.readings[i], block.rules) !=
            detail::VectorReading::whole) {
            status = detail::admitLiteral(block.literals[i], block.rules, literal);
        }
        if (status == NumberStatus::ok && literal.ratio) { // given as it is, whole
            status = detail::ratioAsWritten(literal, result);
        } else if (status == NumberStatus::ok) {
            Fraction convergent{0, 0};
            double value = 0.0;
            const NumberStatus expanded = detail::mantissaValue(literal, convergent, value);
            if (expanded == NumberStatus::ok && convergent.denominator == 0) {
                block.pending[block.pendingCount] = value;
                block.pendingAt[block.pendingCount++] = static_cast<uint8_t>(i);
                continue;
            }
            status = finishTranslation(literal, expanded, convergent, result);
        }
        block.results[i] = okOrNone(status, result);
        block.statuses[i] = status;
        block.failures += status != NumberStatus::ok ? 1 : 0;
    }
}

// The expansions' convergents: a short literal's to scale (where its
// expansion fit, else the whole Literal decides), a whole one's finished.
void takeExpansions(Block& block) {
    Mask scaling = 0;
    Mask late = 0;
    for (std::size_t k = 0; k < block.briefCount; ++k) {
        const std::size_t i = block.pendingAt[k];
        const bool expanded = block.denominators[k] != 0;
        block.results[i] = {block.numerators[k], block.denominators[k]};
        block.statuses[i] = NumberStatus::ok;
        scaling |= Mask{expanded && block.briefs[i].exponent != 0} << i;
        late |= Mask{!expanded} << i;
    }
    block.scaling |= scaling;
    block.late |= late;
    for (std::size_t k = block.briefCount; k < block.pendingCount; ++k) {
        const std::size_t i = block.pendingAt[k];
        const NumberStatus expanded =
            block.denominators[k] == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
        Fraction result{0, 0};
        const NumberStatus status = finishTranslation(
            block.parts[i], expanded, {block.numerators[k], block.denominators[k]}, result);
        block.results[i] = okOrNone(status, result);
        block.statuses[i] = status;
        block.failures += status != NumberStatus::ok ? 1 : 0;
    }
}

// The exponent applied to the convergents that have one.
void runScaling(Block& block, Mask mask) {
    Mask late = 0;
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        Fraction result{0, 0};
        const Fraction convergent = block.results[i];
        const bool scaled = scaleShort(block.briefs[i].exponent, convergent, result);
        settle(block, i, scaled, result, late);
    }
    block.late |= late;
}

// What the short ways left: the whole Literal, as translateNumber's fallback.
void runLate(Block& block, Mask mask) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        Fraction result{0, 0};
        NumberStatus status = detail::admitLiteral(block.literals[i], block.rules, block.parts[i]);
        if (status == NumberStatus::ok) {
            status = detail::continuedFractionOf(block.parts[i], result);
        }
        block.results[i] = okOrNone(status, result);
        block.statuses[i] = status;
        block.failures += status != NumberStatus::ok ? 1 : 0;
    }
}

void runRefused(Block& block, Mask mask) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t i = lowest(mask);
        block.results[i] = {0, 0};
        block.statuses[i] = NumberStatus::invalid;
    }
}

std::size_t translateBlock(const std::string_view* literals, std::size_t count,
                           detail::ReadRules rules, Fraction* results, NumberStatus* statuses,
                           PlainPolicy& policy) {
    Block block;
    block.rules = rules;
    block.results = results;
    block.statuses = statuses;
    block.scaling = 0;
    block.late = 0;
    block.pendingCount = 0;
    const bool shortReading = rules.syntax != Syntax::strict || detail::strictShortReadingHolds();
    const bool look = shortReading && (policy.looking || policy.sinceLook >= PLAIN_PROBE);
    const Mask plain = look ? translatePlainIntegers(literals, count, results, statuses) : 0;
    if (look) {
        policy.looking = 5 * static_cast<std::size_t>(std::popcount(plain)) >= count;
        policy.sinceLook = 0;
    } else {
        ++policy.sinceLook;
    }
    std::size_t others = 0;
    block.literals = literals;
    if (plain == 0) {
        others = count;
    } else {
        block.literals = block.others.texts;
        block.results = block.owned.own.results;
        block.statuses = block.owned.own.statuses;
        for (std::size_t i = 0; i < count; ++i) {
            block.others.texts[others] = literals[i];
            block.at[others] = static_cast<uint8_t>(i);
            others += (plain >> i & 1) ^ 1;
        }
    }
    // Every part the kinds look at is set, whatever the reading.
    std::memset(static_cast<void*>(block.briefs), 0, others * sizeof(detail::ShortLiteral));
    if (shortReading) {
        detail::readShortShapes(block.literals, others, rules.separator, block.briefs, block.parts,
                                block.readings);
    } else {
        std::fill_n(block.readings, others, detail::VectorReading::declined);
    }
    for (std::size_t i = 0; i < others; ++i) {
        block.kinds[i] = kindOf(block, i);
    }
    std::fill(block.kinds + others, block.kinds + BATCH_BLOCK, uint8_t{KIND_COUNT});
    KindMasks masks{};
    for (uint8_t kind = 0; kind < KIND_COUNT; ++kind) {
        masks.of[kind] = maskOfKind(block.kinds, kind);
    }
    runRefused(block, masks.of[refused]);
    block.failures = static_cast<std::size_t>(std::popcount(masks.of[refused]));
    runIntegral(block, masks.of[integral]);
    runQuotient(block, masks.of[quotient]);
    runRounded(block, masks.of[rounded]);
    block.briefCount = block.pendingCount;
    runGeneral(block, masks.of[general]);
    detail::continuedFractionLanes(block.pending, block.numerators, block.denominators,
                                   block.pendingCount);
    takeExpansions(block);
    runScaling(block, block.scaling);
    runLate(block, block.late);
    if (plain != 0) {
        for (std::size_t k = 0; k < others; ++k) {
            results[block.at[k]] = block.owned.own.results[k];
            statuses[block.at[k]] = block.owned.own.statuses[k];
        }
    }
    // Every other result is ok: the plain integers', and the short ways'
    // where they finish.
    return count - block.failures;
}

} // namespace

namespace detail {

namespace {

std::size_t translateInLanes(const std::string_view* texts, std::size_t count, ReadRules rules,
                             Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    PlainPolicy policy;
    for (std::size_t first = 0; first < count; first += BATCH_BLOCK) {
        const std::size_t size = std::min(BATCH_BLOCK, count - first);
        translated +=
            translateBlock(texts + first, size, rules, results + first, statuses + first, policy);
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
