// SPDX-License-Identifier: MIT
// The program's driver, split from main so that its printing can be tested.
//
//   fraclit
//
// It reads no arguments (any it is given are ignored): main compiles the
// pattern with initNumber, translates BUILT_IN_LITERAL and prints the result.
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

// The program after initNumber: translates BUILT_IN_LITERAL and reports it
// as reportTranslation does, giving its exit status.
int runProgram(FILE* out, FILE* err);

} // namespace fraclit

#endif
