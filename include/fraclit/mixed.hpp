// SPDX-License-Identifier: MIT
// Fractions written as mixed numbers: "5 3/16", "-1 1/2", "3", "3/4".
#ifndef FRACLIT_MIXED_HPP
#define FRACLIT_MIXED_HPP

#include <fraclit/export.h>
#include <fraclit/number.hpp>

#include <cstddef>
#include <string_view>

namespace fraclit {

// Whether `separator` keeps a mixed number readable as one: not empty, and no
// digit or '/' in it ("" would make {83, 16} "53/16", "1" would make it
// "513/16").
FRACLIT_EXPORT bool mixedSeparatorReadable(std::string_view separator) noexcept;

// Writes `fraction` as a mixed number: the whole part, `separator`, then the
// rest over the denominator as given (not reduced: {12, 16} is "12/16", {83,
// 16} is "5 3/16"). The sign goes first: {-3, 2} is "-1 1/2". A whole number
// stands alone ({3, 1} is "3", {0, 1} is "0"), and so does a fraction below
// one ({3, 4} is "3/4", {-1, 2} is "-1/2"). A denominator of 0 (no value)
// writes nothing, and so does a separator that mixedSeparatorReadable
// refuses.
// As snprintf: writes at most `size` bytes, the last a NUL when `size` is not
// 0 (so a short buffer holds the text cut short), and returns the length of
// the whole text without the NUL; `buffer` may be nullptr when `size` is 0.
// Never: allocates, or reads the separator past its view.
FRACLIT_EXPORT std::size_t formatMixed(Fraction fraction, char* buffer, std::size_t size,
                                       std::string_view separator = " ") noexcept;

} // namespace fraclit

#endif
