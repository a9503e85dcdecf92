// SPDX-License-Identifier: MIT
// The subset construction over byte classes, with the unanchored search ("a
// match anywhere") folded in by restarting the NFA at every position. Its
// states are sets of the NFA's byte and textEnd nodes; reaching the accepting
// node ends a path in MATCH.
#ifndef FRACLIT_PATTERN_DETERMINIZER_HPP
#define FRACLIT_PATTERN_DETERMINIZER_HPP

#include "buffer.hpp"
#include "classes.hpp"
#include "nfa.hpp"

#include <cstddef>
#include <cstdint>

namespace fraclit::pattern_engine {

constexpr int STATE_LIMIT = 4096;
constexpr long WORK_LIMIT = 40'000'000; // closure steps while determinizing

struct Determinizer {
    const Node* nodes;
    int32_t nodeCount;
    int32_t startNode;
    const Classes& classes;
    int error = PATTERN_OK;
    long work = 0;

    Buffer<int32_t> stack;
    Buffer<uint32_t> marks;
    uint32_t generation = 0;
    Buffer<int32_t> kept; // the closure just computed

    // State s holds members[offset[s], offset[s + 1]): its byte and textEnd
    // nodes, in no particular order. State 0 is the start, the only one read
    // at position 0.
    Buffer<int32_t> members;
    Buffer<std::size_t> offsets;
    Buffer<int32_t> transitions; // state × class; -1 stands for MATCH
    Buffer<int32_t> slots;       // open-addressing index of the states

    Determinizer(const Node* n, int32_t count, int32_t start, const Classes& c)
        : nodes(n), nodeCount(count), startNode(start), classes(c) {}

    // Builds every state reachable from the start. Gives false on an error;
    // `startMatches` tells that the empty prefix already matches.
    bool run(bool& startMatches);
    std::size_t stateCount() const { return offsets.size - 1; }
    // Whether the text may end in `state`: its textEnd nodes lead on to the
    // accepting node.
    bool acceptsAtEnd(std::size_t state);

private:
    bool setUp();
    bool close(bool atStart, bool atEnd);
    bool holdsClosure(int32_t state) const;
    int32_t stateFor(bool isStart);
    int32_t addState(std::size_t slot);
    int32_t step(std::size_t state, unsigned char byte);
};

} // namespace fraclit::pattern_engine

#endif
