// SPDX-License-Identifier: MIT
// A fixed-width unsigned integer of 384 bits for the exact translations: enough
// for 63 significant decimal digits, for 10^60, and for their products with a
// 64-bit denominator. No allocation; every operation is bounded.
// Internal to fraclit; not installed.
#ifndef FRACLIT_BIG_HPP
#define FRACLIT_BIG_HPP

#include <cstdint>

namespace fraclit::detail {

__extension__ typedef unsigned __int128 Wide;

inline constexpr int BIG_LIMBS = 6;

// Least significant limb first.
struct Big {
    uint64_t limbs[BIG_LIMBS];
};

inline Big bigFrom(Wide value) {
    Big big{};
    big.limbs[0] = static_cast<uint64_t>(value);
    big.limbs[1] = static_cast<uint64_t>(value >> 64);
    return big;
}

// value × factor + addend; false when the result passes 384 bits.
inline bool multiplyAdd(Big& value, uint64_t factor, uint64_t addend) {
    Wide carry = addend;
    for (uint64_t& limb : value.limbs) {
        const Wide product = static_cast<Wide>(limb) * factor + carry;
        limb = static_cast<uint64_t>(product);
        carry = product >> 64;
    }
    return carry == 0;
}

// 10^exponent, for exponent <= 38 (10^38 < 2^127).
inline Wide widePowerOfTen(int exponent) {
    Wide value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// 10^exponent, for exponent <= 115 (10^115 < 2^384).
inline Big bigPowerOfTen(int exponent) {
    Big value = bigFrom(1);
    for (int i = 0; i < exponent; ++i) {
        multiplyAdd(value, 10, 0);
    }
    return value;
}

// Divides in place by a nonzero divisor; gives the remainder.
inline uint64_t divideSmall(Big& value, uint64_t divisor) {
    Wide remainder = 0;
    for (int i = BIG_LIMBS - 1; i >= 0; --i) {
        const Wide current = (remainder << 64) | value.limbs[i];
        value.limbs[i] = static_cast<uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    return static_cast<uint64_t>(remainder);
}

inline bool isZero(const Big& value) {
    for (const uint64_t limb : value.limbs) {
        if (limb != 0) {
            return false;
        }
    }
    return true;
}

inline bool fitsUint64(const Big& value) {
    for (int i = 1; i < BIG_LIMBS; ++i) {
        if (value.limbs[i] != 0) {
            return false;
        }
    }
    return true;
}

inline int compare(const Big& left, const Big& right) {
    for (int i = BIG_LIMBS - 1; i >= 0; --i) {
        if (left.limbs[i] != right.limbs[i]) {
            return left.limbs[i] < right.limbs[i] ? -1 : 1;
        }
    }
    return 0;
}

// left + right; the callers' sums stay far below 384 bits.
inline Big add(const Big& left, const Big& right) {
    Big result{};
    Wide carry = 0;
    for (int i = 0; i < BIG_LIMBS; ++i) {
        const Wide sum = static_cast<Wide>(left.limbs[i]) + right.limbs[i] + carry;
        result.limbs[i] = static_cast<uint64_t>(sum);
        carry = sum >> 64;
    }
    return result;
}

// left - right, for left >= right.
inline Big subtract(const Big& left, const Big& right) {
    Big result{};
    uint64_t borrow = 0;
    for (int i = 0; i < BIG_LIMBS; ++i) {
        const Wide difference = static_cast<Wide>(left.limbs[i]) - right.limbs[i] - borrow;
        result.limbs[i] = static_cast<uint64_t>(difference);
        borrow = static_cast<uint64_t>(difference >> 64) != 0 ? 1 : 0;
    }
    return result;
}

inline int bitLength(const Big& value) {
    for (int i = BIG_LIMBS - 1; i >= 0; --i) {
        if (value.limbs[i] != 0) {
            return i * 64 + 64 - __builtin_clzll(value.limbs[i]);
        }
    }
    return 0;
}

inline int trailingZeroBits(const Big& value) {
    for (int i = 0; i < BIG_LIMBS; ++i) {
        if (value.limbs[i] != 0) {
            return i * 64 + __builtin_ctzll(value.limbs[i]);
        }
    }
    return 0;
}

inline void shiftLeft(Big& value, int bits) {
    for (; bits >= 64; bits -= 64) {
        for (int i = BIG_LIMBS - 1; i > 0; --i) {
            value.limbs[i] = value.limbs[i - 1];
        }
        value.limbs[0] = 0;
    }
    if (bits > 0) {
        for (int i = BIG_LIMBS - 1; i > 0; --i) {
            value.limbs[i] = (value.limbs[i] << bits) | (value.limbs[i - 1] >> (64 - bits));
        }
        value.limbs[0] <<= bits;
    }
}

inline void shiftRight(Big& value, int bits) {
    for (; bits >= 64; bits -= 64) {
        for (int i = 0; i < BIG_LIMBS - 1; ++i) {
            value.limbs[i] = value.limbs[i + 1];
        }
        value.limbs[BIG_LIMBS - 1] = 0;
    }
    if (bits > 0) {
        for (int i = 0; i < BIG_LIMBS - 1; ++i) {
            value.limbs[i] = (value.limbs[i] >> bits) | (value.limbs[i + 1] << (64 - bits));
        }
        value.limbs[BIG_LIMBS - 1] >>= bits;
    }
}

// quotient and remainder of numerator / divisor (nonzero), by shift and
// subtract from the quotient's top bit down: as many rounds as the quotient
// has bits, few in a continued fraction.
inline void divide(const Big& numerator, const Big& divisor, Big& quotient, Big& remainder) {
    quotient = Big{};
    remainder = numerator;
    if (compare(numerator, divisor) < 0) {
        return;
    }
    const int shift = bitLength(numerator) - bitLength(divisor);
    for (int bit = shift; bit >= 0; --bit) {
        Big shifted = divisor;
        shiftLeft(shifted, bit);
        if (compare(remainder, shifted) >= 0) {
            remainder = subtract(remainder, shifted);
            quotient.limbs[bit / 64] |= uint64_t{1} << (bit % 64);
        }
    }
}

} // namespace fraclit::detail

#endif
