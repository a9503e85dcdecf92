// SPDX-License-Identifier: MIT
// The driver of fraclit-translate, split from its main so that it can be
// tested.
//
//   fraclit-translate [OPTION]... [LITERAL]...
//
// Translates each literal argument, or with none each line of the input, and
// writes one line per literal in input order; a failure keeps its place. With
// --field only the chosen fields of each line are translated and the rest of
// the line is kept byte for byte. An empty or blank line or field is a
// missing value: kept in its place without a diagnostic.
//
// Input is read in blocks with read(2) and split at each line end; each
// block's lines are translated together with the library's batch call, and
// output is built in a large buffer sent with write(2). A line can be of any
// length: the block grows to hold it, and when it can't, the line is
// diagnosed as out of memory and the run stops with every line before it
// written.
#ifndef FRACLIT_TRANSLATE_HPP
#define FRACLIT_TRANSLATE_HPP

#include <cstdio>

namespace fraclit {

// The whole program: options, translations read from the descriptor `in`
// (when no literal is given) and written to `out`, diagnostics on `err`
// (each line starting "fraclit-translate: "), and the exit status: 0 when
// every literal translated or was missing (or --invalid=warn or ignore), 1
// when one didn't, on a read or write error (a closed pipe, which main lets
// end the process by SIGPIPE, is not reported where SIGPIPE is ignored) and
// when out of memory, 2 for a usage error. Throws nothing.
int runTranslate(int argc, char** argv, int in, int out, std::FILE* err) noexcept;

} // namespace fraclit

#endif
