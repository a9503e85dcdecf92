// SPDX-License-Identifier: MIT
// The automaton's final table, as Pattern holds it: states renumbered so that
// DEAD (no match can follow) and MATCH (one was found) come first, both
// absorbing, and every other state one from which a match can still be
// reached.
#ifndef FRACLIT_PATTERN_TABLE_HPP
#define FRACLIT_PATTERN_TABLE_HPP

#include "classes.hpp"
#include "determinizer.hpp"

#include <cstdint>

namespace fraclit::pattern_engine {

constexpr uint16_t DEAD = 0;
constexpr uint16_t MATCH = 1;

// The determinized automaton `d` over `classes` into `pattern`, in one block
// on malloc. Gives PATTERN_OK or PATTERN_NO_MEMORY.
int emitTable(Determinizer& d, Pattern& pattern, const Classes& classes);

// A pattern that matches every text: the empty prefix already matches.
int emitAlwaysMatch(Pattern& pattern);

} // namespace fraclit::pattern_engine

#endif
