// SPDX-License-Identifier: MIT
// translate: the options checked, the text read by the syntax's front end,
// and the one choice of the method.
#include <fraclit/number.hpp>

#include "methods/bounded.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit {
namespace {

NumberStatus translateLiteral(const detail::Literal& literal, const TranslateOptions& options,
                              Fraction& result) {
    switch (options.method) {
    case Method::continuedFraction:
        return detail::continuedFractionOf(literal, result);
    case Method::exact:
        return detail::exactValueOf(literal, result);
    case Method::bounded:
        if (options.maxNumerator == 0 && options.fit == Fit::none) {
            return detail::closestWithBound(literal, options.maxDenominator, result);
        }
        return detail::closestFitting(literal, options.fit, options.maxDenominator,
                                      options.maxNumerator, result);
    case Method::grid:
        // Reduced, the kept denominator's result is the lowest terms, which
        // are out of range only when their own numerator doesn't fit.
        return detail::gridFraction(literal, options.denominator, options.rounding,
                                    options.keepDenominator && !options.reduce, result);
    }
    return NumberStatus::invalid;
}

Fraction delivered(Fraction fraction, NumberStatus status, const TranslateOptions& options) {
    if (status != NumberStatus::ok) {
        return {0, 0};
    }
    return options.reduce ? reduceFraction(fraction) : fraction;
}

// A decimal's translation shares only twos and fives while both parts are
// small, which reduceTranslations divides out; a ratio of the python syntax
// comes as written and may share any factor.
void reduceEach(Fraction* results, std::size_t count, Syntax syntax) {
    if (syntax == Syntax::strict) {
        detail::reduceTranslations(results, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = reduceFraction(results[i]);
    }
}

// Whether the options ask for a group separator or mixed numbers.
bool extendedReadings(const TranslateOptions& options) {
    return options.groupSeparator != '\0' || options.mixed;
}

bool validFit(Fit fit) {
    return fit == Fit::none || fit == Fit::int32 || fit == Fit::uint32 || fit == Fit::int16;
}

bool validRounding(Rounding rounding) {
    switch (rounding) {
    case Rounding::halfEven:
    case Rounding::halfUp:
    case Rounding::down:
    case Rounding::up:
    case Rounding::towardZero:
        return true;
    }
    return false;
}

} // namespace

namespace detail {

ReadRules rulesOf(const TranslateOptions& options) {
    return {options.syntax, options.decimalSeparator};
}

// A mixed separator too long to pass makes readings that validReadings
// refuses.
Readings readingsOf(const TranslateOptions& options) {
    const bool passes = options.mixedSeparator.size() <= UINT32_MAX;
    return {{options.syntax, passes ? options.decimalSeparator : '\0'},
            options.groupSeparator,
            options.mixed,
            static_cast<uint32_t>(options.mixedSeparator.size()),
            options.mixedSeparator.data()};
}

bool validOptions(const TranslateOptions& options) {
    if ((extendedReadings(options) ? !validReadings(readingsOf(options))
                                   : !validRules(rulesOf(options))) ||
        (options.unusedIsInvalid && unusedOption(options) != OptionField::none)) {
        return false;
    }
    switch (options.method) {
    case Method::continuedFraction:
    case Method::exact:
        return true;
    case Method::bounded:
        return validFit(options.fit) && (options.maxDenominator != 0 || options.maxNumerator != 0 ||
                                         options.fit != Fit::none);
    case Method::grid:
        return options.denominator != 0 && validRounding(options.rounding);
    }
    return false;
}

} // namespace detail

namespace {

// The text read by `rules` and translated by the options' method.
[[gnu::always_inline]] inline Translation
translateRead(std::string_view text, detail::ReadRules rules, const TranslateOptions& options) {
    Fraction result{0, 0};
    NumberStatus status{};
    if (options.method == Method::continuedFraction) {
        status = detail::continuedFractionOfText(text, rules, result);
    } else if (options.method == Method::exact) {
        status = detail::exactValueOfText(text, rules, result);
    } else {
        detail::Literal literal; // filled by the front end
        status = detail::admitLiteral(text, rules, literal);
        if (status == NumberStatus::ok) {
            status = translateLiteral(literal, options, result);
        }
    }
    return {delivered(result, status, options), status};
}

// A group separator or mixed numbers: their own reading, then the method.
Translation translateExtended(std::string_view text, const TranslateOptions& options) {
    Fraction result{0, 0};
    detail::Literal literal; // filled by the front end
    NumberStatus status = detail::admitExtended(text, detail::readingsOf(options), literal);
    if (status == NumberStatus::ok) {
        status = translateLiteral(literal, options, result);
    }
    return {delivered(result, status, options), status};
}

// Any other syntax or separator: through the rules, or the readings.
[[gnu::noinline]] Translation translateOtherwise(std::string_view text,
                                                 const TranslateOptions& options) {
    if (!detail::validOptions(options)) {
        return {{0, 0}, NumberStatus::invalid};
    }
    if (extendedReadings(options)) {
        return translateExtended(text, options);
    }
    return translateRead(text, detail::rulesOf(options), options);
}

} // namespace

// The strict syntax with a full stop is what the per-method calls read: it
// goes through the per-method call itself, with no check more than the
// options need, so that it costs nothing more. The grid, a numerator bound, a
// fit and any value out of its range go through the rules.
Translation translate(std::string_view text, const TranslateOptions& options) noexcept {
    const bool plain =
        options.syntax == Syntax::strict && options.decimalSeparator == '.' &&
        // Neither a group separator nor mixed numbers, in one branch.
        (options.groupSeparator | static_cast<char>(options.mixed)) == 0 &&
        (options.method == Method::continuedFraction || options.method == Method::exact ||
         (options.method == Method::bounded && options.maxDenominator != 0 &&
          options.maxNumerator == 0 && options.fit == Fit::none)) &&
        // Where unused options are refused, none is set (as every surface
        // has made sure by then).
        (!options.unusedIsInvalid || unusedOption(options) == OptionField::none);
    if (!plain) [[unlikely]] {
        return translateOtherwise(text, options);
    }
    NumberStatus status{};
    if (options.method == Method::continuedFraction) {
        const Fraction fraction = translateNumber(text, status);
        return {options.reduce ? reduceFraction(fraction) : fraction, status};
    }
    if (options.method == Method::exact) {
        // Already in lowest terms: reducing changes nothing.
        return {translateExact(text, status), status};
    }
    const Fraction closest = approximateNumber(text, options.maxDenominator, status);
    return {options.reduce ? reduceFraction(closest) : closest, status};
}

std::size_t translate(const std::string_view* texts, std::size_t count,
                      const TranslateOptions& options, Fraction* results,
                      NumberStatus* statuses) noexcept {
    if (!detail::validOptions(options)) {
        for (std::size_t i = 0; i < count; ++i) {
            results[i] = {0, 0};
            statuses[i] = NumberStatus::invalid;
        }
        return 0;
    }
    if (options.method == Method::continuedFraction && !extendedReadings(options)) {
        const std::size_t translated = detail::continuedFractionOfEach(
            texts, count, detail::rulesOf(options), results, statuses);
        if (options.reduce) {
            reduceEach(results, count, options.syntax);
        }
        return translated;
    }
    if (options.method == Method::exact && !extendedReadings(options)) {
        // Already in lowest terms: reducing changes nothing.
        return detail::exactValueOfEach(texts, count, detail::rulesOf(options), results, statuses);
    }
    // Checked once above: no text's call need look for unused options again.
    TranslateOptions each = options;
    each.unusedIsInvalid = false;
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Translation translation = translate(texts[i], each);
        results[i] = translation.fraction;
        statuses[i] = translation.status;
        translated += translation.status == NumberStatus::ok ? 1 : 0;
    }
    return translated;
}

std::size_t translate(const std::string_view* texts, std::size_t count,
                      const TranslateOptions& options, const MissingValues& missing,
                      Fraction* results, NumberStatus* statuses) noexcept {
    std::size_t translated = translate(texts, count, options, results, statuses);
    if (!detail::validOptions(options)) {
        return translated;
    }
    // A blank text is never a literal, so only the refused ones are asked,
    // unless tokens are named: a token wins over a literal.
    const bool tokens = missing.tokenCount != 0;
    for (std::size_t i = 0; i < count; ++i) {
        if ((tokens || statuses[i] != NumberStatus::ok) &&
            isMissingText(texts[i], options.syntax, missing)) {
            translated -= statuses[i] == NumberStatus::ok ? 1 : 0;
            results[i] = {0, 0};
            statuses[i] = NumberStatus::missing;
        }
    }
    return translated;
}

} // namespace fraclit
