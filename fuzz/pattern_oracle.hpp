// SPDX-License-Identifier: MIT
// What pattern_fuzz and its oracle process (pattern_oracle.cpp) agree on.
#ifndef FRACLIT_PATTERN_ORACLE_HPP
#define FRACLIT_PATTERN_ORACLE_HPP

#include <cstdint>

namespace fraclit {

// The first byte of an answer.
constexpr char ORACLE_COMPILED = 'c';
constexpr char ORACLE_REFUSED = 'r';
constexpr char ORACLE_NO_MEMORY = 'm';

// Longest pattern or text, and most texts, in one question: far above what
// libFuzzer's -max_len lets through, so only a broken stream passes it.
constexpr std::uint32_t ORACLE_MAX_TEXT = 1u << 20;

// The oracle's address space; regcomp answers REG_ESPACE past it.
constexpr unsigned long long ORACLE_MEMORY_BYTES = 1ull << 28;

} // namespace fraclit

#endif
