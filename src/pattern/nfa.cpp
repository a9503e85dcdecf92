// SPDX-License-Identifier: MIT
#include "nfa.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace fraclit::pattern_engine {

// Keeps the first error, so a failure deep in a chain of calls isn't replaced by those it causes.
// The zeros are a placeholder: the combining methods test failed() before they use a fragment's
// indexes.
Fragment NfaBuilder::fail(int code) {
    if (error == PATTERN_OK) {
        error = code;
    }
    return {0, 0, 0, 0};
}

// After true, the next `more` calls of add need no check. realloc may move the array, so fragments
// and edges hold indexes, not pointers.
bool NfaBuilder::reserve(int32_t more) {
    if (count + more > NODE_LIMIT) {
        error = PATTERN_TOO_LARGE;
        return false;
    }
    if (count + more <= capacity) {
        return true;
    }
    // Asking for 2 nodes with count and capacity at 0 gives room for 66. The cap still leaves
    // enough, since count + more has passed the limit test.
    const int32_t wanted = std::min(NODE_LIMIT, std::max(capacity * 2, count + more + 64));
    auto* grown =
        static_cast<Node*>(std::realloc(nodes, static_cast<std::size_t>(wanted) * sizeof(Node)));
    if (grown == nullptr) {
        error = PATTERN_NO_MEMORY;
        return false;
    }
    nodes = grown;
    capacity = wanted;
    return true;
}

int32_t NfaBuilder::add(Kind kind, int32_t out1, int32_t out2) {
    nodes[count] = Node{kind, out1, out2, {}};
    return count++;
}

Fragment NfaBuilder::empty() {
    if (!reserve(1)) {
        return fail(error);
    }
    const int32_t node = add(Kind::epsilon);
    return {node, count, node, node};
}

Fragment NfaBuilder::single(Kind kind, const ByteSet& set) {
    if (!reserve(2)) {
        return fail(error);
    }
    // count + 1 is read before add runs, so it names the exit added next. With count 5 the node is
    // 5, the exit 6 and the fragment {5, 7, 5, 6}; the exit's own edge is left for a later call to
    // patch.
    const int32_t node = add(kind, count + 1);
    nodes[node].set = set;
    const int32_t exit = add(Kind::epsilon);
    return {node, count, node, exit};
}

Fragment NfaBuilder::concat(Fragment left, Fragment right) {
    if (failed()) {
        return fail(error);
    }
    // The result's range, left.first to count, covers both parts only because right was built
    // after left.
    nodes[left.exit].out1 = right.entry;
    return {left.first, count, left.entry, right.exit};
}

Fragment NfaBuilder::alternate(Fragment left, Fragment right) {
    if (failed()) {
        return fail(error);
    }
    if (!reserve(2)) {
        return fail(error);
    }
    const int32_t split = add(Kind::epsilon, left.entry, right.entry);
    const int32_t exit = add(Kind::epsilon);
    nodes[left.exit].out1 = exit;
    nodes[right.exit].out1 = exit;
    return {left.first, count, split, exit};
}

// body repeated: the loop node goes back into the body or on to the exit.
// Entered at the loop node the body may be skipped ("*"); entered at the
// body it runs at least once ("+").
Fragment NfaBuilder::repeat(Fragment body, bool mayBeEmpty) {
    if (failed()) {
        return fail(error);
    }
    if (!reserve(2)) {
        return fail(error);
    }
    const int32_t loop = add(Kind::epsilon, body.entry, count + 1);
    const int32_t exit = add(Kind::epsilon);
    nodes[body.exit].out1 = loop;
    return {body.first, count, mayBeEmpty ? loop : body.entry, exit};
}

Fragment NfaBuilder::optional(Fragment body) {
    if (failed()) {
        return fail(error);
    }
    if (!reserve(2)) {
        return fail(error);
    }
    const int32_t split = add(Kind::epsilon, body.entry, count + 1);
    const int32_t exit = add(Kind::epsilon);
    nodes[body.exit].out1 = exit;
    return {body.first, count, split, exit};
}

// A fresh copy of the nodes [source.first, source.end). Edges that leave
// the run (only the exit's, patched later) are opened again.
Fragment NfaBuilder::copy(Fragment source) {
    if (failed()) {
        return fail(error);
    }
    const int32_t size = source.end - source.first;
    if (!reserve(size)) {
        return fail(error);
    }
    const int32_t base = count;
    const auto moved = [&](int32_t target) {
        // With base 9, a source {5, 7, 5, 6} turns the edge from 5 to 6 into 9 to 10, while an
        // edge from 6 to 7 becomes -1.
        return target >= source.first && target < source.end ? target - source.first + base : -1;
    };
    for (int32_t i = source.first; i < source.end; ++i) {
        Node node = nodes[i];
        node.out1 = moved(node.out1);
        node.out2 = moved(node.out2);
        nodes[count++] = node;
    }
    return {base, count, moved(source.entry), moved(source.exit)};
}

// The first copy is `body` itself; the others are fresh copies of its nodes.
Fragment NfaBuilder::repeat(Fragment body, int minimum, int maximum) {
    // A maximum of 0 accepts just the empty string, and the body's nodes stay in the array
    // unreached. A negative maximum means no upper bound.
    if (maximum == 0) {
        return empty();
    }
    if (minimum == 0) {
        if (maximum < 0) {
            return star(body);
        }
        Fragment result = optional(body);
        // {0,3} becomes three optional bodies in a row. body still names its original range, so
        // the copies leave out the split and exit that optional added.
        for (int i = 1; i < maximum; ++i) {
            result = concat(result, optional(copy(body)));
        }
        return result;
    }
    // {1,} needs its own case: the path below would join body to a repeated copy, which demands at
    // least two.
    if (maximum < 0 && minimum == 1) {
        return plus(body);
    }
    Fragment result = body;
    const int plainCopies = maximum < 0 ? minimum - 1 : minimum;
    for (int i = 1; i < plainCopies; ++i) {
        result = concat(result, copy(body));
    }
    if (maximum < 0) {
        // body{m,} is m - 1 copies, then body+.
        return concat(result, plus(copy(body)));
    }
    // {2,4} has two plain copies by now and adds two optional ones.
    for (int i = minimum; i < maximum; ++i) {
        result = concat(result, optional(copy(body)));
    }
    return result;
}
} // namespace fraclit::pattern_engine
