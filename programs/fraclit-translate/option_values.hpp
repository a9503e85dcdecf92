// SPDX-License-Identifier: MIT
// fraclit-translate's options one by one: the codes getopt_long gives the
// long options, each option's value into the options record, and the checks
// of their combination once all are read.
#ifndef FRACLIT_TRANSLATE_OPTION_VALUES_HPP
#define FRACLIT_TRANSLATE_OPTION_VALUES_HPP

#include "options.hpp"

#include <cstdio>

namespace fraclit {

// The long options without a short one.
enum {
    NO_HEADER = 256,
    EXACT,
    MAX_DENOMINATOR,
    FIELD,
    HEADER,
    INVALID,
    MISSING,
    MISSING_TOKEN,
    LINE_BUFFERED,
    JSON_NUMBERS,
    METHOD,
    SYNTAX,
    DECIMAL_SEPARATOR,
    MAX_NUMERATOR,
    FIT,
    DENOMINATOR,
    ROUNDING,
    KEEP_DENOMINATOR,
    MIXED_SEPARATOR,
    HELP_OPTION,
    VERSION_OPTION,
};

// "fraclit-translate: " and `message` (a format for `argument`, when given),
// then the usage and where to read more.
Parsed usageError(std::FILE* err, const char* message, const char* argument);

// One option (getopt_long's code `chosen`) and its value into `options`;
// Parsed::run when it is sound, else the usage error said on `err`.
Parsed applyOption(int chosen, const char* value, Options& options, std::FILE* err);

// The combinations that exclude each other, the method the options imply,
// and the rule for missing values, once every option is read.
Parsed checkCombination(Options& options, std::FILE* err);

} // namespace fraclit

#endif
