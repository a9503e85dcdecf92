// SPDX-License-Identifier: MIT
// The values of a ratio "n/d" of the python syntax, for the methods: its
// parts as written, and in lowest terms. Internal to fraclit; not installed.
#ifndef FRACLIT_RATIO_HPP
#define FRACLIT_RATIO_HPP

#include <fraclit/number.hpp>

#include "arithmetic/big.hpp"
#include "reader/literal.hpp"

namespace fraclit::detail {

// |n| and d with the trailing zeros they share taken out: false when either
// passes 384 bits (a part of more than about 115 digits once those zeros are
// gone), which every method then gives as out of range.
bool ratioParts(const Literal& literal, Big& numerator, Big& denominator);

// n/d in lowest terms, the sign on the numerator; zero is {0, 1}.
NumberStatus ratioInLowestTerms(const Literal& literal, Fraction& result);

// n over d as written when both fit, else in lowest terms when those fit.
NumberStatus ratioAsWritten(const Literal& literal, Fraction& result);

} // namespace fraclit::detail

#endif
