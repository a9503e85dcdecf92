// SPDX-License-Identifier: MIT
// fraclit-translate's input: standard input read in blocks and split into
// lines (a byte-order mark at its very start left out), or the literal
// arguments, handed to the run.
#ifndef FRACLIT_TRANSLATE_INPUT_HPP
#define FRACLIT_TRANSLATE_INPUT_HPP

#include "array.hpp"
#include "run.hpp"

namespace fraclit {

// Reads `in` in blocks and hands each line to the run (a byte-order mark at
// the very start left out of the lines, and told to the run). Gives the read
// error, or 0 at the end of input and when the run stopped.
int translateInput(Run& run, int in, char terminator, char delimiter);

// The literal arguments as lines of their own.
void translateArguments(Run& run, const Array<const char*>& literals);

} // namespace fraclit

#endif
