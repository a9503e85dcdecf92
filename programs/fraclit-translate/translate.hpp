// The driver of fraclit-translate, split from its main so that its printing
// can be tested.
//
//   fraclit-translate [OPTION]... [LITERAL]...
//
// Translates each literal argument, or with none each line of the input, and
// writes one line per literal in input order; a failure keeps its place.
#ifndef FRACLIT_TRANSLATE_HPP
#define FRACLIT_TRANSLATE_HPP

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdio>

namespace fraclit {

enum class OutputFormat { plain, tsv, json };

// One translated literal: its text as read (no line ending, perhaps holding
// NUL bytes), the fraction and the status.
struct TranslatedLiteral {
    const char* text;
    std::size_t length;
    Fraction fraction;
    NumberStatus status;
};

// The status as the output formats name it: "ok", "invalid", "out-of-range",
// "out-of-memory".
const char* outputStatusName(NumberStatus status) noexcept;

// Writes one output line in `format`:
//   plain: "numerator/denominator", or "invalid", "out of range", "out of memory";
//   tsv:   literal, numerator, denominator and status, tab-separated; the
//          numbers empty on a failure; tab, newline, carriage return,
//          backslash and NUL in the literal written as \t \n \r \\ \0;
//   json:  {"literal":..., "status":..., "numerator":..., "denominator":...},
//          the numbers exact integers, or null on a failure; the literal
//          always valid UTF-8 JSON (control bytes escaped, bytes that aren't
//          UTF-8 written as U+FFFD).
// Gives false when the stream reports a write error.
bool writeTranslation(std::FILE* out, OutputFormat format, const TranslatedLiteral& literal);

// The tsv header line.
bool writeTsvHeader(std::FILE* out);

// The whole program: options, translations, diagnostics on `err` (each line
// starting "fraclit-translate: "), and the exit status: 0 when every literal
// translated, 1 when any didn't or on a read or write error, 2 for a usage
// error.
int runTranslate(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err);

} // namespace fraclit

#endif
