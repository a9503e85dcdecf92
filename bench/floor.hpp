// SPDX-License-Identifier: MIT
// The floor every translation is compared with, the work any translation must
// do: std::from_chars of the literal's mantissa and today's floating expansion
// of the double (floatingContinuedFraction, doubleToFraction as it was before
// the certified integer expansion, on its best clone). It stays as it is, so
// that a faster translation lowers the ratio.
#ifndef FRACLIT_BENCH_FLOOR_HPP
#define FRACLIT_BENCH_FLOOR_HPP

#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit::bench {

// The mantissas (sign, digits and point) of the admitted ones of `texts`.
inline std::vector<std::string> floorMantissas(const std::vector<std::string>& texts) {
    std::vector<std::string> mantissas;
    for (const std::string& text : texts) {
        detail::Literal literal{};
        if (detail::admitLiteral(std::string_view(text), literal) == NumberStatus::ok) {
            mantissas.emplace_back(literal.first, literal.mantissaLast);
        }
    }
    return mantissas;
}

// The floor of one mantissa; the numerator, for the caller to keep.
inline int64_t floorOfMantissa(const std::string& mantissa, uint64_t& denominator) {
    double value = 0.0;
    std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), value);
    int64_t numerator = 0;
    detail::floatingContinuedFraction(value, &numerator, &denominator);
    return numerator;
}

} // namespace fraclit::bench

#endif
