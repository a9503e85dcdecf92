// SPDX-License-Identifier: MIT
// A POSIX extended regular expression engine: the pattern text is compiled
// once into a deterministic automaton over byte classes, and matching is then
// one table step per byte, with no allocation, no lock and no recursion.
//
// Syntax, read byte by byte as in the C locale whatever locale the host has
// set: ordinary bytes; "."; bracket expressions with ranges, negation, a
// leading "]", a "-" first or last, the classes [:alpha:] [:digit:] [:alnum:]
// [:upper:] [:lower:] [:space:] [:blank:] [:punct:] [:print:] [:graph:]
// [:cntrl:] [:xdigit:] and one-byte [.x.] and [=x=]; the anchors "^" and "$"
// anywhere; groups; alternation (empty branches allowed); "*", "+", "?" and the
// intervals {m}, {m,}, {m,n} and {,n} with counts up to 255. A backslash before
// any other byte makes it literal. A ")" with no open group is literal, as the
// C library reads it.
//
// Answers: a match anywhere in the text unless the anchors say otherwise, as
// POSIX defines it. "^" matches only at the start of the text and "$" only at
// its end, in every repetition of a group (the C library lets a "^" inside a
// repeated group match later on; this engine doesn't).
//
// Internal to fraclit; not installed.
#ifndef FRACLIT_PATTERN_HPP
#define FRACLIT_PATTERN_HPP

#include <cstdint>

namespace fraclit {

// A compiled pattern. Value-initialised (Pattern{}) it is "not compiled": it
// matches nothing and freePattern does nothing to it. The table belongs to the
// Pattern; copying the record shares it, so free only one copy.
struct Pattern {
    // stateCount rows of classCount + 1 entries: the next state of each class
    // as the offset of its row (state × (classCount + 1)), then 1 when a text
    // may end in the state, else 0. The row of state s starts at
    // s × (classCount + 1).
    const uint32_t* steps;
    const uint16_t* transitions; // stateCount rows of classCount next states
    const uint8_t* acceptsAtEnd; // per state: a match when the text ends here
    uint16_t classCount;
    uint16_t stateCount;
    uint16_t start;
    // The class of every ASCII digit when they all share one, else -1: a run
    // of digits is then one class repeated.
    int32_t digitClass;
    uint8_t byteClass[256];
};

// The codes compilePattern gives; patternError words each.
enum : int {
    PATTERN_OK = 0,
    PATTERN_NULL,               // no pattern text
    PATTERN_UNMATCHED_PAREN,    // "(" without ")"
    PATTERN_UNMATCHED_BRACKET,  // "[" without "]"
    PATTERN_UNMATCHED_BRACE,    // "{" without "}"
    PATTERN_BAD_INTERVAL,       // not {m}, {m,}, {m,n} or {,n}, or m > n
    PATTERN_INTERVAL_TOO_LARGE, // a count above 255
    PATTERN_BAD_RANGE,          // a range that ends below its start, or at a class
    PATTERN_UNKNOWN_CLASS,      // [:name:] with an unknown name
    PATTERN_BAD_COLLATING,      // [.x.] or [=x=] of other than one byte
    PATTERN_TRAILING_BACKSLASH, // a backslash at the very end
    PATTERN_BACK_REFERENCE,     // \1 to \9: not in POSIX ERE
    PATTERN_GNU_ESCAPE,         // \w \W \s \S \b \B \< \> \` \': not in POSIX ERE
    PATTERN_NOTHING_TO_REPEAT,  // *, +, ?, { first in a branch, or after an anchor
    PATTERN_TOO_DEEP,           // groups nested beyond the limit
    PATTERN_TOO_LARGE,          // the automaton would pass its size limit
    PATTERN_NO_MEMORY,          // the heap refused an allocation
};

// Compiles `text`, a NUL-terminated POSIX extended regular expression, into
// `pattern`, which must not hold a compiled pattern (free it first).
// Success: 0; `pattern` is compiled and owns its table.
// Failure: a nonzero PATTERN_ code, and `pattern` is left value-initialised.
//   Compiling takes bounded time and memory whatever the text: past a fixed
//   number of automaton states (or of work) it gives PATTERN_TOO_LARGE.
// Never: recurses deeper than the nesting limit, reads the locale.
int compilePattern(Pattern* pattern, const char* text);

// The message for a code of compilePattern; never nullptr.
const char* patternError(int code);

// Whether the bytes from `first` up to `last` match. A pattern that isn't
// compiled matches nothing. Safe from many threads at once on one pattern.
// Never: allocates, locks, or reads beyond `last`.
bool matchPattern(const Pattern* pattern, const char* first, const char* last);

// Releases the table and leaves `pattern` value-initialised. Safe on a
// value-initialised pattern and on nullptr.
void freePattern(Pattern* pattern);

} // namespace fraclit

#endif
