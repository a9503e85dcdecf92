// SPDX-License-Identifier: MIT
// The pattern engine's first layer: a Thompson NFA kept as one array of nodes,
// every sub-expression a contiguous run of them, so that an interval can copy
// its operand by copying the run. The parser builds it through the
// combinators of NfaBuilder.
#ifndef FRACLIT_PATTERN_NFA_HPP
#define FRACLIT_PATTERN_NFA_HPP

#include "pattern/pattern.hpp"

#include <cstdint>

namespace fraclit::pattern_engine {

constexpr int NODE_LIMIT = 20000;

struct ByteSet {
    uint64_t words[4];

    void add(unsigned byte) { words[byte >> 6] |= uint64_t{1} << (byte & 63); }
    bool has(unsigned byte) const { return (words[byte >> 6] >> (byte & 63)) & 1; }
    void addRange(unsigned first, unsigned last) {
        for (unsigned byte = first; byte <= last; ++byte) {
            add(byte);
        }
    }
    void addAll(const ByteSet& other) {
        for (int i = 0; i < 4; ++i) {
            words[i] |= other.words[i];
        }
    }
    void invert() {
        for (uint64_t& word : words) {
            word = ~word;
        }
    }
};

enum class Kind : uint8_t { epsilon, byte, textStart, textEnd, accept };

struct Node {
    Kind kind;
    int32_t out1; // -1: none
    int32_t out2; // epsilon only
    ByteSet set;  // byte only
};

// A sub-expression: nodes [first, end) of the NFA, entered at `entry` and left
// through `exit`, an epsilon node whose out1 is still open. Only the exit's
// out1 is ever patched afterwards, always to a node past the run.
struct Fragment {
    int32_t first;
    int32_t end;
    int32_t entry;
    int32_t exit;
};

// The NFA under construction. Once `error` is set every combinator gives an
// empty fragment and adds nothing. The nodes are on malloc; the owner frees
// them.
struct NfaBuilder {
    Node* nodes = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int error = PATTERN_OK;

    bool failed() const { return error != PATTERN_OK; }
    // Records `code` unless an error is already recorded; gives an empty
    // fragment.
    Fragment fail(int code);
    // Room for `more` nodes; false (and `error` set) past NODE_LIMIT or when
    // the heap refuses.
    bool reserve(int32_t more);
    // Appends a node; reserve() must have made room.
    int32_t add(Kind kind, int32_t out1 = -1, int32_t out2 = -1);

    Fragment empty();
    // A node of `kind` (a byte set or an anchor) followed by an open exit.
    Fragment single(Kind kind, const ByteSet& set);
    Fragment concat(Fragment left, Fragment right);
    Fragment alternate(Fragment left, Fragment right);
    Fragment star(Fragment body) { return repeat(body, true); }
    Fragment plus(Fragment body) { return repeat(body, false); }
    Fragment optional(Fragment body);
    // body{minimum,maximum}; a maximum of -1 is unbounded.
    Fragment repeat(Fragment body, int minimum, int maximum);

private:
    Fragment repeat(Fragment body, bool mayBeEmpty);
    Fragment copy(Fragment source);
};

} // namespace fraclit::pattern_engine

#endif
