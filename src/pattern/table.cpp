// SPDX-License-Identifier: MIT
#include "table.hpp"

#include "buffer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace fraclit::pattern_engine {
namespace {

// Gives the class that all ten digits share, or -1 when the pattern tells at least one digit from
// another.
int32_t sharedDigitClass(const uint8_t* byteClass) {
    constexpr unsigned zero = '0';
    for (unsigned digit = zero + 1; digit <= zero + 9; ++digit) {
        if (byteClass[digit] != byteClass[zero]) {
            return -1;
        }
    }
    return byteClass[zero];
}

// The stepping table: per state a row of classCount + 1 entries, the next
// state of each class given as its row's offset and, last, whether a text
// may end in the state. A step is then one load and an add, with no multiply.
void fillSteps(uint32_t* steps, const uint16_t* table, const uint8_t* atEnd, std::size_t states,
               std::size_t classCount) {
    // With 3 classes the stride is 4, so state 5 starts at entry 20 and a step into it stores 20.
    // Offsets count entries, not bytes, and the end flag of a row is at its offset plus
    // classCount.
    const std::size_t stride = classCount + 1;
    for (std::size_t state = 0; state < states; ++state) {
        for (std::size_t c = 0; c < classCount; ++c) {
            steps[state * stride + c] =
                static_cast<uint32_t>(table[state * classCount + c] * stride);
        }
        steps[state * stride + classCount] = atEnd[state];
    }
}

} // namespace

// Final numbering: DEAD, MATCH, then every state from which a match can still
// be reached, in order. Unreachable-match states all become DEAD, so the
// matcher stops as soon as the answer is known.
int emitTable(Determinizer& d, Pattern& pattern, const Classes& classes) {
    const std::size_t states = d.stateCount();
    const auto classCount = static_cast<std::size_t>(classes.count);
    Buffer<uint8_t> endAccepts;
    Buffer<uint8_t> live;
    Buffer<int32_t> renamed;
    Buffer<std::size_t> firstSource; // reverse edges, grouped by target
    Buffer<int32_t> sources;
    Buffer<int32_t> queue;
    const std::size_t edges = states * classCount;
    // These sizes are upper bounds: a state enters the queue at most once, and there are no more
    // reverse edges than transitions. The extra slot of firstSource closes the last group.
    if (!endAccepts.reserve(states) || !live.reserve(states) || !renamed.reserve(states) ||
        !firstSource.reserve(states + 1) || !sources.reserve(edges) || !queue.reserve(states)) {
        return PATTERN_NO_MEMORY;
    }
    std::fill(firstSource.data, firstSource.data + states + 1, std::size_t{0});
    for (std::size_t e = 0; e < edges; ++e) {
        const int32_t next = d.transitions.data[e];
        if (next >= 0) {
            // Sources are grouped by a counting sort. Counting target t in slot t + 1 lets the
            // running sum below turn slot t into the start of t's group. A negative transition
            // means a match and has no target state to count.
            ++firstSource.data[next + 1];
        }
    }
    for (std::size_t s = 0; s < states; ++s) {
        firstSource.data[s + 1] += firstSource.data[s];
    }
    // Placing a source moves its group's start forward, so afterwards slot t holds the end of
    // group t, which is the start of group t + 1.
    for (std::size_t e = 0; e < edges; ++e) {
        const int32_t next = d.transitions.data[e];
        if (next >= 0) {
            sources.data[firstSource.data[next]++] = static_cast<int32_t>(e / classCount);
        }
    }
    // Shifting by one slot restores the starts. For three states with 2, 0 and 1 incoming edges
    // the slots go from 0, 2, 2, 3 to 2, 2, 3, 3 while placing, and back to 0, 2, 2, 3. The loop
    // runs downwards so that no slot is overwritten before it is copied.
    for (std::size_t s = states; s > 0; --s) {
        firstSource.data[s] = firstSource.data[s - 1];
    }
    firstSource.data[0] = 0;
    // A state is live when a match can still follow: the text may end there,
    // or a path leads to MATCH or to such a state.
    for (std::size_t s = 0; s < states; ++s) {
        bool seed = d.acceptsAtEnd(s);
        endAccepts.data[s] = seed ? 1 : 0;
        for (std::size_t c = 0; c < classCount && !seed; ++c) {
            seed = d.transitions.data[s * classCount + c] < 0;
        }
        live.data[s] = seed ? 1 : 0;
        if (seed) {
            queue.data[queue.size++] = static_cast<int32_t>(s);
        }
    }
    // Liveness spreads backwards from the seeds along the reverse edges. The queue grows while it
    // is walked, and testing `live` before queueing makes cycles end and keeps the queue within
    // its reserved size.
    for (std::size_t head = 0; head < queue.size; ++head) {
        const auto target = static_cast<std::size_t>(queue.data[head]);
        for (std::size_t i = firstSource.data[target]; i < firstSource.data[target + 1]; ++i) {
            const auto source = static_cast<std::size_t>(sources.data[i]);
            if (!live.data[source]) {
                live.data[source] = 1;
                queue.data[queue.size++] = static_cast<int32_t>(source);
            }
        }
    }
    // Numbers 0 and 1 belong to DEAD and MATCH. If states 0 and 2 of three are live, they become 2
    // and 3, and state 1 becomes DEAD.
    std::size_t finalStates = 2;
    for (std::size_t s = 0; s < states; ++s) {
        renamed.data[s] = live.data[s] ? static_cast<int32_t>(finalStates++) : DEAD;
    }
    const std::size_t stride = classCount + 1;
    const std::size_t stepBytes = finalStates * stride * sizeof(uint32_t);
    const std::size_t tableBytes = finalStates * classCount * sizeof(uint16_t);
    // The arrays go from the widest element to the narrowest, so each one is aligned without
    // padding. The block begins at `steps`, which is therefore the pointer to free.
    auto* block = static_cast<unsigned char*>(std::malloc(stepBytes + tableBytes + finalStates));
    if (block == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    auto* steps = reinterpret_cast<uint32_t*>(block);
    auto* table = reinterpret_cast<uint16_t*>(block + stepBytes);
    uint8_t* atEnd = block + stepBytes + tableBytes;
    for (std::size_t c = 0; c < classCount; ++c) {
        table[DEAD * classCount + c] = DEAD;
        table[MATCH * classCount + c] = MATCH;
    }
    atEnd[DEAD] = 0;
    atEnd[MATCH] = 1;
    for (std::size_t s = 0; s < states; ++s) {
        if (!live.data[s]) {
            continue;
        }
        const auto row = static_cast<std::size_t>(renamed.data[s]);
        for (std::size_t c = 0; c < classCount; ++c) {
            const int32_t next = d.transitions.data[s * classCount + c];
            // A negative transition becomes MATCH, and one into a state that isn't live becomes
            // DEAD through `renamed`.
            table[row * classCount + c] =
                static_cast<uint16_t>(next < 0 ? MATCH : renamed.data[next]);
        }
        atEnd[row] = endAccepts.data[s];
    }
    // This reads both `table` and `atEnd`, so every row of them must be filled first.
    fillSteps(steps, table, atEnd, finalStates, classCount);
    pattern.steps = steps;
    pattern.transitions = table;
    pattern.acceptsAtEnd = atEnd;
    pattern.classCount = static_cast<uint16_t>(classCount);
    // Final state numbers are kept in 16 bits, so the live states and the two fixed ones must
    // together be at most 65535.
    pattern.stateCount = static_cast<uint16_t>(finalStates);
    // State 0 of the determinizer is the start. When no match is reachable from it, the start is
    // DEAD itself.
    pattern.start = static_cast<uint16_t>(renamed.data[0]);
    std::memcpy(pattern.byteClass, classes.of, sizeof pattern.byteClass);
    // This looks at the pattern's own copy of the class map, so it has to follow the memcpy.
    pattern.digitClass = sharedDigitClass(pattern.byteClass);
    return PATTERN_OK;
}

// Builds the smallest table with the same layout as emitTable's: two states and a single class.
// The stride is 2, so the steps are 0, 0 for DEAD and 2, 1 for MATCH.
int emitAlwaysMatch(Pattern& pattern) {
    constexpr std::size_t stepBytes = 2 * 2 * sizeof(uint32_t);
    auto* block = static_cast<unsigned char*>(std::malloc(stepBytes + 2 * sizeof(uint16_t) + 2));
    if (block == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    auto* steps = reinterpret_cast<uint32_t*>(block);
    auto* table = reinterpret_cast<uint16_t*>(block + stepBytes);
    table[DEAD] = DEAD;
    table[MATCH] = MATCH;
    uint8_t* atEnd = block + stepBytes + 2 * sizeof(uint16_t);
    atEnd[DEAD] = 0;
    atEnd[MATCH] = 1;
    fillSteps(steps, table, atEnd, 2, 1);
    pattern.steps = steps;
    pattern.transitions = table;
    pattern.acceptsAtEnd = atEnd;
    pattern.classCount = 1;
    pattern.stateCount = 2;
    pattern.start = MATCH;
    // Every byte falls in class 0, the digits included, which is why digitClass is 0 and not -1.
    std::memset(pattern.byteClass, 0, sizeof pattern.byteClass);
    pattern.digitClass = 0;
    return PATTERN_OK;
}

} // namespace fraclit::pattern_engine
