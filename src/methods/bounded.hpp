// SPDX-License-Identifier: MIT
// The searches that bound both parts of a fraction, and the grid of a fixed
// denominator: each from a literal's exact decimal value as the front end
// reads it. Internal to fraclit; not installed.
#ifndef FRACLIT_BOUNDED_HPP
#define FRACLIT_BOUNDED_HPP

#include <fraclit/number.hpp>

#include "reader/literal.hpp"

#include <cstdint>

namespace fraclit::detail {

// The closest fraction n / d to the literal's exact value x with |n| <= M
// (`maxNumerator`) and 1 <= d <= D (`maxDenominator`), in lowest terms with
// the sign on the numerator; M is taken at most int64's limit of x's sign.
// Where limit_denominator(D)'s numerator keeps to M, this is it.
// Ties: where x stands exactly midway between the two closest, the one that
// is a convergent of x's continued fraction wins, the later one when both are
// (as in Python, with a bound of 1 "0.5" gives 0/1 and "-0.5" gives -1/1):
// the search is Python's with the numerator bound added to each step, and
// keeps its convergent at a tie. A ratio of the python syntax is searched as
// n / d exactly.
// Gives ok; invalid for a D of 0; outOfRange when |x| > M (beyond every
// fraction the bounds allow: never clamped to ±M/1).
NumberStatus closestWithinBounds(const Literal& literal, uint64_t maxDenominator,
                                 uint64_t maxNumerator, Fraction& result);

// The closest fraction whose numerator and denominator both fit `fit`'s type
// and the bounds given (0: none): closestWithinBounds with the tighter of
// each, the type's negative limit for a negative value. Under Fit::uint32 a
// negative nonzero value is out of range; so is a value beyond the numerator
// bound. Fit::none with no bounds gives int64's numerators over every
// denominator.
NumberStatus closestFitting(const Literal& literal, Fit fit, uint64_t maxDenominator,
                            uint64_t maxNumerator, Fraction& result);

// The multiple of 1 / `denominator` (D >= 1) nearest the literal's exact
// value by `rounding`, in lowest terms with the sign on the numerator, or
// over D itself with `keepDenominator` ("0.75" with 16 gives 12/16; zero gives
// 0/16). Gives ok; invalid for a D of 0; outOfRange when the numerator doesn't
// fit int64. The work grows with the text's length only, whatever D or the
// exponent.
NumberStatus gridFraction(const Literal& literal, uint64_t denominator, Rounding rounding,
                          bool keepDenominator, Fraction& result);

} // namespace fraclit::detail

#endif
