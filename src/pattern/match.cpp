// SPDX-License-Identifier: MIT
#include "pattern/pattern.hpp"

#include "table.hpp"

#include <cstddef>
#include <cstdlib>

namespace fraclit {

using pattern_engine::MATCH;

bool matchPattern(const Pattern* pattern, const char* first, const char* last) {
    if (pattern == nullptr || pattern->transitions == nullptr) {
        return false;
    }
    const uint16_t* table = pattern->transitions;
    const std::size_t classCount = pattern->classCount;
    std::size_t state = pattern->start;
    const uint16_t* row = table + state * classCount;
    // Most bytes keep the automaton where it is (a run of digits, say). Testing
    // for that lets the processor predict the branch and run ahead on the
    // next bytes instead of waiting for each step's load. DEAD and MATCH
    // absorb: once there, the answer is known.
    while (first != last && state > MATCH) {
        const std::size_t next = row[pattern->byteClass[static_cast<unsigned char>(*first)]];
        ++first;
        if (next != state) {
            state = next;
            row = table + state * classCount;
        }
    }
    return pattern->acceptsAtEnd[state] != 0;
}

void freePattern(Pattern* pattern) {
    if (pattern == nullptr) {
        return;
    }
    // The steps, the transitions and the end flags are one block, the steps
    // first.
    std::free(const_cast<uint32_t*>(pattern->steps));
    *pattern = Pattern{};
}

} // namespace fraclit
