// SPDX-License-Identifier: MIT
// fraclit-translate's options for the texts that real tables hold:
// --group-separator (digits in groups of three, "1,234,567.5") and --mixed
// (mixed numbers read back, "5 3/16"), and the checks of their combination
// with the others.
#ifndef FRACLIT_TRANSLATE_READING_OPTIONS_HPP
#define FRACLIT_TRANSLATE_READING_OPTIONS_HPP

#include "options.hpp"

#include <cstdio>

namespace fraclit {

// The codes getopt_long gives these two options.
enum {
    GROUP_SEPARATOR = 512,
    MIXED_READ,
};

// --group-separator's value or --mixed into `options`; Parsed::run when it
// is sound, else the usage error said on `err`. Any other code is left
// alone (Parsed::run).
Parsed applyReadingOption(int chosen, const char* value, Options& options, std::FILE* err);

// Once every option is read: the mixed separator that --mixed reads, and
// the combinations the library can't read (a space between groups with
// --mixed, the group separator equal to the decimal one, '_' under
// --syntax=python, a mixed separator that starts with a separator of the
// number) or that fields would split (a blank without -d), as usage errors
// naming the flags.
Parsed checkReading(Options& options, std::FILE* err);

} // namespace fraclit

#endif
