// SPDX-License-Identifier: MIT
// The digit scan both front ends share: a run of digits accumulated into the
// parts of a Literal as it is walked. Internal to fraclit; not installed.
#ifndef FRACLIT_LITERAL_DIGITS_HPP
#define FRACLIT_LITERAL_DIGITS_HPP

#include <fraclit/number.hpp>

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

// Digits with single '_' between them (the python syntax's integers),
// accumulated; `underscored` is set when a '_' is met. Stops at the first
// byte that continues no such run.
[[gnu::always_inline]] inline const char* scanUnderscored(const char* at, const char* last,
                                                          DigitScan& scan, bool& underscored) {
    for (;;) {
        at = accumulateDigits(at, last, scan);
        if (at == last || *at != '_' || scan.count == 0 || at + 1 == last || digitOf(at[1]) > 9 ||
            digitOf(at[-1]) > 9) {
            return at;
        }
        underscored = true;
        ++at;
    }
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

// The width of the group separator `group` at `at` (0 where none stands
// there): its byte, or for '\xA0' any of the no-break spaces, U+00A0 and
// U+202F in UTF-8 and the byte 0xA0 of Latin-1 and Windows-1252. '\0' is no
// group separator.
inline std::size_t groupAt(const char* at, const char* last, char group) {
    if (at == last || group == '\0') {
        return 0;
    }
    if (group != '\xA0') {
        return *at == group ? 1 : 0;
    }
    const auto byte = [at](std::ptrdiff_t i) { return static_cast<unsigned char>(at[i]); };
    const std::ptrdiff_t room = last - at;
    if (byte(0) == 0xA0) {
        return 1;
    }
    if (byte(0) == 0xC2 && room >= 2 && byte(1) == 0xA0) {
        return 2;
    }
    return byte(0) == 0xE2 && room >= 3 && byte(1) == 0x80 && byte(2) == 0xAF ? 3 : 0;
}

// What the scan of an integer part in groups found wrong.
enum class GroupFault : uint8_t {
    none,
    misplaced,  // a group of other than three digits, or a first of none or more than three
    doubled,    // two separators side by side
    afterPoint, // a separator in the fraction's digits
    underscore, // a '_' in an integer part that holds group separators
};

// The integer part's digits, in groups of three after a first of one to
// three where a group separator stands among them: `run(at)` scans one run of
// digits into `scan` and gives the byte after it. Gives the byte after the
// part; `grouped` is set when a separator was met, `fault` when the groups
// are wrong (the scan then stops where it found that).
template <typename Run>
const char* scanGroups(const char* at, const char* last, char group, DigitScan& scan, Run run,
                       GroupFault& fault, bool& grouped) {
    int64_t before = scan.count;
    at = run(at);
    std::size_t width = groupAt(at, last, group);
    if (width == 0) {
        return at;
    }
    grouped = true;
    if (scan.count == before || scan.count - before > 3) {
        fault = GroupFault::misplaced;
        return at;
    }
    while (width != 0) {
        at += width;
        if (groupAt(at, last, group) != 0) {
            fault = GroupFault::doubled;
            return at;
        }
        before = scan.count;
        at = run(at);
        if (scan.count - before != 3) {
            fault = GroupFault::misplaced;
            return at;
        }
        width = groupAt(at, last, group);
    }
    return at;
}

// The words of a fault of the groups (the reasons table's, so that the
// pointer names its reason); nullptr for none.
inline const char* groupFaultReason(GroupFault fault) {
    switch (fault) {
    case GroupFault::none:
        break;
    case GroupFault::misplaced:
        return reasonWords(Reason::groupMisplaced);
    case GroupFault::doubled:
        return reasonWords(Reason::groupDoubled);
    case GroupFault::afterPoint:
        return reasonWords(Reason::groupAfterDecimal);
    case GroupFault::underscore:
        return reasonWords(Reason::underscoreAmongGroups);
    }
    return nullptr;
}

} // namespace fraclit::detail

#endif
