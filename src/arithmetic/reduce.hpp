// SPDX-License-Identifier: MIT
// Lowest terms for many translations at once. Internal to fraclit; not
// installed.
#ifndef FRACLIT_REDUCE_HPP
#define FRACLIT_REDUCE_HPP

#include <fraclit/number.hpp>

#include <cstddef>

namespace fraclit::detail {

// Each of `count` translations by continued fraction (translateNumber's and
// translateNumbers' results, their failures' {0, 0} left alone) in lowest
// terms, as reduceFraction gives it, by dividing out the twos and fives they
// share: the only common factors such a fraction can have while its
// numerator and denominator are at most 2^53 (past that, by gcd as well).
// Other fractions of at most 2^53 may keep common factors besides 2 and 5.
void reduceTranslations(Fraction* fractions, std::size_t count) noexcept;

} // namespace fraclit::detail

#endif
