// SPDX-License-Identifier: MIT
// compilePattern through the engine's layers: the parser builds the NFA
// (nfa.hpp, parser.hpp), the byte classes partition the bytes (classes.hpp),
// the determinizer runs the subset construction (determinizer.hpp) and the
// table is what Pattern holds (table.hpp); match.cpp reads it.
#include "pattern/pattern.hpp"

#include "classes.hpp"
#include "determinizer.hpp"
#include "nfa.hpp"
#include "parser.hpp"
#include "table.hpp"

#include <cstdlib>

namespace fraclit {
namespace {

using pattern_engine::Classes;
using pattern_engine::Node;

// Turns the finished NFA into the table held by `pattern`. The nodes are only read here and stay
// the caller's to free.
int compileNodes(Pattern& pattern, const Node* nodes, int32_t count, int32_t start) {
    auto* classes = static_cast<Classes*>(std::malloc(sizeof(Classes)));
    if (classes == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    // Must come before run(), which makes one transition per class and tries only that class's
    // representative byte.
    pattern_engine::computeClasses(nodes, count, *classes);
    int code = PATTERN_OK;
    {
        // The determinizer keeps a reference to `*classes`, so this inner block ends its life
        // before the classes are freed.
        pattern_engine::Determinizer determinizer(nodes, count, start, *classes);
        bool startMatches = false;
        // When the empty prefix already matches, as with "a*", run() returns before it makes any
        // state, so `startMatches` has to be tested before anything reads the states. A lone "$"
        // doesn't count: its textEnd node isn't passed until the text ends.
        if (!determinizer.run(startMatches)) {
            code = determinizer.error;
        } else if (startMatches) {
            code = pattern_engine::emitAlwaysMatch(pattern);
        } else {
            code = pattern_engine::emitTable(determinizer, pattern, *classes);
        }
    }
    std::free(classes);
    return code;
}

} // namespace

int compilePattern(Pattern* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) {
        return PATTERN_NULL;
    }
    *pattern = Pattern{};
    pattern_engine::NfaBuilder nfa;
    int32_t start = 0;
    int code = pattern_engine::parsePattern(text, nfa, start);
    if (code == PATTERN_OK) {
        code = compileNodes(*pattern, nfa.nodes, nfa.count, start);
    }
    // Nodes are freed on success and failure alike, since the parser leaves them to its caller
    // even on error.
    std::free(nfa.nodes);
    // This clears the fields without freeing them, so a step that fails must release its own table
    // memory first.
    if (code != PATTERN_OK) {
        *pattern = Pattern{};
    }
    return code;
}

// The strings are literals, so callers never free them. A code without a case here falls to the
// default.
const char* patternError(int code) {
    switch (code) {
    case PATTERN_OK:
        return "success";
    case PATTERN_NULL:
        return "no pattern text";
    case PATTERN_UNMATCHED_PAREN:
        return "unmatched ( in pattern";
    case PATTERN_UNMATCHED_BRACKET:
        // Also given for "[]", where the leading "]" is an ordinary member, and for "[[:alpha]",
        // whose class name never closes.
        return "unmatched [ in bracket expression";
    case PATTERN_UNMATCHED_BRACE:
        return "unmatched { in interval";
    case PATTERN_BAD_INTERVAL:
        return "invalid interval: expected {m}, {m,}, {m,n} or {,n} with m <= n";
    case PATTERN_INTERVAL_TOO_LARGE:
        return "interval count above 255";
    case PATTERN_BAD_RANGE:
        // Besides "[z-a]", this covers "[a-c-e]", whose second "-" has no start.
        return "invalid range in bracket expression";
    case PATTERN_UNKNOWN_CLASS:
        return "unknown character class";
    case PATTERN_BAD_COLLATING:
        return "invalid collating element: only one byte is supported";
    case PATTERN_TRAILING_BACKSLASH:
        return "trailing backslash";
    case PATTERN_BACK_REFERENCE:
        return "back-references are not part of POSIX extended syntax";
    case PATTERN_GNU_ESCAPE:
        return "GNU escapes such as \\w and \\b are not part of POSIX extended syntax";
    case PATTERN_NOTHING_TO_REPEAT:
        return "repetition operator with nothing to repeat";
    case PATTERN_TOO_DEEP:
        return "groups nested too deeply";
    case PATTERN_TOO_LARGE:
        return "pattern too large";
    case PATTERN_NO_MEMORY:
        return "out of memory";
    default:
        return "unknown pattern error";
    }
}

} // namespace fraclit
