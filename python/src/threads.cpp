// SPDX-License-Identifier: MIT
// The threads that share a batch, and Ctrl-C meanwhile.
#include "threads.hpp"

#include <algorithm>

namespace fraclit_python {

// The thread Python runs signal handlers on, from the module's import.
unsigned long mainThread = 0;

// How many threads share `count` texts when `threads` are asked for: a small
// count isn't worth starting them.
std::size_t threadCount(std::size_t count, unsigned threads) {
    constexpr std::size_t leastPerThread = 16384;
    const std::size_t useful = std::max<std::size_t>(1, count / leastPerThread);
    return std::min<std::size_t>(std::max(1u, threads), useful);
}

} // namespace fraclit_python
