// SPDX-License-Identifier: MIT
// A ratio's parts, read from its digits (which '_' may separate) into 384-bit
// integers, and reduced by Euclid's algorithm on them.
#include "methods/ratio.hpp"

#include "arithmetic/big.hpp"
#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"

#include <algorithm>
#include <cstdint>

namespace fraclit::detail {
namespace {

// The numerator's digits from its first nonzero one, and the zeros after
// its last.
bool readNumerator(const Literal& literal, Big& value) {
    value = Big{};
    for (int64_t k = literal.firstNonzero; k <= literal.lastNonzero; ++k) {
        if (!multiplyAdd(value, 10, static_cast<uint64_t>(literal.digitAt(k)))) {
            return false;
        }
    }
    return true;
}

int64_t numeratorTrailingZeros(const Literal& literal) {
    return literal.significant == 0 ? 0 : literal.digitCount - 1 - literal.lastNonzero;
}

// The denominator's digits but its trailing zeros.
bool readDenominator(const Literal& literal, Big& value) {
    value = Big{};
    const int64_t kept = literal.denominatorDigits - literal.denominatorTrailingZeros;
    const char* at = literal.denominatorFirst;
    for (int64_t k = 0; k < kept; ++at) {
        if (*at == '_') {
            continue;
        }
        if (!multiplyAdd(value, 10, static_cast<uint64_t>(*at - '0'))) {
            return false;
        }
        ++k;
    }
    return true;
}

bool scaleByTen(Big& value, int64_t zeros) {
    for (int64_t i = 0; i < zeros; ++i) {
        if (!multiplyAdd(value, 10, 0)) {
            return false;
        }
    }
    return true;
}

Big greatestCommonDivisor(Big left, Big right) {
    while (!isZero(right)) {
        Big quotient{};
        Big remainder{};
        divide(left, right, quotient, remainder);
        left = right;
        right = remainder;
    }
    return left;
}

// {±magnitude, denominator} when both fit.
NumberStatus deliverParts(const Big& magnitude, const Big& denominator, bool negative,
                          Fraction& result) {
    if (!fitsUint64(magnitude) || !fitsUint64(denominator) ||
        !fitsMagnitude(magnitude.limbs[0], negative)) {
        return NumberStatus::outOfRange;
    }
    result = {fromMagnitude(magnitude.limbs[0], negative), denominator.limbs[0]};
    return NumberStatus::ok;
}

} // namespace

bool ratioParts(const Literal& literal, Big& numerator, Big& denominator) {
    if (!readNumerator(literal, numerator) || !readDenominator(literal, denominator)) {
        return false;
    }
    const int64_t numeratorZeros = numeratorTrailingZeros(literal);
    const int64_t common = std::min(numeratorZeros, literal.denominatorTrailingZeros);
    return literal.significant == 0 ||
           (scaleByTen(numerator, numeratorZeros - common) &&
            scaleByTen(denominator, literal.denominatorTrailingZeros - common));
}

NumberStatus ratioInLowestTerms(const Literal& literal, Fraction& result) {
    if (literal.significant == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    Big numerator{};
    Big denominator{};
    if (!ratioParts(literal, numerator, denominator)) {
        return NumberStatus::outOfRange;
    }
    const Big common = greatestCommonDivisor(numerator, denominator);
    Big remainder{};
    Big reducedNumerator{};
    Big reducedDenominator{};
    divide(numerator, common, reducedNumerator, remainder);
    divide(denominator, common, reducedDenominator, remainder);
    return deliverParts(reducedNumerator, reducedDenominator, literal.negative, result);
}

NumberStatus ratioAsWritten(const Literal& literal, Fraction& result) {
    Big numerator{};
    Big denominator{};
    const bool read = readNumerator(literal, numerator) && readDenominator(literal, denominator) &&
                      scaleByTen(numerator, numeratorTrailingZeros(literal)) &&
                      scaleByTen(denominator, literal.denominatorTrailingZeros);
    if (read &&
        deliverParts(numerator, denominator, literal.negative, result) == NumberStatus::ok) {
        return NumberStatus::ok;
    }
    return ratioInLowestTerms(literal, result);
}

} // namespace fraclit::detail
