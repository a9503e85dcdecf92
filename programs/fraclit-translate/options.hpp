// SPDX-License-Identifier: MIT
// fraclit-translate's command line: options parsed with getopt_long, the
// literals among the arguments kept in order.
#ifndef FRACLIT_TRANSLATE_OPTIONS_HPP
#define FRACLIT_TRANSLATE_OPTIONS_HPP

#include "array.hpp"
#include "output.hpp"

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace fraclit {

// The program's name, which starts each diagnostic.
inline constexpr const char* PROGRAM = "fraclit-translate";

// The lines that end each usage error.
inline constexpr const char* USAGE = "Usage: fraclit-translate [OPTION]... [LITERAL]...\n";
inline constexpr const char* TRY = "Try 'fraclit-translate --help' for more information.\n";

// What a literal that fails does (as numfmt's --invalid).
enum class InvalidMode { abort, fail, warn, ignore };

// Fields first to last, counted from 1; last is SIZE_MAX for "N-".
struct FieldRange {
    std::size_t first;
    std::size_t last;
};

struct Options {
    Format output;
    bool tsvHeader = true;
    // The one options value every translation is made with: method, bound,
    // syntax, decimal separator and lowest terms.
    TranslateOptions translation;
    bool methodGiven = false;   // --method or --exact, which --max-denominator may not contradict
    bool roundingGiven = false; // --rounding, which needs --denominator
    Array<FieldRange> fields;   // sorted, disjoint and apart; empty: whole lines
    // --field's names, to be found in the first header line (then added to
    // `fields` and cleared).
    Array<std::string_view> fieldNames;
    const char* fieldsText = ""; // --field's value as given
    bool blankSeparated = true;  // else fields end at `delimiter`
    char delimiter = '\0';
    std::size_t headerLines = 0;
    InvalidMode invalid = InvalidMode::fail;
    // --missing=invalid: an empty or blank line or field is an invalid
    // literal, not a missing value.
    bool missingIsInvalid = false;
    // --missing-token's texts, in the order given.
    Array<std::string_view> missingTokens;
    // The rule for missing values, from the two above (set once the options
    // are parsed): fraclit::isMissingText's, under the chosen syntax.
    MissingValues missing;
    bool quiet = false;
    bool lineBuffered = false;
    bool lineBufferedGiven = false; // else line-buffered when the output is a terminal

    bool fieldMode() const noexcept { return fields.size() > 0 || fieldNames.size() > 0; }
    // Whether a literal that fails is diagnosed on standard error.
    bool diagnosesFailures() const noexcept { return !quiet && invalid != InvalidMode::ignore; }
};

enum class Parsed { run, help, version, usageError, noMemory };

// Sorts the ranges and joins those that overlap or touch, so that one walk
// along a line's fields meets them in order.
void normalizeFields(Array<FieldRange>& fields) noexcept;

// Parses `argv`, puts its literals in `literals` in order, and diagnoses a
// usage error on `err` ("fraclit-translate: ..." and the usage lines).
Parsed parseArguments(int argc, char** argv, Options& options, Array<const char*>& literals,
                      std::FILE* err) noexcept;

} // namespace fraclit

#endif
