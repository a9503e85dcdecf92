// SPDX-License-Identifier: MIT
// The digit scan both front ends share: a run of digits accumulated into the
// parts of a Literal as it is walked. Internal to fraclit; not installed.
#ifndef FRACLIT_LITERAL_DIGITS_HPP
#define FRACLIT_LITERAL_DIGITS_HPP

#include "arithmetic/magnitude.hpp"
#include "reader/literal.hpp"

#include <cstddef>
#include <cstdint>

namespace fraclit::detail {

inline unsigned digitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The mantissa's digits as they are walked.
struct DigitScan {
    int64_t count = 0;
    int64_t leadingZeros = 0;  // digits before the first nonzero one
    int64_t trailingZeros = 0; // digits after the last nonzero one so far
    uint64_t accumulated = 0;  // the first 19 digits from the first nonzero one
    int64_t accumulatedDigits = 0;
};

// Accumulates a run of digits and gives the byte after it. Written without a
// branch on the digits' values, which are as good as random.
[[gnu::always_inline]] inline const char* accumulateDigits(const char* at, const char* last,
                                                           DigitScan& scan) {
    for (; at != last; ++at) {
        const unsigned digit = digitOf(*at);
        if (digit > 9) {
            break;
        }
        if (scan.accumulatedDigits < LEADING_DIGITS) {
            scan.accumulated = scan.accumulated * 10 + digit;
            // Leading zeros leave it 0 and count for nothing.
            const auto started = static_cast<int64_t>(scan.accumulated != 0);
            scan.accumulatedDigits += started;
            scan.leadingZeros += 1 - started;
        }
        scan.trailingZeros = (scan.trailingZeros + 1) * static_cast<int64_t>(digit == 0);
        ++scan.count;
    }
    return at;
}

inline void fillDigits(const DigitScan& scan, Literal& literal) {
    const bool zero = scan.leadingZeros == scan.count;
    literal.digitCount = scan.count;
    literal.firstNonzero = scan.leadingZeros;
    literal.lastNonzero = zero ? -1 : scan.count - 1 - scan.trailingZeros;
    literal.significant = zero ? 0 : literal.lastNonzero - literal.firstNonzero + 1;
    literal.more = literal.significant > LEADING_DIGITS;
    // The accumulated digits end in zeros only when the last nonzero digit is
    // among them and zeros followed it: drop those.
    const int64_t droppedZeros = literal.more ? 0 : scan.accumulatedDigits - literal.significant;
    literal.leading = droppedZeros == 0 ? scan.accumulated
                                        : scan.accumulated /
                                              POWERS_OF_TEN[static_cast<std::size_t>(droppedZeros)];
}

} // namespace fraclit::detail

#endif
