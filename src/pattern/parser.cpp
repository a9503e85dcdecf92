// SPDX-License-Identifier: MIT
#include "parser.hpp"

#include "bracket.hpp"

#include <algorithm>
#include <cstring>

namespace fraclit::pattern_engine {
namespace {

// The grammar is layered: an alternation is made of branches, a branch of pieces, a piece of an
// atom and its quantifiers, and a group's atom starts a new alternation. Each level moves the
// shared `at` past what it read. Errors live in nfa.error, so every loop tests nfa.failed() before
// it uses a fragment it was given.
struct Parser {
    const char* at;
    NfaBuilder& nfa;
    int depth = 0;

    // A ')' closes a branch only inside a group. At depth 0 it is an ordinary byte, so "a)"
    // reaches the default case of parseAtom and matches a literal ')'.
    bool atBranchEnd() const { return *at == '\0' || *at == '|' || (*at == ')' && depth > 0); }
    static bool isQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

    Fragment parseAlternation() {
        Fragment result = parseBranch();
        while (!nfa.failed() && *at == '|') {
            ++at;
            const Fragment next = parseBranch();
            if (nfa.failed()) {
                break;
            }
            result = nfa.alternate(result, next);
        }
        return result;
    }

    Fragment parseBranch() {
        // An empty branch is valid: "a|", "()" and the empty text all end up here and match the
        // empty string.
        if (atBranchEnd()) {
            return nfa.empty();
        }
        Fragment result = parsePiece();
        while (!nfa.failed() && !atBranchEnd()) {
            const Fragment next = parsePiece();
            if (nfa.failed()) {
                break;
            }
            result = nfa.concat(result, next);
        }
        return result;
    }

    Fragment parsePiece() {
        if (isQuantifier(*at)) {
            return nfa.fail(PATTERN_NOTHING_TO_REPEAT);
        }
        const bool anchor = *at == '^' || *at == '$';
        Fragment result = parseAtom();
        // Quantifiers stack, each wrapping the fragment built so far: "a+?" is an optional around
        // a plus.
        while (!nfa.failed() && isQuantifier(*at)) {
            if (anchor) {
                return nfa.fail(PATTERN_NOTHING_TO_REPEAT);
            }
            const char quantifier = *at++;
            if (quantifier == '*') {
                result = nfa.star(result);
            } else if (quantifier == '+') {
                result = nfa.plus(result);
            } else if (quantifier == '?') {
                result = nfa.optional(result);
            } else {
                int minimum = 0;
                int maximum = 0;
                if (!parseInterval(minimum, maximum)) {
                    // parseInterval has already set the error and fail() keeps the first one, so
                    // this call only supplies the empty fragment to return.
                    return nfa.fail(nfa.error);
                }
                result = nfa.repeat(result, minimum, maximum);
            }
        }
        return result;
    }

    // A count of an interval: digits, read without overflow. Gives -1 when
    // there are none.
    int parseCount() {
        if (*at < '0' || *at > '9') {
            return -1;
        }
        int value = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            // Clamping at one past the limit keeps the product small yet still marks the count as
            // too large: "9999" goes 9, 99, 256, 256, and parseInterval then refuses it.
            value = std::min(value * 10 + (*at - '0'), COUNT_LIMIT + 1);
        }
        return value;
    }

    // After "{": m}, m,}, m,n} or ,n}.
    bool parseInterval(int& minimum, int& maximum) {
        minimum = parseCount();
        // Without a comma the interval is exact, so "{3}" gives 3 and 3. With one, "{3,}" gives 3
        // and -1, "{,5}" gives 0 and 5, and "{,}" gives 0 and -1, the same range as a star.
        maximum = minimum;
        if (*at == ',') {
            ++at;
            maximum = parseCount(); // -1: unbounded
            if (minimum < 0) {
                minimum = 0;
            }
        } else if (minimum < 0) {
            nfa.error = *at == '\0' ? PATTERN_UNMATCHED_BRACE : PATTERN_BAD_INTERVAL;
            return false;
        }
        if (*at != '}') {
            nfa.error = *at == '\0' ? PATTERN_UNMATCHED_BRACE : PATTERN_BAD_INTERVAL;
            return false;
        }
        ++at;
        // The test for -1 comes first, or an unbounded maximum would look smaller than every
        // minimum. Counts arrive here clamped, so "{400,300}" compares 256 with 256, passes, and
        // is refused below as too large, while "{300,2}" is a bad interval.
        if (maximum >= 0 && minimum > maximum) {
            nfa.error = PATTERN_BAD_INTERVAL;
            return false;
        }
        if (minimum > COUNT_LIMIT || maximum > COUNT_LIMIT) {
            nfa.error = PATTERN_INTERVAL_TOO_LARGE;
            return false;
        }
        return true;
    }

    static ByteSet ofByte(unsigned char byte) {
        ByteSet set{};
        set.add(byte);
        return set;
    }

    Fragment parseAtom() {
        // The byte is made unsigned because it becomes an index into ByteSet's words; a negative
        // char would turn into a huge index.
        const auto byte = static_cast<unsigned char>(*at);
        switch (byte) {
        case '(':
            return parseGroup();
        case '[': {
            ++at;
            ByteSet set{};
            if (const int code = parseBracket(at, set); code != PATTERN_OK) {
                return nfa.fail(code);
            }
            return nfa.single(Kind::byte, set);
        }
        case '.': {
            ++at;
            ByteSet any{};
            any.addRange(1, 255); // the C library's "." never matches NUL
            return nfa.single(Kind::byte, any);
        }
        case '^':
            ++at;
            return nfa.single(Kind::textStart, {});
        case '$':
            ++at;
            return nfa.single(Kind::textEnd, {});
        case '\\':
            return parseEscape();
        default:
            ++at;
            return nfa.single(Kind::byte, ofByte(byte));
        }
    }

    Fragment parseGroup() {
        // Groups count towards the depth before the test, so 200 nested groups pass and the 201st
        // fails. A failing path leaves depth raised, which does no harm since parsing ends at the
        // first error.
        if (++depth > DEPTH_LIMIT) {
            return nfa.fail(PATTERN_TOO_DEEP);
        }
        ++at;
        const Fragment inner = parseAlternation();
        if (nfa.failed()) {
            return inner;
        }
        // Inside a group the alternation stops without error only at ')' or at the end of the
        // text, so here the group was never closed.
        if (*at != ')') {
            return nfa.fail(PATTERN_UNMATCHED_PAREN);
        }
        ++at;
        --depth;
        return inner;
    }

    Fragment parseEscape() {
        const auto next = static_cast<unsigned char>(at[1]);
        // This test must precede the strchr below, which would find the string's own terminator
        // when asked for NUL. It also keeps `at` from moving past the end of the text.
        if (next == '\0') {
            return nfa.fail(PATTERN_TRAILING_BACKSLASH);
        }
        if (next >= '1' && next <= '9') {
            return nfa.fail(PATTERN_BACK_REFERENCE);
        }
        if (std::strchr("wWsSbB<>`'", next) != nullptr) {
            return nfa.fail(PATTERN_GNU_ESCAPE);
        }
        // What is left stands for itself: "\." is a literal full stop and "\n" is the letter n.
        at += 2;
        return nfa.single(Kind::byte, ofByte(next));
    }
};

} // namespace

int parsePattern(const char* text, NfaBuilder& nfa, int32_t& start) {
    Parser parser{text, nfa};
    const Fragment whole = parser.parseAlternation();
    // At depth 0 only the end of the text stops parseAlternation, so nothing is left over to
    // check. A failed reserve() has set nfa.error, which makes the one return serve both cases.
    if (nfa.failed() || !nfa.reserve(1)) {
        return nfa.error;
    }
    const int32_t accept = nfa.add(Kind::accept);
    // The whole pattern's exit is still open; closing it on the accept node makes the NFA
    // complete.
    nfa.nodes[whole.exit].out1 = accept;
    start = whole.entry;
    return PATTERN_OK;
}

} // namespace fraclit::pattern_engine
