// SPDX-License-Identifier: MIT
// The continued-fraction method (translateNumber and translateNumbers): the
// mantissa's double, its continued-fraction convergent, the exponent applied
// exactly.
#include <fraclit/number.hpp>

#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "kernels/literal_vector.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "methods/ratio.hpp"
#include "pattern/pattern.hpp"
#include "reader/literal.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <string_view>

namespace fraclit {

using detail::DOUBLE_POWERS_OF_TEN;
using detail::fitsMagnitude;
using detail::fromMagnitude;
using detail::LARGEST_EXACT_DOUBLE_POWER_OF_TEN;
using detail::multiplyByPowerOfTen;
using detail::multiplyByTwosAndFives;
using detail::TWO_TO_53;

namespace {

using detail::LARGEST_POWER_OF_TEN;
using detail::POWERS_OF_TEN;

// ±magnitude, by its sign bit: the same double as the negation, without a
// branch.
double withSign(double magnitude, bool negative) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) | uint64_t{negative} << 63);
}

// Divides up to `limit` factors of two and of five out of `value` (nonzero) and
// gives how many of each went: the greatest common divisor of `value` and
// 10^limit, taken out.
struct TwosAndFives {
    int64_t twos;
    int64_t fives;
};
TwosAndFives divideOutTwosAndFives(uint64_t& value, int64_t limit) {
    const int64_t twos = std::min<int64_t>(limit, std::countr_zero(value));
    value >>= twos;
    int64_t fives = 0;
    while (fives < limit && value % 5 == 0) {
        value /= 5;
        ++fives;
    }
    return {twos, fives};
}

// Reads the literal (or its mantissa alone) as the nearest double, whatever
// the current locale and the syntax: from_chars reads the canonical form,
// whose full stop it always takes as the separator, unlike strtod. A nonzero
// literal that comes out as 0 has underflowed: out of range.
NumberStatus readDouble(const detail::Literal& literal, bool withExponent, double& value) {
    detail::CanonicalText text;
    detail::writeCanonical(literal, withExponent, text);
    const char* last = text.bytes + text.length;
    const auto [stop, error] = std::from_chars(text.bytes, last, value);
    if (error == std::errc::result_out_of_range) {
        return NumberStatus::outOfRange;
    }
    if (error != std::errc{} || stop != last) {
        return NumberStatus::invalid;
    }
    if (value == 0.0 && literal.significant != 0) {
        return NumberStatus::outOfRange;
    }
    return NumberStatus::ok;
}

// The convergent of `value` by `expand`: doubleToFraction, or the expansion
// of the caller's own row of kernels, called directly by a clone of that row.
template <detail::Expansion expand = doubleToFraction>
NumberStatus toFraction(double value, Fraction& convergent) {
    expand(value, &convergent.numerator, &convergent.denominator);
    return convergent.denominator == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
}

// doubleToFraction of an integral double, whose expansion stops at its first
// term: ±v over 1 when that fits.
NumberStatus integralFraction(double magnitude, bool negative, Fraction& convergent) {
    const double value = withSign(magnitude, negative);
    if (!(value >= -detail::TWO_TO_63 && value < detail::TWO_TO_63)) {
        return NumberStatus::outOfRange;
    }
    convergent = {static_cast<int64_t>(value), 1};
    return NumberStatus::ok;
}

// The fallback when the first way doesn't fit: the convergent of the whole
// value, rounded to a double.
NumberStatus roundedValue(const detail::Literal& literal, Fraction& result) {
    double value = 0.0;
    const NumberStatus read = readDouble(literal, true, value);
    if (read != NumberStatus::ok) {
        return read;
    }
    Fraction convergent{};
    const NumberStatus expanded = toFraction(value, convergent);
    if (expanded == NumberStatus::ok) {
        result = convergent;
    }
    return expanded;
}

// Everything after the mantissa's convergent (or its failure): the first way,
// that convergent scaled exactly by the exponent; the fallback when it
// doesn't fit.
NumberStatus finishTranslation(const detail::Literal& literal, NumberStatus expanded,
                               const Fraction& convergent, Fraction& result) {
    NumberStatus scaled = expanded;
    if (scaled == NumberStatus::ok && literal.exponent == 0) {
        result = convergent; // what scaling by 10^0 gives: the convergent fits
        return NumberStatus::ok;
    }
    if (scaled == NumberStatus::ok) {
        scaled = detail::scaleByPowerOfTen(convergent.numerator, convergent.denominator,
                                           literal.exponent, result);
    }
    return scaled == NumberStatus::outOfRange ? roundedValue(literal, result) : scaled;
}

// The first way for a short literal, as mantissaValue and finishTranslation
// take it on the Literal's same parts: the mantissa's convergent, or its
// double for the expansion (`convergent` {0, 0} then). False where the
// Literal must decide: a mantissa for from_chars, or out of range.
[[gnu::always_inline]] inline bool shortMantissa(const detail::ShortLiteral& literal,
                                                 Fraction& convergent, double& value) {
    convergent = {0, 0};
    if (literal.leading == 0) {
        convergent = {0, 1};
        return true;
    }
    if (literal.scale >= 0) {
        uint64_t magnitude = literal.leading;
        return multiplyByPowerOfTen(magnitude, literal.scale) &&
               integralFraction(static_cast<double>(magnitude), literal.negative, convergent) ==
                   NumberStatus::ok;
    }
    if (literal.leading > TWO_TO_53 || -literal.scale > LARGEST_EXACT_DOUBLE_POWER_OF_TEN) {
        return false;
    }
    if (detail::shortcutFraction(literal.leading, -literal.scale, literal.negative,
                                 &convergent.numerator, &convergent.denominator)) {
        return true;
    }
    const double magnitude = static_cast<double>(literal.leading) /
                             DOUBLE_POWERS_OF_TEN[static_cast<std::size_t>(-literal.scale)];
    value = withSign(magnitude, literal.negative);
    return true;
}

// The convergent scaled by the exponent; false where it doesn't fit and the
// fallback on the Literal decides.
[[gnu::always_inline]] inline bool shortFinish(const detail::ShortLiteral& literal,
                                               const Fraction& convergent, Fraction& result,
                                               NumberStatus& status) {
    // What scaleByPowerOfTen's first way gives, without a branch on the
    // exponent's sign: one of the two factors is 1 (both for exponent 0).
    const int64_t exponent = literal.exponent;
    if (exponent >= -LARGEST_POWER_OF_TEN && exponent <= LARGEST_POWER_OF_TEN) [[likely]] {
        const bool negative = convergent.numerator < 0;
        uint64_t numerator = detail::magnitudeOf(convergent.numerator);
        uint64_t denominator = convergent.denominator;
        const int64_t below = exponent >> 63; // all ones for a negative exponent
        const uint64_t up = POWERS_OF_TEN[static_cast<std::size_t>(exponent & ~below)];
        const uint64_t down = POWERS_OF_TEN[static_cast<std::size_t>((0 - exponent) & below)];
        if (!__builtin_mul_overflow(numerator, up, &numerator) &&
            !__builtin_mul_overflow(denominator, down, &denominator) &&
            fitsMagnitude(numerator, negative)) {
            result = {fromMagnitude(numerator, negative), denominator};
            status = NumberStatus::ok;
            return true;
        }
    }
    status = detail::scaleByPowerOfTen(convergent.numerator, convergent.denominator,
                                       literal.exponent, result);
    return status != NumberStatus::outOfRange;
}

// continuedFractionOfText after its short reading: the first way where the
// short reading took the text, else the Literal's.
template <detail::Expansion expand = doubleToFraction>
[[gnu::always_inline]] inline NumberStatus
continuedFractionAfter(detail::VectorReading reading, std::string_view text,
                       detail::ReadRules rules, const detail::ShortLiteral& brief,
                       detail::Literal& literal, Fraction& result) {
    if (reading == detail::VectorReading::admitted) {
        Fraction convergent{};
        double value = 0.0;
        NumberStatus status{};
        if (shortMantissa(brief, convergent, value) &&
            (convergent.denominator != 0 ||
             toFraction<expand>(value, convergent) == NumberStatus::ok) &&
            shortFinish(brief, convergent, result, status)) {
            return status;
        }
    } else if (reading == detail::VectorReading::whole) {
        return detail::continuedFractionOf(literal, result);
    } else if (reading == detail::VectorReading::refused) {
        return NumberStatus::invalid;
    }
    const NumberStatus admitted = detail::admitLiteral(text, rules, literal);
    return admitted == NumberStatus::ok ? detail::continuedFractionOf(literal, result) : admitted;
}

// translateNumber's continued fraction, the short reading inlined: one clone
// per instruction set of the vector reader (the rows of kernels/dispatch.hpp),
// so that the reading, the shortcut and the scaling run in one function with
// the literal's parts in registers.
[[gnu::always_inline]] inline Fraction okOrNone(NumberStatus status, const Fraction& result) {
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

#if defined(__x86_64__)
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
strictInVectors(std::string_view text, NumberStatus& status) {
    detail::ShortLiteral brief;
    detail::Literal literal; // filled by the front end where the short reading leaves it
    detail::VectorReading reading = detail::VectorReading::declined;
    if (detail::strictShortReadingHolds()) [[likely]] {
        detail::vector_reading::ShortOrWhole parts{brief, literal};
        const char* first = text.data();
        reading = detail::vector_reading::readVector(first, first + text.size(),
                                                     detail::STRICT_RULES.separator, parts);
    }
    Fraction result{0, 0};
    // A clone of the SSE4.1 row or of the AVX2 one, both of which expand by
    // SSE4.1's clone: called directly, as its own row would.
    status = continuedFractionAfter<detail::clones::expandSse41>(
        reading, text, detail::STRICT_RULES, brief, literal, result);
    return okOrNone(status, result);
}
#endif

} // namespace

namespace detail::clones {

Fraction translateStrictBaseline(std::string_view text, NumberStatus& status) {
    Fraction result{0, 0};
    status = continuedFractionOfText(text, STRICT_RULES, result);
    return okOrNone(status, result);
}

#if defined(__x86_64__)
[[gnu::target("sse4.1")]] Fraction translateStrictSse41(std::string_view text,
                                                        NumberStatus& status) {
    return strictInVectors(text, status);
}

[[gnu::target("avx2,bmi,bmi2")]] Fraction translateStrictAvx2(std::string_view text,
                                                              NumberStatus& status) {
    return strictInVectors(text, status);
}
#else
// Elsewhere the vector rows are never chosen (processorHas).
Fraction translateStrictSse41(std::string_view text, NumberStatus& status) {
    return translateStrictBaseline(text, status);
}
Fraction translateStrictAvx2(std::string_view text, NumberStatus& status) {
    return translateStrictBaseline(text, status);
}
#endif

} // namespace detail::clones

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

NumberStatus continuedFractionOfText(std::string_view text, ReadRules rules, Fraction& result) {
    ShortLiteral brief;
    Literal literal; // filled by the front end where the short reading leaves it
    const VectorReading reading = admitShort(text, rules, brief, literal);
    return continuedFractionAfter(reading, text, rules, brief, literal, result);
}

NumberStatus continuedFractionOf(const Literal& literal, Fraction& result) {
    if (literal.ratio) {
        return ratioAsWritten(literal, result);
    }
    Fraction convergent{};
    const NumberStatus expanded = mantissaConvergent(literal, convergent);
    return finishTranslation(literal, expanded, convergent, result);
}

MantissaPath mantissaPath(const Literal& literal) {
    if (literal.significant == 0) {
        return MantissaPath::zero;
    }
    if (literal.more) {
        return MantissaPath::fromChars;
    }
    const int64_t scale = literal.mantissaScale();
    if (scale >= 0) {
        return MantissaPath::integer;
    }
    return literal.leading <= TWO_TO_53 && -scale <= LARGEST_EXACT_DOUBLE_POWER_OF_TEN
               ? MantissaPath::quotient
               : MantissaPath::fromChars;
}

// The mantissa ±S × 10^scale read as the nearest double, then expanded. The
// fast paths give the very double that from_chars would:
// - an integer of at most 19 significant digits and below 2^64 converts to
//   the nearest double in one correctly rounded step, and the expansion of an
//   integral double is that double over 1; from 2^64 up no numerator fits;
// - S <= 2^53 and 10^-scale <= 10^22 are both exact doubles, so their
//   quotient is the correctly rounded value of S / 10^-scale; and where that
//   quotient in lowest terms is small (shortcutFraction), it is its own
//   convergent, with no expansion run.
NumberStatus mantissaValue(const Literal& literal, Fraction& convergent, double& value) {
    convergent = {0, 0};
    switch (mantissaPath(literal)) {
    case MantissaPath::zero:
        convergent = {0, 1};
        return NumberStatus::ok;
    case MantissaPath::integer: {
        uint64_t magnitude = literal.leading;
        if (!multiplyByPowerOfTen(magnitude, literal.mantissaScale())) {
            return NumberStatus::outOfRange;
        }
        return integralFraction(static_cast<double>(magnitude), literal.negative, convergent);
    }
    case MantissaPath::quotient: {
        if (detail::shortcutFraction(literal.leading, -literal.mantissaScale(), literal.negative,
                                     &convergent.numerator, &convergent.denominator)) {
            return NumberStatus::ok;
        }
        const double magnitude =
            static_cast<double>(literal.leading) /
            DOUBLE_POWERS_OF_TEN[static_cast<std::size_t>(-literal.mantissaScale())];
        value = literal.negative ? -magnitude : magnitude;
        return NumberStatus::ok;
    }
    case MantissaPath::fromChars:
        break;
    }
    return readDouble(literal, false, value);
}

NumberStatus mantissaConvergent(const Literal& literal, Fraction& convergent) {
    double value = 0.0;
    const NumberStatus read = mantissaValue(literal, convergent, value);
    return read == NumberStatus::ok && convergent.denominator == 0 ? toFraction(value, convergent)
                                                                   : read;
}

NumberStatus mantissaConvergentByFromChars(const Literal& literal, Fraction& convergent) {
    double mantissa = 0.0;
    const NumberStatus read = readDouble(literal, false, mantissa);
    return read == NumberStatus::ok ? toFraction(mantissa, convergent) : read;
}

NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result) {
    const bool negative = numerator < 0;
    const uint64_t magnitude = detail::magnitudeOf(numerator);

    uint64_t plainNumerator = magnitude;
    uint64_t plainDenominator = denominator;
    const bool plainFits = exponent >= 0 ? multiplyByPowerOfTen(plainNumerator, exponent)
                                         : multiplyByPowerOfTen(plainDenominator, -exponent);
    if (plainFits && fitsMagnitude(plainNumerator, negative)) {
        result = {fromMagnitude(plainNumerator, negative), plainDenominator};
        return NumberStatus::ok;
    }

    // Lowest terms. With p/q coprime, gcd(p × 10^e, q) = gcd(10^e, q), which is
    // made of the twos and fives of q; likewise for a negative exponent on p.
    // So the reduced pair is found without ever forming 10^e.
    const uint64_t common = std::gcd(magnitude, denominator);
    uint64_t reducedNumerator = magnitude / common;
    uint64_t reducedDenominator = denominator / common;
    if (reducedNumerator == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    bool reducedFits = false;
    if (exponent >= 0) {
        const auto taken = divideOutTwosAndFives(reducedDenominator, exponent);
        reducedFits =
            multiplyByTwosAndFives(reducedNumerator, exponent - taken.twos, exponent - taken.fives);
    } else {
        const auto taken = divideOutTwosAndFives(reducedNumerator, -exponent);
        reducedFits = multiplyByTwosAndFives(reducedDenominator, -exponent - taken.twos,
                                             -exponent - taken.fives);
    }
    if (!reducedFits || !fitsMagnitude(reducedNumerator, negative)) {
        return NumberStatus::outOfRange;
    }
    result = {fromMagnitude(reducedNumerator, negative), reducedDenominator};
    return NumberStatus::ok;
}

} // namespace detail

Fraction translateNumber(const char* literal, NumberStatus& status) noexcept {
    if (literal == nullptr) {
        status = NumberStatus::invalid;
        return {0, 0};
    }
    return translateNumber(std::string_view(literal), status);
}

Fraction translateNumber(const char* literal) noexcept {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

Fraction translateNumber(std::string_view literal, NumberStatus& status) noexcept {
    return detail::kernels().translateNumber(literal, status);
}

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

Fraction translateNumber(std::string_view literal) noexcept {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

} // namespace fraclit
