// SPDX-License-Identifier: MIT
// The 64-bit limits a fraction must keep to, the exact powers of two, five and
// ten within them, and the sign-and-magnitude helpers every translation uses.
// Internal to fraclit; not installed.
#ifndef FRACLIT_MAGNITUDE_HPP
#define FRACLIT_MAGNITUDE_HPP

#include <array>
#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

// The largest magnitudes a numerator may have: 2^63 when negative, 2^63 - 1
// when not.
inline constexpr uint64_t NEGATIVE_LIMIT = uint64_t{1} << 63;
inline constexpr uint64_t POSITIVE_LIMIT = NEGATIVE_LIMIT - 1;

// The same limits as doubles, and the first double past every denominator.
inline constexpr double TWO_TO_63 = 0x1p63;
inline constexpr double TWO_TO_64 = 0x1p64;

// The largest exponents whose powers fit uint64: 2^63, 5^27 < 2^64 < 5^28 and
// 10^19 < 2^64 < 10^20.
inline constexpr int64_t LARGEST_POWER_OF_TWO = 63;
inline constexpr int64_t LARGEST_POWER_OF_FIVE = 27;
inline constexpr int64_t LARGEST_POWER_OF_TEN = 19;

template <std::size_t Count> constexpr std::array<uint64_t, Count> powersOf(uint64_t base) {
    std::array<uint64_t, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i) {
        powers[i] = powers[i - 1] * base;
    }
    return powers;
}

inline constexpr auto POWERS_OF_FIVE = powersOf<LARGEST_POWER_OF_FIVE + 1>(5);
inline constexpr auto POWERS_OF_TEN = powersOf<LARGEST_POWER_OF_TEN + 1>(10);

// 10^0 to 10^22 as doubles, each exact (5^22 < 2^53).
inline constexpr int LARGEST_EXACT_DOUBLE_POWER_OF_TEN = 22;
inline constexpr auto DOUBLE_POWERS_OF_TEN = [] {
    std::array<double, LARGEST_EXACT_DOUBLE_POWER_OF_TEN + 1> powers{};
    powers[0] = 1.0;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10.0;
    }
    return powers;
}();

// The largest integer below which every integer is a double.
inline constexpr uint64_t TWO_TO_53 = uint64_t{1} << 53;

// The negative limit is the positive one and 1: a sum, not a branch.
static_assert(NEGATIVE_LIMIT == POSITIVE_LIMIT + 1);
inline bool fitsMagnitude(uint64_t magnitude, bool negative) {
    return magnitude <= POSITIVE_LIMIT + uint64_t{negative};
}

// The numerator of that magnitude and sign; the magnitude must fit. The
// magnitude negated by a mask of the sign: no branch.
inline int64_t fromMagnitude(uint64_t magnitude, bool negative) {
    const uint64_t mask = 0 - uint64_t{negative};
    return static_cast<int64_t>((magnitude ^ mask) - mask);
}

// |value|, INT64_MIN included.
inline uint64_t magnitudeOf(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Division by a power of five without a division: x × inverse(5^k) mod 2^64
// is x / 5^k when 5^k divides x, which is exactly when it comes to at most
// (2^64 - 1) / 5^k.
struct DivisionByPowerOfFive {
    uint64_t inverse;
    uint64_t largestQuotient;
    int64_t power;
};

constexpr uint64_t inverseOf(uint64_t odd) {
    uint64_t inverse = odd; // right to 3 bits; each step doubles them
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - odd * inverse;
    }
    return inverse;
}

constexpr DivisionByPowerOfFive byFiveToThe(int64_t power) {
    const uint64_t divisor = POWERS_OF_FIVE[static_cast<std::size_t>(power)];
    return {inverseOf(divisor), UINT64_MAX / divisor, power};
}

// Whether `value` is a multiple of 5 (0 is one): one product and one
// comparison, the test of divideOutFives' steps.
inline bool multipleOfFive(uint64_t value) {
    constexpr DivisionByPowerOfFive five = byFiveToThe(1);
    return value * five.inverse <= five.largestQuotient;
}

// 5^16 down to 5: any count of fives below 32 (a word holds at most 27) is
// taken as the sum of those that divide what is left.
inline constexpr DivisionByPowerOfFive FIVES_DESCENDING[] = {
    byFiveToThe(16), byFiveToThe(8), byFiveToThe(4), byFiveToThe(2), byFiveToThe(1)};

// Divides min(f, limit) factors of five out of `value`, f the number it has,
// and gives how many, with no branch.
inline int64_t divideOutFives(uint64_t& value, int64_t limit) {
    int64_t taken = 0;
    for (const DivisionByPowerOfFive& step : FIVES_DESCENDING) {
        const uint64_t quotient = value * step.inverse;
        const bool divides = quotient <= step.largestQuotient && taken + step.power <= limit;
        value = divides ? quotient : value;
        taken += divides ? step.power : 0;
    }
    return taken;
}

// Divides the fives common to `first` and `second` out of both, with no
// branch.
inline void divideOutCommonFives(uint64_t& first, uint64_t& second) {
    for (const DivisionByPowerOfFive& step : FIVES_DESCENDING) {
        const uint64_t firstQuotient = first * step.inverse;
        const uint64_t secondQuotient = second * step.inverse;
        const bool divides =
            firstQuotient <= step.largestQuotient && secondQuotient <= step.largestQuotient;
        first = divides ? firstQuotient : first;
        second = divides ? secondQuotient : second;
    }
}

} // namespace fraclit::detail

#endif
