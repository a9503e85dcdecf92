// SPDX-License-Identifier: MIT
// The pattern text to its NFA: a recursive descent over the POSIX extended
// syntax that pattern.hpp describes, nesting bounded by DEPTH_LIMIT.
#ifndef FRACLIT_PATTERN_PARSER_HPP
#define FRACLIT_PATTERN_PARSER_HPP

#include "nfa.hpp"

namespace fraclit::pattern_engine {

constexpr int DEPTH_LIMIT = 200; // nesting of groups; bounds the parser's recursion
constexpr int COUNT_LIMIT = 255; // the largest interval count

// Parses the NUL-terminated `text` into `nfa`, ending in its one accepting
// node. Gives PATTERN_OK and the node where matching starts in `start`, or the
// code of the error (also in nfa.error). The caller frees nfa.nodes either way.
int parsePattern(const char* text, NfaBuilder& nfa, int32_t& start);

} // namespace fraclit::pattern_engine

#endif
