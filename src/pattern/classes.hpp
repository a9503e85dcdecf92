// SPDX-License-Identifier: MIT
// The byte classes: a partition of the 256 bytes in which bytes that no set of
// the NFA tells apart share one class, so the automaton has one column per
// class instead of one per byte.
#ifndef FRACLIT_PATTERN_CLASSES_HPP
#define FRACLIT_PATTERN_CLASSES_HPP

#include "nfa.hpp"

#include <cstdint>

namespace fraclit::pattern_engine {

struct Classes {
    uint8_t of[256];
    int count;
    unsigned char representative[256];
};

// Splits every class into the bytes inside and outside each set in turn.
void computeClasses(const Node* nodes, int32_t count, Classes& classes);

} // namespace fraclit::pattern_engine

#endif
