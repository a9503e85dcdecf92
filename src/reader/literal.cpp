// SPDX-License-Identifier: MIT
// The one pass over a literal. The automaton alone decides what is admitted:
// every byte of the trimmed text is stepped through it (a run of digits at
// once where the state loops on them, which is the same). The literal's form is
// used only to know what each byte means while the walk goes on, and a text
// that doesn't follow the form is refused whatever the automaton says, so
// that form never admits anything the automaton refuses.
#include "reader/literal.hpp"

#include "arithmetic/magnitude.hpp"
#include "reader/literal_digits.hpp"
#include "text/string_internal.hpp"

#include <fraclit/string.hpp>

#include <algorithm>

namespace fraclit::detail {
namespace {

// The bytes of WHITE_SPACE, read once per translation (the set may change
// between translations): those below 64, all of the usual set, as a mask in a
// register, the others looked up in the set itself. NUL is never a member.
struct TrimSet {
    const char* set;
    uint64_t low;
    bool high;
};

constexpr uint64_t maskOf(const char* set) {
    uint64_t mask = 0;
    for (; *set != '\0'; ++set) {
        mask |= uint64_t{1} << static_cast<unsigned char>(*set);
    }
    return mask;
}

TrimSet trimSetOf(const char* set) {
    if (set == DEFAULT_WHITE_SPACE) { // every translation's set, read once here
        static constexpr uint64_t DEFAULT_MASK = maskOf(" \t\n\r\f\v");
        return {set, DEFAULT_MASK, false};
    }
    TrimSet result{set == nullptr ? "" : set, 0, false};
    for (const char* at = result.set; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        result.low |= byte < 64 ? uint64_t{1} << byte : 0;
        result.high = result.high || byte >= 64;
    }
    return result;
}

bool trims(const TrimSet& trimmed, char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 64 ? (trimmed.low >> byte & 1) != 0 : trimmed.high && isInSet(c, trimmed.set);
}

// The automaton's position: the offset of the current state's row.
class Walk {
public:
    explicit Walk(const Pattern& pattern)
        : steps_(pattern.steps), classes_(pattern.byteClass), classCount_(pattern.classCount),
          digitClass_(pattern.digitClass),
          row_(static_cast<uint32_t>(pattern.start) * (pattern.classCount + 1u)) {}

    void step(char c) { row_ = steps_[row_ + classes_[static_cast<unsigned char>(c)]]; }
    bool accepts() const { return steps_[row_ + classCount_] != 0; }

    // Steps over the `count` digits at `first`. When the digits share a class
    // and the state after the first one loops on it, the rest leave the state
    // as it is: a run costs one or two dependent loads, not one per byte.
    void stepDigits(const char* first, int64_t count) {
        if (count == 0) {
            return;
        }
        if (digitClass_ < 0) {
            for (int64_t i = 0; i < count; ++i) {
                step(first[i]);
            }
            return;
        }
        const auto digit = static_cast<uint32_t>(digitClass_);
        row_ = steps_[row_ + digit];
        for (int64_t i = 1; i < count && steps_[row_ + digit] != row_; ++i) {
            row_ = steps_[row_ + digit];
        }
    }

private:
    const uint32_t* steps_;
    const uint8_t* classes_;
    uint32_t classCount_;
    int32_t digitClass_;
    uint32_t row_;
};

// Steps over a run of digits, accumulating them.
[[gnu::always_inline]] inline const char* scanDigits(Walk& walk, const char* at, const char* last,
                                                     DigitScan& scan) {
    const char* const runFirst = at;
    at = accumulateDigits(at, last, scan);
    walk.stepDigits(runFirst, at - runFirst);
    return at;
}

[[gnu::always_inline]] inline const char* stepSpaces(Walk& walk, const char* at, const char* last) {
    for (; at != last && *at == ' '; ++at) {
        walk.step(*at);
    }
    return at;
}

// The exponent after its 'e': a sign and at least one digit. Gives nullptr
// when there is no digit.
[[gnu::always_inline]] inline const char* scanExponent(Walk& walk, const char* at, const char* last,
                                                       int64_t& exponent) {
    const bool negative = at != last && *at == '-';
    if (at != last && (*at == '+' || *at == '-')) {
        walk.step(*at++);
    }
    const char* digits = at;
    int64_t magnitude = 0;
    for (; at != last && digitOf(*at) <= 9; ++at) {
        magnitude = std::min(magnitude * 10 + digitOf(*at), EXPONENT_LIMIT);
    }
    walk.stepDigits(digits, at - digits);
    exponent = negative ? -magnitude : magnitude;
    return at == digits ? nullptr : at;
}

} // namespace

namespace {

// The walk itself; with `grouping`, the integer part may hold the group
// separator `group` (readGroupedLiteral), which the automaton never sees:
// it steps the digits alone.
template <bool grouping>
[[gnu::always_inline]] inline bool walkLiteral(const Pattern& pattern, const char* first,
                                               const char* last, char separator, char group,
                                               Literal& literal, GroupFault& fault) {
    // The trailing bytes to trim are found from the end, which touches only
    // them and the byte before.
    const TrimSet trimmed = trimSetOf(WHITE_SPACE);
    while (first != last && trims(trimmed, *first)) {
        ++first;
    }
    while (last != first && trims(trimmed, last[-1])) {
        --last;
    }
    literal.last = last; // until the exponent's end is known
    literal.separated = false;
    literal.ratio = false;
    Walk walk(pattern);
    // The pattern admits spaces around the literal, which a narrowed
    // WHITE_SPACE may leave.
    const char* at = stepSpaces(walk, first, last);
    literal.first = at;
    literal.negative = at != last && *at == '-';
    if (literal.negative) {
        walk.step(*at++);
    }
    literal.mantissaFirst = at;
    DigitScan scan;
    if constexpr (grouping) {
        const auto run = [&walk, last, &scan](const char* from) {
            return scanDigits(walk, from, last, scan);
        };
        at = scanGroups(at, last, group, scan, run, fault, literal.separated);
        if (fault != GroupFault::none) {
            return false;
        }
        literal.cursorDigit = 0;
        literal.cursorByte = literal.mantissaFirst;
    } else {
        at = scanDigits(walk, at, last, scan);
    }
    literal.beforePoint = scan.count;
    if (at != last && *at == separator) {
        walk.step('.');
        ++at;
        at = scanDigits(walk, at, last, scan);
        if (grouping && groupAt(at, last, group) != 0) {
            fault = GroupFault::afterPoint;
            return false;
        }
    }
    literal.mantissaLast = at;
    fillDigits(scan, literal);
    literal.exponent = 0;
    if (at != last && *at == 'e') {
        walk.step(*at++);
        at = scanExponent(walk, at, last, literal.exponent);
        if (at == nullptr) {
            return false;
        }
        if (grouping && groupAt(at, last, group) != 0) {
            fault = GroupFault::misplaced;
            return false;
        }
    }
    literal.last = at;
    at = stepSpaces(walk, at, last);
    return at == last && scan.count != 0 && walk.accepts();
}

} // namespace

bool readLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                 Literal& literal) {
    GroupFault none = GroupFault::none;
    return walkLiteral<false>(pattern, first, last, separator, '\0', literal, none);
}

bool readGroupedLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                        char group, Literal& literal, GroupFault& fault) {
    fault = GroupFault::none;
    return walkLiteral<true>(pattern, first, last, separator, group, literal, fault);
}

void writeCanonical(const Literal& literal, bool withExponent, CanonicalText& text) {
    char* at = text.bytes;
    if (literal.significant == 0) {
        *at++ = '0';
        text.length = 1;
        return;
    }
    if (literal.negative) {
        *at++ = '-';
    }
    const int64_t kept = std::min(literal.significant, CANONICAL_DIGITS);
    for (int64_t k = 0; k < kept; ++k) {
        *at++ = static_cast<char>('0' + literal.digitAt(literal.firstNonzero + k));
        if (k == 0) {
            *at++ = '.';
        }
    }
    if (literal.significant > kept) {
        *at++ = '1';
    }
    const int64_t scale = literal.beforePoint - 1 - literal.firstNonzero;
    const int64_t power = std::clamp((withExponent ? literal.exponent : 0) + scale,
                                     -CANONICAL_EXPONENT_LIMIT, CANONICAL_EXPONENT_LIMIT);
    *at++ = 'e';
    if (power < 0) {
        *at++ = '-';
    }
    // At most four digits, written without to_chars, whose instantiations
    // the shared library would export.
    const int64_t magnitude = power < 0 ? -power : power;
    bool started = false;
    for (int64_t unit = 1000; unit >= 1; unit /= 10) {
        const int64_t digit = magnitude / unit % 10;
        started = started || digit != 0 || unit == 1;
        if (started) {
            *at++ = static_cast<char>('0' + digit);
        }
    }
    text.length = static_cast<std::size_t>(at - text.bytes);
}

} // namespace fraclit::detail
