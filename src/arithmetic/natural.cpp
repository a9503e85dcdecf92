// SPDX-License-Identifier: MIT
// Naturals of any length and the continued fraction of their ratio down to
// a 130-bit denominator.
#include "arithmetic/natural.hpp"

#include <cstring>
#include <utility>

namespace fraclit::detail {
namespace {

constexpr uint32_t POWERS[NATURAL_DIGITS] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};

// At most 9 limbs of 10^9 hold a factor below 2^256 (10^81 > 2^256).
constexpr std::size_t FACTOR_LIMBS = 9;

std::size_t factorLimbs(Big factor, uint32_t (&limbs)[FACTOR_LIMBS]) {
    std::size_t count = 0;
    while (!isZero(factor) && count < FACTOR_LIMBS) {
        limbs[count++] = static_cast<uint32_t>(divideSmall(factor, NATURAL_BASE));
    }
    return count;
}

// left × right, both below 2^192 here, in 384 bits.
Big multiplyBig(const Big& left, const Big& right) {
    Big product{};
    for (int i = 0; i < BIG_LIMBS; ++i) {
        Wide carry = 0;
        for (int j = 0; i + j < BIG_LIMBS; ++j) {
            const Wide sum =
                static_cast<Wide>(left.limbs[i]) * right.limbs[j] + product.limbs[i + j] + carry;
            product.limbs[i + j] = static_cast<uint64_t>(sum);
            carry = sum >> 64;
        }
    }
    return product;
}

Big bigPowerOfTwo(int exponent) {
    Big value{};
    value.limbs[exponent / 64] = uint64_t{1} << (exponent % 64);
    return value;
}

// Whether factor × divisor <= value; the product is left in scratch.
bool productAtMost(const Big& factor, const Natural& divisor, const Natural& value,
                   Natural& scratch) {
    multiplyNatural(divisor, factor, scratch);
    return compareNatural(scratch, value) <= 0;
}

// floor(value / divisor) into quotient when it is below cap (cap >= 1,
// cap < 2^255); false when it is cap or more. By doubling, then halving the
// interval: about twice as many products as the quotient has bits.
bool quotientBelow(const Natural& value, const Natural& divisor, const Big& cap, Natural& scratch,
                   Big& quotient) {
    quotient = Big{};
    if (compareNatural(value, divisor) < 0) {
        return true;
    }
    const Big one = bigFrom(1);
    if (compare(cap, one) <= 0) {
        return false;
    }
    Big low = one; // low × divisor <= value
    Big high = bigFrom(2);
    while (compare(high, cap) < 0 && productAtMost(high, divisor, value, scratch)) {
        low = high;
        shiftLeft(high, 1);
    }
    if (compare(high, cap) >= 0) {
        if (productAtMost(cap, divisor, value, scratch)) {
            return false;
        }
        high = cap;
    }
    // low × divisor <= value < high × divisor
    while (compare(subtract(high, low), one) > 0) {
        Big middle = add(low, high);
        shiftRight(middle, 1);
        if (productAtMost(middle, divisor, value, scratch)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    quotient = low;
    return true;
}

} // namespace

void clearNatural(Natural& value) {
    std::memset(value.limbs, 0, value.capacity * sizeof value.limbs[0]);
    value.size = value.capacity;
}

void placeDigit(Natural& value, std::size_t total, std::size_t index, unsigned digit) {
    const std::size_t place = total - 1 - index;
    value.limbs[place / NATURAL_DIGITS] += digit * POWERS[place % NATURAL_DIGITS];
}

void trimNatural(Natural& value) {
    while (value.size > 0 && value.limbs[value.size - 1] == 0) {
        --value.size;
    }
}

int compareNatural(const Natural& left, const Natural& right) {
    if (left.size != right.size) {
        return left.size < right.size ? -1 : 1;
    }
    for (std::size_t i = left.size; i-- > 0;) {
        if (left.limbs[i] != right.limbs[i]) {
            return left.limbs[i] < right.limbs[i] ? -1 : 1;
        }
    }
    return 0;
}

void multiplyNatural(const Natural& value, const Big& factor, Natural& product) {
    uint32_t limbs[FACTOR_LIMBS];
    const std::size_t count = factorLimbs(factor, limbs);
    product.size = value.size + count;
    std::memset(product.limbs, 0, product.size * sizeof product.limbs[0]);
    for (std::size_t j = 0; j < count; ++j) {
        uint64_t carry = 0;
        for (std::size_t i = 0; i < value.size; ++i) {
            const uint64_t sum =
                static_cast<uint64_t>(value.limbs[i]) * limbs[j] + product.limbs[i + j] + carry;
            product.limbs[i + j] = static_cast<uint32_t>(sum % NATURAL_BASE);
            carry = sum / NATURAL_BASE;
        }
        product.limbs[value.size + j] = static_cast<uint32_t>(carry);
    }
    trimNatural(product);
}

void subtractNatural(Natural& value, const Natural& subtrahend) {
    uint32_t borrow = 0;
    for (std::size_t i = 0; i < value.size; ++i) {
        const uint32_t taken = (i < subtrahend.size ? subtrahend.limbs[i] : 0) + borrow;
        borrow = value.limbs[i] < taken ? 1 : 0;
        value.limbs[i] = value.limbs[i] + (borrow != 0 ? NATURAL_BASE : 0) - taken;
    }
    trimNatural(value);
}

SmallRatio smallRatioOf(Natural& n, Natural& d, Natural& scratch, Big& numerator,
                        Big& denominator) {
    Big whole{};
    if (!quotientBelow(n, d, bigPowerOfTwo(64), scratch, whole)) {
        return SmallRatio::tooLarge;
    }
    multiplyNatural(d, whole, scratch);
    subtractNatural(n, scratch); // n mod d
    // The convergents h / k of (n mod d) / d = 1 / (d / (n mod d)), each
    // step's partial quotient that of above / below.
    Natural* above = &d;
    Natural* below = &n;
    Big h0 = bigFrom(1);
    Big k0{};
    Big h1{};
    Big k1 = bigFrom(1);
    const Big limit = bigPowerOfTwo(SMALL_RATIO_LIMIT_BITS);
    SmallRatio kind = SmallRatio::exact;
    while (below->size != 0) {
        // The least c with c k1 + k0 > limit: a partial quotient of c or more
        // takes the semiconvergent (c h1 + h0) / (c k1 + k0), which lies on
        // the far side of no fraction with a denominator up to limit.
        Big quotient{};
        Big rest{};
        divide(subtract(limit, k0), k1, quotient, rest);
        const Big least = add(quotient, bigFrom(1));
        Big partial{};
        if (!quotientBelow(*above, *below, least, scratch, partial)) {
            partial = least;
            kind = SmallRatio::standIn;
        }
        const Big h2 = add(multiplyBig(partial, h1), h0);
        const Big k2 = add(multiplyBig(partial, k1), k0);
        h0 = h1;
        k0 = k1;
        h1 = h2;
        k1 = k2;
        if (kind == SmallRatio::standIn) {
            break;
        }
        multiplyNatural(*below, partial, scratch);
        subtractNatural(*above, scratch);
        std::swap(above, below);
    }
    numerator = add(multiplyBig(whole, k1), h1);
    denominator = k1;
    return kind;
}

} // namespace fraclit::detail
