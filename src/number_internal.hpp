// The stages of translateNumber, one function each, for the tests and the
// benchmarks. Not installed and not part of the public interface.
#ifndef FRACLIT_NUMBER_INTERNAL_HPP
#define FRACLIT_NUMBER_INTERNAL_HPP

#include <fraclit/number.hpp>

#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// The literal pattern, in POSIX extended syntax.
extern const char* const LITERAL_PATTERN;

// initNumber with another pattern: the seam for the compile-failure path.
void initNumberWithPattern(const char* pattern);

// Whether the bytes `first`..`last` match the compiled pattern, which must be
// compiled.
bool matchLiteral(const char* first, const char* last);

// A literal's parts, as pointers into its text.
struct Literal {
    const char* first;        // the minus sign or the mantissa's first byte
    const char* mantissaLast; // just past the mantissa: its 'e' or its end
    const char* last;         // just past the exponent's digits, or mantissaLast
    int64_t exponent;         // 0 without one; capped at +-EXPONENT_LIMIT
};

// Splits the text of a literal the pattern admitted (spaces around it
// allowed). False when the text is not of that form, so that no read ever
// stops silently at a byte it doesn't know.
bool splitLiteral(const char* first, const char* last, Literal& literal);

// The common front of every translation: nullptr is invalid, the pattern is
// compiled if need be (noMemory when that fails), the text is trimmed by
// WHITE_SPACE, matched and split. Gives ok with `literal` filled in.
NumberStatus admitLiteral(const char* text, Literal& literal);
// The same over exactly the bytes of `text`; a NUL byte among them is invalid.
NumberStatus admitLiteral(std::string_view text, Literal& literal);

// The exponent as written (0 without one), saturated at 10^17 in magnitude:
// far beyond any text's length, so digit positions come out exact.
int64_t readExactExponent(const Literal& literal);

// Reads the mantissa alone, or the whole value (mantissa and exponent), as the
// nearest double, whatever the current locale. Gives ok; invalid when the read
// doesn't use all of its text; outOfRange when the value overflows, or when a
// nonzero mantissa underflows to 0.
NumberStatus readMantissa(const Literal& literal, double& value);
NumberStatus readValue(const Literal& literal, double& value);

// Applies 10^exponent exactly to `numerator` over `denominator` (at least 1).
// Gives the plain product when it fits, else the pair in lowest terms when that
// fits, else outOfRange and leaves `result` alone.
NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result);

// From this exponent magnitude up scaling gives the same result as with any
// larger one (out of range, or 0 over 1), so splitLiteral caps there.
inline constexpr int64_t EXPONENT_LIMIT = 1000;

} // namespace fraclit::detail

#endif
