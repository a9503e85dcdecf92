// SPDX-License-Identifier: MIT
// Checked 64-bit arithmetic: products and powers that tell when they would
// pass uint64 rather than wrap. Internal to fraclit; not installed.
#ifndef FRACLIT_CHECKED_HPP
#define FRACLIT_CHECKED_HPP

#include "arithmetic/magnitude.hpp"

#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

// value × factor; false (value unspecified) when it passes uint64.
inline bool multiplyChecked(uint64_t& value, uint64_t factor) {
    return !__builtin_mul_overflow(value, factor, &value);
}

// 2^power, 5^power or 10^power for power >= 0; false when it passes uint64.
inline bool powerOfTwo(int64_t power, uint64_t& result) {
    if (power > LARGEST_POWER_OF_TWO) {
        return false;
    }
    result = uint64_t{1} << power;
    return true;
}
inline bool powerOfFive(int64_t power, uint64_t& result) {
    if (power > LARGEST_POWER_OF_FIVE) {
        return false;
    }
    result = POWERS_OF_FIVE[static_cast<std::size_t>(power)];
    return true;
}
inline bool powerOfTen(int64_t power, uint64_t& result) {
    if (power > LARGEST_POWER_OF_TEN) {
        return false;
    }
    result = POWERS_OF_TEN[static_cast<std::size_t>(power)];
    return true;
}

// value × 10^power (power >= 0); 0 stays 0 whatever the power.
inline bool multiplyByPowerOfTen(uint64_t& value, int64_t power) {
    uint64_t factor = 0;
    return value == 0 || (powerOfTen(power, factor) && multiplyChecked(value, factor));
}

// value × 2^twos × 5^fives (both >= 0); 0 stays 0.
inline bool multiplyByTwosAndFives(uint64_t& value, int64_t twos, int64_t fives) {
    uint64_t two = 0;
    uint64_t five = 0;
    return value == 0 || (powerOfTwo(twos, two) && powerOfFive(fives, five) &&
                          multiplyChecked(value, two) && multiplyChecked(value, five));
}

} // namespace fraclit::detail

#endif
