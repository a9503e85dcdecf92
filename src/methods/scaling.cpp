// SPDX-License-Identifier: MIT
// The continued-fraction method's last step: the mantissa's convergent scaled
// exactly by the literal's power of ten, in lowest terms where the plain
// product doesn't fit, and the fallback to the whole value's double where
// neither does.
#include <fraclit/number.hpp>

#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "methods/continued_fraction_steps.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

namespace fraclit::detail {
namespace {

// Divides up to `limit` factors of two and of five out of `value` (nonzero) and
// gives how many of each went: the greatest common divisor of `value` and
// 10^limit, taken out.
struct TwosAndFives {
    int64_t twos;
    int64_t fives;
};
TwosAndFives divideOutTwosAndFives(uint64_t& value, int64_t limit) {
    const int64_t twos = std::min<int64_t>(limit, std::countr_zero(value));
    value >>= twos;
    int64_t fives = 0;
    while (fives < limit && value % 5 == 0) {
        value /= 5;
        ++fives;
    }
    return {twos, fives};
}

} // namespace

namespace continued_fraction_steps {

NumberStatus finishTranslation(const Literal& literal, NumberStatus expanded,
                               const Fraction& convergent, Fraction& result) {
    NumberStatus scaled = expanded;
    if (scaled == NumberStatus::ok && literal.exponent == 0) {
        result = convergent; // what scaling by 10^0 gives: the convergent fits
        return NumberStatus::ok;
    }
    if (scaled == NumberStatus::ok) {
        scaled = scaleByPowerOfTen(convergent.numerator, convergent.denominator, literal.exponent,
                                   result);
    }
    return scaled == NumberStatus::outOfRange ? roundedValue(literal, result) : scaled;
}

} // namespace continued_fraction_steps

NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result) {
    const bool negative = numerator < 0;
    const uint64_t magnitude = magnitudeOf(numerator);

    uint64_t plainNumerator = magnitude;
    uint64_t plainDenominator = denominator;
    const bool plainFits = exponent >= 0 ? multiplyByPowerOfTen(plainNumerator, exponent)
                                         : multiplyByPowerOfTen(plainDenominator, -exponent);
    if (plainFits && fitsMagnitude(plainNumerator, negative)) {
        result = {fromMagnitude(plainNumerator, negative), plainDenominator};
        return NumberStatus::ok;
    }

    // Lowest terms. With p/q coprime, gcd(p × 10^e, q) = gcd(10^e, q), which is
    // made of the twos and fives of q; likewise for a negative exponent on p.
    // So the reduced pair is found without ever forming 10^e.
    const uint64_t common = std::gcd(magnitude, denominator);
    uint64_t reducedNumerator = magnitude / common;
    uint64_t reducedDenominator = denominator / common;
    if (reducedNumerator == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    bool reducedFits = false;
    if (exponent >= 0) {
        const auto taken = divideOutTwosAndFives(reducedDenominator, exponent);
        reducedFits =
            multiplyByTwosAndFives(reducedNumerator, exponent - taken.twos, exponent - taken.fives);
    } else {
        const auto taken = divideOutTwosAndFives(reducedNumerator, -exponent);
        reducedFits = multiplyByTwosAndFives(reducedDenominator, -exponent - taken.twos,
                                             -exponent - taken.fives);
    }
    if (!reducedFits || !fitsMagnitude(reducedNumerator, negative)) {
        return NumberStatus::outOfRange;
    }
    result = {fromMagnitude(reducedNumerator, negative), reducedDenominator};
    return NumberStatus::ok;
}

} // namespace fraclit::detail
