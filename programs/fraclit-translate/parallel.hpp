// SPDX-License-Identifier: MIT
// fraclit-translate's whole lines from standard input in chunks: the main
// thread reads the chunks and writes their lines through the run, in order,
// while worker threads split and translate them.
#ifndef FRACLIT_TRANSLATE_PARALLEL_HPP
#define FRACLIT_TRANSLATE_PARALLEL_HPP

#include "run.hpp"

#include <cstddef>

namespace fraclit {

// The processors this process may run on (its affinity mask), at least 1.
std::size_t processorsAvailable() noexcept;

// Whether translateInChunks() takes the run's lines: whole lines, not
// line-buffered (an answer must not wait for a chunk to fill), from
// standard input.
bool takesChunks(const Options& options) noexcept;

// Reads `in` as translateInput() does and gives the same output, the same
// diagnostics in the same order and the same notes, with up to `threads`
// worker threads translating while the calling one reads and writes (when
// none can be had, it translates the same chunks itself). Sets `taken` false, and
// reads nothing, when the first chunk's memory can't be had: the caller
// then reads `in` another way. Gives the read error, or 0.
int translateInChunks(Run& run, int in, std::size_t threads, bool& taken) noexcept;

} // namespace fraclit

#endif
