// SPDX-License-Identifier: MIT
#include "determinizer.hpp"

#include <algorithm>

namespace fraclit::pattern_engine {
namespace {

// A hash of a set that doesn't depend on the order of its members, so
// closures needn't be sorted (sorting was most of the cost of a large
// automaton).
std::size_t hashOf(const int32_t* list, std::size_t length, bool isStart) {
    std::size_t hash = isStart ? 0x9e3779b97f4a7c15ULL : length;
    for (std::size_t i = 0; i < length; ++i) {
        auto mixed = static_cast<std::size_t>(list[i]) * 0x9e3779b97f4a7c15ULL;
        mixed ^= mixed >> 29;
        hash += mixed * 0xbf58476d1ce4e5b9ULL;
    }
    return hash;
}

} // namespace

bool Determinizer::setUp() {
    const auto size = static_cast<std::size_t>(nodeCount);
    if (!stack.reserve(size * 3 + 4) || !marks.reserve(size) || !kept.reserve(size) ||
        !offsets.reserve(STATE_LIMIT + 1) || !slots.reserve(STATE_LIMIT * 2)) {
        error = PATTERN_NO_MEMORY;
        return false;
    }
    std::fill(marks.data, marks.data + size, 0u);
    // Sized and cleared once: the offsets never move, and none is read
    // before it is written.
    std::fill(offsets.data, offsets.data + STATE_LIMIT + 1, std::size_t{0});
    offsets.size = 1;
    std::fill(slots.data, slots.data + STATE_LIMIT * 2, -1);
    return true;
}

// The epsilon closure of the nodes on the stack into `kept`. Gives
// whether it reaches the accepting node.
bool Determinizer::close(bool atStart, bool atEnd) {
    ++generation;
    kept.size = 0;
    bool accepts = false;
    while (stack.size > 0) {
        const int32_t n = stack.data[--stack.size];
        if (marks.data[n] == generation) {
            continue;
        }
        marks.data[n] = generation;
        ++work;
        const Node& node = nodes[n];
        switch (node.kind) {
        case Kind::epsilon:
            if (node.out2 >= 0) {
                stack.data[stack.size++] = node.out2;
            }
            if (node.out1 >= 0) {
                stack.data[stack.size++] = node.out1;
            }
            break;
        case Kind::byte:
            kept.data[kept.size++] = n;
            break;
        case Kind::textStart:
            if (atStart) {
                stack.data[stack.size++] = node.out1;
            }
            break;
        case Kind::textEnd:
            kept.data[kept.size++] = n;
            if (atEnd) {
                stack.data[stack.size++] = node.out1;
            }
            break;
        case Kind::accept:
            accepts = true;
            break;
        }
    }
    return accepts;
}

// Whether the state's members are exactly the closure just computed. Its
// nodes are all byte or textEnd nodes, which the closure keeps when it
// reaches them, so with equal sizes it is enough that each was reached.
bool Determinizer::holdsClosure(int32_t state) const {
    const std::size_t first = offsets.data[state];
    const std::size_t length = offsets.data[state + 1] - first;
    if (length != kept.size) {
        return false;
    }
    for (std::size_t i = first; i < first + length; ++i) {
        if (marks.data[members.data[i]] != generation) {
            return false;
        }
    }
    return true;
}

// The state holding exactly `kept`, made when new; -2 on error. Must
// follow the close() that computed `kept`, whose marks it reads.
int32_t Determinizer::stateFor(bool isStart) {
    const std::size_t mask = STATE_LIMIT * 2 - 1;
    for (std::size_t slot = hashOf(kept.data, kept.size, isStart) & mask;;
         slot = (slot + 1) & mask) {
        const int32_t state = slots.data[slot];
        if (state < 0) {
            return addState(slot);
        }
        if ((state == 0) == isStart && holdsClosure(state)) {
            return state;
        }
    }
}

int32_t Determinizer::addState(std::size_t slot) {
    if (stateCount() >= STATE_LIMIT) {
        error = PATTERN_TOO_LARGE;
        return -2;
    }
    for (std::size_t i = 0; i < kept.size; ++i) {
        if (!members.push(kept.data[i])) {
            error = PATTERN_NO_MEMORY;
            return -2;
        }
    }
    if (!offsets.push(members.size)) {
        error = PATTERN_NO_MEMORY;
        return -2;
    }
    const auto state = static_cast<int32_t>(stateCount() - 1);
    slots.data[slot] = state;
    return state;
}

bool Determinizer::run(bool& startMatches) {
    if (!setUp()) {
        return false;
    }
    stack.data[stack.size++] = startNode;
    startMatches = close(true, false);
    if (startMatches) {
        return true;
    }
    if (stateFor(true) < 0) {
        return false;
    }
    const auto classCount = static_cast<std::size_t>(classes.count);
    for (std::size_t state = 0; state < stateCount(); ++state) {
        if (!transitions.reserve((state + 1) * classCount)) {
            error = PATTERN_NO_MEMORY;
            return false;
        }
        for (std::size_t c = 0; c < classCount; ++c) {
            const int32_t next = step(state, classes.representative[c]);
            if (next == -2) {
                return false;
            }
            transitions.data[state * classCount + c] = next;
        }
        transitions.size = (state + 1) * classCount;
        if (work > WORK_LIMIT) {
            error = PATTERN_TOO_LARGE;
            return false;
        }
    }
    return true;
}

// The state after reading `byte` in `state`; -1 for MATCH, -2 on error.
int32_t Determinizer::step(std::size_t state, unsigned char byte) {
    for (std::size_t i = offsets.data[state]; i < offsets.data[state + 1]; ++i) {
        const Node& node = nodes[members.data[i]];
        if (node.kind == Kind::byte && node.set.has(byte)) {
            stack.data[stack.size++] = node.out1;
        }
    }
    stack.data[stack.size++] = startNode; // a match may start at any position
    if (close(false, false)) {
        return -1;
    }
    return stateFor(false);
}

bool Determinizer::acceptsAtEnd(std::size_t state) {
    for (std::size_t i = offsets.data[state]; i < offsets.data[state + 1]; ++i) {
        const Node& node = nodes[members.data[i]];
        if (node.kind == Kind::textEnd) {
            stack.data[stack.size++] = node.out1;
        }
    }
    return close(state == 0, true);
}

} // namespace fraclit::pattern_engine
