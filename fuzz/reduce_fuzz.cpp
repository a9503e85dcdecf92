// SPDX-License-Identifier: MIT
// gcd and simplifyFraction on any pair of 64-bit values: no trap (the
// sanitizers report a division overflow), and the reduced pair has the
// input's value whenever the input's denominator is nonzero and no quotient
// overflows.
#include "fuzz_check.hpp"

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

__extension__ typedef __int128 Wide;

constexpr int64_t LOWEST = std::numeric_limits<int64_t>::min();

Wide magnitude(Wide value) {
    return value < 0 ? -value : value;
}

uint64_t unsignedMagnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 16) {
        return 0;
    }
    int64_t numerator = 0;
    int64_t denominator = 0;
    std::memcpy(&numerator, data, sizeof numerator);
    std::memcpy(&denominator, data + 8, sizeof denominator);

    const int64_t divisor = fraclit::gcd(numerator, denominator);
    // The magnitude is the greatest common divisor, judged by std::gcd of the
    // unsigned magnitudes rather than by the function under test.
    FUZZ_CHECK(static_cast<uint64_t>(magnitude(divisor)) ==
               std::gcd(unsignedMagnitude(numerator), unsignedMagnitude(denominator)));
    if (numerator != 0 || denominator != 0) {
        FUZZ_CHECK(divisor != 0);
        FUZZ_CHECK(numerator % (divisor == -1 ? 1 : divisor) == 0);
        FUZZ_CHECK(denominator % (divisor == -1 ? 1 : divisor) == 0);
    }

    int64_t reducedNumerator = numerator;
    int64_t reducedDenominator = denominator;
    fraclit::simplifyFraction(&reducedNumerator, &reducedDenominator);

    const bool overflows = divisor == -1 && (numerator == LOWEST || denominator == LOWEST);
    if (divisor == 0 || overflows) {
        FUZZ_CHECK(reducedNumerator == numerator && reducedDenominator == denominator);
        return 0;
    }
    FUZZ_CHECK(reducedNumerator == numerator / divisor);
    FUZZ_CHECK(reducedDenominator == denominator / divisor);
    if (denominator != 0) {
        // Same value, and in lowest terms.
        FUZZ_CHECK(Wide{reducedNumerator} * denominator == Wide{numerator} * reducedDenominator);
        FUZZ_CHECK(std::gcd(unsignedMagnitude(reducedNumerator),
                            unsignedMagnitude(reducedDenominator)) == 1);
    }
    return 0;
}
