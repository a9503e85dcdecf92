// SPDX-License-Identifier: MIT
// The reading every method shares: the compiled literal pattern's lifetime
// and the admission of a text under a syntax and a decimal separator. The
// methods sit above it and never reach one another through it. Internal to
// fraclit; not installed.
#ifndef FRACLIT_READING_HPP
#define FRACLIT_READING_HPP

#include <fraclit/number.hpp>

#include "reader/literal.hpp"
#include "text/string_internal.hpp"

#include <fraclit/string.hpp>

#include <atomic>
#include <string_view>

namespace fraclit::detail {

// The literal pattern of the strict syntax, in POSIX extended syntax.
extern const char* const LITERAL_PATTERN;

// initNumber with another pattern: the seam for the compile-failure path.
void initNumberWithPattern(const char* pattern);

// How a text is read: which syntax, and which byte separates the fraction.
struct ReadRules {
    Syntax syntax;
    char separator;
};
inline constexpr ReadRules STRICT_RULES{Syntax::strict, '.'};

// Whether the rules name a syntax and a separator that exist.
constexpr bool validRules(ReadRules rules) {
    return (rules.syntax == Syntax::strict || rules.syntax == Syntax::python) &&
           (rules.separator == '.' || rules.separator == ',');
}

// The readings asked for on top of the rules (extended()): a group
// separator among the integer part's digits, mixed numbers. They go their
// own way (admitExtended), so the rules of every other translation, and the
// short readings, are as they were without them.
struct Readings {
    ReadRules rules;
    // '\0' for none, else the byte (',', '.', '\'', '_', ' '), or '\xA0'
    // for the no-break spaces (groupAt, literal_digits.hpp).
    char group;
    bool mixed; // "W n/d" and "n/d", the whole and the fraction apart by the
                // mixedLength bytes of mixedSeparator
    uint32_t mixedLength;
    const char* mixedSeparator;

    constexpr bool extended() const { return group != '\0' || mixed; }
};

// Whether the readings' rules are valid and the readings go with them: a
// group separator that exists and isn't the decimal one (nor '_' under the
// python syntax, its digit separator), and for mixed numbers a separator
// mixedSeparatorReadable takes, whose first byte continues no number (the
// decimal separator, a group separator's first byte, 'e', 'E' or '_'), with
// no space as the group separator.
bool validReadings(const Readings& readings);

// The common front of every translation: nullptr is invalid, the pattern is
// compiled if need be (outOfMemory when that fails), and the text is read by
// the front end of the syntax: invalid unless admitted. Gives ok with
// `literal` filled in. The rules must be valid.
NumberStatus admitLiteral(const char* text, Literal& literal);
// The same over exactly the bytes of `text`; a NUL byte among them is invalid.
NumberStatus admitLiteral(std::string_view text, Literal& literal);
// The strict syntax with a decimal comma.
NumberStatus admitOtherwise(std::string_view text, ReadRules rules, Literal& literal);
// The strict syntax with a full stop goes straight to its front end: the
// rules cost a translation nothing more than the per-method calls.
inline NumberStatus admitLiteral(std::string_view text, ReadRules rules, Literal& literal) {
    if (rules.syntax == Syntax::strict && rules.separator == '.') [[likely]] {
        return admitLiteral(text, literal);
    }
    if (rules.syntax == Syntax::python) { // its front end needs no pattern
        const char* first = text.data();
        const char* last = first + text.size();
        // Python takes every text of the strict syntax's shape, trimmed of the
        // default set's blanks (all of them among its own), and reads it into
        // the same parts: the vector clone admits those at once.
        if (readStrictShape(first, last, rules.separator, literal) == VectorReading::admitted) {
            return NumberStatus::ok;
        }
        return readPythonLiteral(first, last, rules.separator, literal) == nullptr
                   ? NumberStatus::ok
                   : NumberStatus::invalid;
    }
    return admitOtherwise(text, rules, literal);
}

// True while the compiled pattern is the built-in one (acquire: a reading
// that finds it true may read without it what the pattern admits).
extern std::atomic<bool> builtInPatternReady;

// Whether the short reading of the strict syntax decides as admitLiteral
// would: once its pattern is the built-in one, compiled, under the default
// WHITE_SPACE. The python syntax takes only its admissions, always.
inline bool strictShortReadingHolds() {
    return builtInPatternReady.load(std::memory_order_acquire) &&
           WHITE_SPACE == DEFAULT_WHITE_SPACE;
}

// A short reading as it stands for admitLiteral's under `rules`: admitted or
// whole (the Literal filled: admitLiteral gives ok), refused (admitLiteral
// gives invalid) or declined (admitLiteral, and the method on the Literal,
// decide). The python syntax takes only the admissions.
inline VectorReading shortReadingFor(VectorReading reading, ReadRules rules) {
    return rules.syntax == Syntax::strict || reading == VectorReading::admitted ||
                   reading == VectorReading::whole
               ? reading
               : VectorReading::declined;
}

// The short reading of one text for the first way of a method.
inline VectorReading admitShort(std::string_view text, ReadRules rules, ShortLiteral& literal,
                                Literal& whole) {
    if (rules.syntax == Syntax::strict && !strictShortReadingHolds()) {
        return VectorReading::declined;
    }
    const char* first = text.data();
    return shortReadingFor(
        readShortShape(first, first + text.size(), rules.separator, literal, whole), rules);
}

// admitLiteral under extended readings (valid): a group separator or mixed
// numbers, in either syntax. No short reading is taken: beside mixed
// numbers an integer is read exactly, as W/1, where the short reading would
// take its double.
NumberStatus admitExtended(std::string_view text, const Readings& readings, Literal& literal);

// Why admitExtended refuses `text` under `readings`, from the reading that
// refuses it; nullptr when it admits it. A refusal of the strict syntax's
// automaton that no fault of the groups or of a mixed number explains gives
// UNEXPLAINED, for the scan of refusal.cpp to explain.
const char* explainExtended(std::string_view text, const Readings& readings, Literal& literal);
extern const char UNEXPLAINED[];

// The reading of admitExtended on a compiled `pattern` (extended_literal.cpp):
// nullptr when admitted (`literal` filled in), else why not, as
// explainExtended.
const char* readExtendedLiteral(const Pattern& pattern, const char* first, const char* last,
                                const Readings& readings, Literal& literal);

} // namespace fraclit::detail

#endif
