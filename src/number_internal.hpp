// The stages of translateNumber, one function each, for the tests and the
// benchmarks. Not installed and not part of the public interface.
#ifndef FRACLIT_NUMBER_INTERNAL_HPP
#define FRACLIT_NUMBER_INTERNAL_HPP

#include "number.hpp"

#include <cstdint>

namespace fraclit::detail {

// The literal pattern, in POSIX extended syntax.
extern const char* const LITERAL_PATTERN;

// initNumber with another pattern: the seam for the compile-failure path.
void initNumberWithPattern(const char* pattern);

enum class MatchOutcome { match, noMatch, noMemory, error };

// Matches `text` against the compiled pattern, which must be compiled.
MatchOutcome matchLiteral(const char* text);

// Cuts `text` at its first 'e' and gives the exponent written behind it, or 0
// when there is none. Magnitudes beyond EXPONENT_LIMIT are read as the limit.
int64_t splitExponent(char* text);

// Reads the mantissa text (already cut at its exponent) as the nearest double,
// whatever the current locale. Gives ok, or outOfRange when the text overflows
// or when a nonzero mantissa underflows to 0.
NumberStatus readMantissa(const char* text, double& value);

// Applies 10^exponent exactly to `numerator` over `denominator` (at least 1).
// Gives the plain product when it fits, else the pair in lowest terms when that
// fits, else outOfRange and leaves `result` alone.
NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result);

// From this exponent magnitude up every literal gives the same result as with
// any larger one (out of range, or 0 over 1), so splitExponent caps there.
inline constexpr int64_t EXPONENT_LIMIT = 1000;

} // namespace fraclit::detail

#endif
