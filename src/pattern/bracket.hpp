// SPDX-License-Identifier: MIT
// Bracket expressions, read byte by byte in the C locale whatever locale the
// host has set.
#ifndef FRACLIT_PATTERN_BRACKET_HPP
#define FRACLIT_PATTERN_BRACKET_HPP

#include "nfa.hpp"

namespace fraclit::pattern_engine {

// Reads a bracket expression from just after its "[" up to and past its "]"
// into `set`. Gives PATTERN_OK, or the code of what is wrong with it.
int parseBracket(const char*& at, ByteSet& set);

} // namespace fraclit::pattern_engine

#endif
