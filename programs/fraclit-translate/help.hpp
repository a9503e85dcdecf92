// SPDX-License-Identifier: MIT
// fraclit-translate's --help and --version.
#ifndef FRACLIT_TRANSLATE_HELP_HPP
#define FRACLIT_TRANSLATE_HELP_HPP

#include "options.hpp"

#include <cstdio>

namespace fraclit {

// The --help text, the usage line first.
extern const char* const HELP_TEXT;

// Writes the --help text (Parsed::help) or the version line to `descriptor`;
// gives the exit status: 0, or 1 on a write error (said on `err`, but for a
// closed pipe) and when out of memory.
int writeInformation(Parsed parsed, int descriptor, std::FILE* err);

} // namespace fraclit

#endif
