// SPDX-License-Identifier: MIT
// The program's driver, split from main so that its printing can be tested.
//
//   fraclit [--help | --version]
//
// Without arguments it translates BUILT_IN_LITERAL and prints the result.
#ifndef FRACLIT_PROGRAM_HPP
#define FRACLIT_PROGRAM_HPP

#include <fraclit/number.hpp>

#include <cstdio>

namespace fraclit {

// The literal the program translates.
inline constexpr const char* BUILT_IN_LITERAL = "1.2e20";

// Program-wide set-up and tear-down of every module that needs it.
void initialize();
void cleanup();

// Prints the outcome of a translation and gives the exit status:
//   ok:         "Numerator: ", "Denominator: " and "Float: " lines on `out`, 0;
//   invalid:    "Invalid number" on `out`, 1;
//   outOfRange: "Number out of range" on `out`, 1;
//   noMemory:   "Out of memory" on `err`, 1.
// Whatever was written to `out` is flushed; when that fails,
// "fraclit: write error: <reason>" goes to `err` and the status is 1.
int reportTranslation(Fraction fraction, NumberStatus status, FILE* out, FILE* err);

// The whole program: --help and --version print and exit 0 (1 when the
// output can't be written); any other argument is a usage error (2); with
// none, compile the pattern, translate BUILT_IN_LITERAL, report.
int runProgram(int argc, char** argv, FILE* out, FILE* err);

} // namespace fraclit

#endif
