// SPDX-License-Identifier: MIT
// The stages of the continued-fraction method, one function each, for the
// tests and the benchmarks. Not installed and not part of the public interface.
#ifndef FRACLIT_NUMBER_INTERNAL_HPP
#define FRACLIT_NUMBER_INTERNAL_HPP

#include <fraclit/number.hpp>

#include "arithmetic/reduce.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// How the mantissa of a literal becomes its double: zero; an integer of at
// most 19 significant digits; the quotient of at most 2^53 by at most 10^22;
// or the general reading (fromChars): for at most 19 significant digits
// Eisel and Lemire's product of the digits already read where it decides,
// and from_chars over the text beyond that.
enum class MantissaPath { zero, integer, quotient, fromChars };
MantissaPath mantissaPath(const Literal& literal);

// The mantissa's continued-fraction convergent (doubleToFraction of its
// nearest double), by the path above. Gives ok; outOfRange when the double
// overflows, when a nonzero mantissa underflows to 0, or when the convergent
// doesn't fit; invalid when from_chars doesn't read the whole mantissa.
NumberStatus mantissaConvergent(const Literal& literal, Fraction& convergent);
// The same in two halves: ok with `convergent` set where no expansion is
// needed (zero, integers and shortcutFraction's small quotients), ok with `convergent` {0, 0} and
// the double in `value` where it is, else the failure.
NumberStatus mantissaValue(const Literal& literal, Fraction& convergent, double& value);
// The same always by from_chars: the general path the others must agree with.
NumberStatus mantissaConvergentByFromChars(const Literal& literal, Fraction& convergent);

// The nearest double to ±digits × 10^power, `digits` nonzero and of at most
// 19 decimal digits, from the digits alone, as the general path reads a
// mantissa of at most 19 significant digits: Eisel and Lemire's product
// (fast_float's compute_float). True with `value` set where it decides and
// the double is normal and finite, which is then the double from_chars
// gives; else false (from_chars decides), `value` left alone.
bool eiselLemire(uint64_t digits, int64_t power, bool negative, double& value);

// translateNumbers by a loop of translateNumber, and by blocks whose
// continued fractions run in AVX2 lanes (only where hasAvx2Lanes()).
std::size_t translateNumbersOneByOne(const std::string_view* literals, std::size_t count,
                                     Fraction* results, NumberStatus* statuses) noexcept;
std::size_t translateNumbersInLanes(const std::string_view* literals, std::size_t count,
                                    Fraction* results, NumberStatus* statuses) noexcept;

// Applies 10^exponent exactly to `numerator` over `denominator` (at least 1).
// Gives the plain product when it fits, else the pair in lowest terms when that
// fits, else outOfRange and leaves `result` alone.
//
// The mantissa reaches it as a pair that fits: 1 <= |p| <= 2^63 (or p = 0)
// over 1 <= q < 2^64. For an exponent of 39 or more a nonzero value is at
// least 10^39 / 2^64 > 2^63, and for -39 or less at most 2^63 / 10^39 <
// 2^-64, so both are out of range in any terms, and a saturated exponent
// (EXPONENT_LIMIT) gives what the true one would.
NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result);

// The exact method (exactValueOf) always on the wide accumulator, which takes
// any literal: the general path its one-word path must agree with.
NumberStatus exactFractionWide(const Literal& literal, Fraction& result);

} // namespace fraclit::detail

#endif
