// SPDX-License-Identifier: MIT
// The methods, each in its own unit, over a literal the reading admitted;
// the dispatcher (translate.cpp) holds the one choice among them. Internal to
// fraclit; not installed.
#ifndef FRACLIT_METHODS_HPP
#define FRACLIT_METHODS_HPP

#include <fraclit/number.hpp>

#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// Whether `options` name a method, syntax and separator that exist, with
// what the method needs (translate.cpp).
bool validOptions(const TranslateOptions& options);
// The reading rules `options` ask for, and the readings on top of them;
// validReadings refuses those when a field holds no value they can stand
// for (translate.cpp).
ReadRules rulesOf(const TranslateOptions& options);
Readings readingsOf(const TranslateOptions& options);

// Why translate refuses `text` as invalid under `options`: none when it
// doesn't, invalidOptions, or the refusal's reason (refusal.cpp).
Reason refusalOf(std::string_view text, const TranslateOptions& options);

// The continued-fraction method (continued_fraction_method.cpp).
NumberStatus continuedFractionOf(const Literal& literal, Fraction& result);
// The same from the text, read by `rules` (valid): what admitLiteral and
// continuedFractionOf give, the short reading taking the common literals.
NumberStatus continuedFractionOfText(std::string_view text, ReadRules rules, Fraction& result);
// The same over many texts read by `rules` (valid), the continued fractions
// in vector lanes where the processor has them.
std::size_t continuedFractionOfEach(const std::string_view* texts, std::size_t count,
                                    ReadRules rules, Fraction* results,
                                    NumberStatus* statuses) noexcept;

// The exact method (exact.cpp).
NumberStatus exactValueOf(const Literal& literal, Fraction& result);
// The same from the text, read by `rules` (valid), as continuedFractionOfText.
NumberStatus exactValueOfText(std::string_view text, ReadRules rules, Fraction& result);
// exactValueOfText of each of `count` texts, {0, 0} where not ok; gives how
// many are.
std::size_t exactValueOfEach(const std::string_view* texts, std::size_t count, ReadRules rules,
                             Fraction* results, NumberStatus* statuses) noexcept;

// The bounded method (approximate.cpp): `bound` at least 1.
NumberStatus closestWithBound(const Literal& literal, uint64_t bound, Fraction& result);

} // namespace fraclit::detail

#endif
