// SPDX-License-Identifier: MIT
// A ratio's parts, read from its digits (which '_' may separate) into 384-bit
// integers, and reduced by Euclid's algorithm on them. Parts that pass 384
// bits are read into naturals of any length (natural.hpp), in working space
// from the heap, and brought down by their continued fraction.
#include "methods/ratio.hpp"

#include "arithmetic/big.hpp"
#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "arithmetic/natural.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

// A mixed number's numerator as written, W d + n, where d and n are as
// written and it fits 384 bits.
bool withWhole(const Literal& literal, const Big& denominator, Big& numerator) {
    if (literal.wholeOverflow) {
        return false;
    }
    Big scaled = denominator;
    if (!multiplyAdd(scaled, literal.whole, 0)) {
        return false;
    }
    numerator = add(scaled, numerator);
    return compare(numerator, scaled) >= 0; // no carry out of the top limb
}

} // namespace

namespace {

// The parts within 384 bits, with the trailing zeros both have taken out.
bool smallParts(const Literal& literal, Big& numerator, Big& denominator) {
    if (!readNumerator(literal, numerator) || !readDenominator(literal, denominator)) {
        return false;
    }
    const int64_t numeratorZeros = numeratorTrailingZeros(literal);
    const int64_t common = std::min(numeratorZeros, literal.denominatorTrailingZeros);
    return scaleByTen(numerator, numeratorZeros - common) &&
           scaleByTen(denominator, literal.denominatorTrailingZeros - common);
}

// The digit counts of the parts once the zeros both end in are taken out.
struct PartLengths {
    std::size_t numerator;
    std::size_t numeratorKept; // its digits before the zeros it keeps
    std::size_t denominator;
    std::size_t denominatorKept;
};

PartLengths partLengths(const Literal& literal) {
    const int64_t numeratorZeros = numeratorTrailingZeros(literal);
    const int64_t common = std::min(numeratorZeros, literal.denominatorTrailingZeros);
    const int64_t denominatorKept = literal.denominatorDigits - literal.denominatorTrailingZeros;
    return {static_cast<std::size_t>(literal.significant + numeratorZeros - common),
            static_cast<std::size_t>(literal.significant),
            static_cast<std::size_t>(literal.denominatorDigits - common),
            static_cast<std::size_t>(denominatorKept)};
}

void readNatural(const Literal& literal, const PartLengths& lengths, Natural& numerator,
                 Natural& denominator) {
    clearNatural(numerator);
    std::size_t index = 0;
    for (int64_t k = literal.firstNonzero; k <= literal.lastNonzero; ++k, ++index) {
        placeDigit(numerator, lengths.numerator, index, static_cast<unsigned>(literal.digitAt(k)));
    }
    trimNatural(numerator);
    clearNatural(denominator);
    const char* at = literal.denominatorFirst;
    for (std::size_t k = 0; k < lengths.denominatorKept; ++at) {
        if (*at != '_') {
            placeDigit(denominator, lengths.denominator, k, static_cast<unsigned>(*at - '0'));
            ++k;
        }
    }
    trimNatural(denominator);
}

// Parts of any length: one block of the heap for both and the scratch, the
// continued fraction down to a stand-in of 384 bits.
RatioParts largeParts(const Literal& literal, Big& numerator, Big& denominator) {
    const PartLengths lengths = partLengths(literal);
    const std::size_t numeratorLimbs = limbsForDigits(lengths.numerator);
    const std::size_t denominatorLimbs = limbsForDigits(lengths.denominator);
    const std::size_t scratchLimbs = std::max(numeratorLimbs, denominatorLimbs) + 10;
    auto* block = static_cast<uint32_t*>(
        std::malloc((numeratorLimbs + denominatorLimbs + scratchLimbs) * sizeof(uint32_t)));
    if (block == nullptr) {
        return RatioParts::outOfMemory;
    }
    Natural n{block, 0, numeratorLimbs};
    Natural d{block + numeratorLimbs, 0, denominatorLimbs};
    Natural scratch{block + numeratorLimbs + denominatorLimbs, 0, scratchLimbs};
    readNatural(literal, lengths, n, d);
    const SmallRatio kind = smallRatioOf(n, d, scratch, numerator, denominator);
    std::free(block);
    switch (kind) {
    case SmallRatio::exact:
        return RatioParts::exact;
    case SmallRatio::standIn:
        return RatioParts::standIn;
    case SmallRatio::tooLarge:
        break;
    }
    return RatioParts::outOfRange;
}

} // namespace

namespace {

// The parts of n / d alone, a mixed number's whole left out.
RatioParts fractionParts(const Literal& literal, Big& numerator, Big& denominator, int bits) {
    if (literal.significant == 0) {
        numerator = Big{};
        denominator = bigFrom(1);
        return RatioParts::exact;
    }
    if (smallParts(literal, numerator, denominator) && bitLength(numerator) <= bits &&
        bitLength(denominator) <= bits) {
        return RatioParts::exact;
    }
    return largeParts(literal, numerator, denominator);
}

// W below 2^64 and bits for W d + n.
constexpr int WHOLE_BITS = 65;

// numerator = whole × denominator + numerator, within 384 bits (the parts
// were read within 384 - WHOLE_BITS).
void addWhole(uint64_t whole, const Big& denominator, Big& numerator) {
    Big scaled = denominator;
    multiplyAdd(scaled, whole, 0);
    numerator = add(scaled, numerator);
}

} // namespace

// A mixed number W + n / d is (W d + n) / d, n / d's parts read first: the
// same side of every fraction p / q as n / d is of p / q - W, whose
// denominator is q too, so a stand-in for n / d stands in for W + n / d.
RatioParts ratioParts(const Literal& literal, Big& numerator, Big& denominator, int bits) {
    if (!literal.mixed) {
        return fractionParts(literal, numerator, denominator, bits);
    }
    if (literal.wholeOverflow) {
        return RatioParts::outOfRange; // |W + n / d| >= 2^64
    }
    const RatioParts parts = fractionParts(literal, numerator, denominator, bits - WHOLE_BITS);
    if (parts == RatioParts::exact || parts == RatioParts::standIn) {
        addWhole(literal.whole, denominator, numerator);
    }
    return parts;
}

NumberStatus ratioStatus(RatioParts parts) {
    switch (parts) {
    case RatioParts::exact:
    case RatioParts::standIn:
        return NumberStatus::ok;
    case RatioParts::outOfRange:
        return NumberStatus::outOfRange;
    case RatioParts::outOfMemory:
        return NumberStatus::outOfMemory;
    }
    return NumberStatus::outOfRange;
}

NumberStatus ratioInLowestTerms(const Literal& literal, Fraction& result) {
    if (literal.significant == 0 && (!literal.mixed || literal.whole == 0)) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    Big numerator{};
    Big denominator{};
    const RatioParts parts = ratioParts(literal, numerator, denominator);
    if (parts != RatioParts::exact) {
        // A stand-in's value has a denominator past 2^130 in lowest terms.
        return parts == RatioParts::outOfMemory ? NumberStatus::outOfMemory
                                                : NumberStatus::outOfRange;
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
                      scaleByTen(denominator, literal.denominatorTrailingZeros) &&
                      (!literal.mixed || withWhole(literal, denominator, numerator));
    if (read &&
        deliverParts(numerator, denominator, literal.negative, result) == NumberStatus::ok) {
        return NumberStatus::ok;
    }
    return ratioInLowestTerms(literal, result);
}

} // namespace fraclit::detail
