// SPDX-License-Identifier: MIT
#include "help.hpp"

#include "output.hpp"

#include <fraclit/version.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace fraclit {

// Holds the --help text and writes it, or the version line, to a descriptor. writeInformation()
// opens an Output, picks what to write by its Parsed value, passes the pieces on through
// writeText() and put(), flushes once at the end and turns the outcome into an exit status. Errors
// go to the separate stream err. The text is written as plain bytes, not as a printf format; its
// adjacent literals join into one string, so each line carries its own \n, and a backslash the
// reader should see is doubled. Without the extern declaration in help.hpp, this const pointer
// would be local to this file.
const char* const HELP_TEXT =
    "Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
    "Translate decimal number literals into fractions, one line each.\n"
    "With no LITERAL, read standard input, one literal per line.\n"
    "\n"
    "Translation (the default: the continued fraction of the literal's double):\n"
    "  -r, --reduce             lowest terms, sign on the numerator\n"
    "      --exact              the literal's exact value, every digit counted, in\n"
    "                           lowest terms (out of range when that doesn't fit)\n"
    "      --max-denominator=N  the fraction closest to the exact value with a\n"
    "                           denominator of at most N (1 to 18446744073709551615)\n"
    "      --max-numerator=M    the same with a numerator of at most M in magnitude,\n"
    "                           alone or beside --max-denominator\n"
    "      --fit=TYPE           the closest fraction whose numerator and denominator\n"
    "                           both fit TYPE: int32, uint32 (no negative values) or\n"
    "                           int16\n"
    "      --denominator=D      the nearest multiple of 1/D to the exact value, in\n"
    "                           lowest terms (D from 1 to 18446744073709551615)\n"
    "      --rounding=MODE      how --denominator settles a value between two\n"
    "                           multiples: half-even (the default), half-up, down,\n"
    "                           up or toward-zero\n"
    "      --keep-denominator   write the multiple over D itself (12/16, not 3/4)\n"
    "      --method=METHOD      continued-fraction (the default), exact (as --exact),\n"
    "                           bounded (needs --max-denominator, --max-numerator or\n"
    "                           --fit) or grid (needs --denominator)\n"
    "      --syntax=SYNTAX      strict (the default: the literal grammar) or python\n"
    "                           (what Python's Fraction(str) takes: 1.0E-5, +1.5,\n"
    "                           5., 1_000.5, ratios as 30000/1001)\n"
    "      --decimal-separator=X  . (the default) or , (then 1,5 is 3/2 and the\n"
    "                           full stop is no separator); with -d, a field that\n"
    "                           holds a decimal comma must be quoted (\"1,5\")\n"
    "      --group-separator=C  read digits in groups of three before the decimal\n"
    "                           separator: C is , . ' _ a space, or nbsp (U+00A0,\n"
    "                           U+202F and the byte 0xA0; the characters themselves\n"
    "                           too): 1,234,567.5; never the decimal separator, not\n"
    "                           _ under --syntax=python; with -d the delimiter as C\n"
    "                           only inside quotes (\"1,234.5\")\n"
    "      --mixed              read mixed numbers too, as --format=mixed writes\n"
    "                           them: 5 3/16, -1 1/2 (the sign is the whole's),\n"
    "                           3/4, with --mixed-separator's separator; not with\n"
    "                           --group-separator=' '\n"
    "\n"
    "Input and output:\n"
    "  -f, --format=FORMAT      plain (numerator/denominator, the default), tsv\n"
    "                           (a literal with a tab, quote or line end in double\n"
    "                           quotes), json (JSON Lines) or mixed (5 3/16,\n"
    "                           -1 1/2, 3, 3/4)\n"
    "      --mixed-separator=S  put S between a mixed number's whole part and its\n"
    "                           fraction, and read it there with --mixed (a space\n"
    "                           by default; at most 16 bytes;\n"
    "                           not one with which 5 3/16 reads as another number\n"
    "                           or as two fields: no digit, '/', '.', ',', 'e',\n"
    "                           'E' or '_' that make a literal, no sign ending it\n"
    "                           after other bytes, not the --field delimiter or,\n"
    "                           without -d, a blank; no newline but under -z)\n"
    "      --no-header          leave out the tsv header line\n"
    "      --json-numbers=TYPE  number (the default) or string: numerator and\n"
    "                           denominator as JSON strings\n"
    "      --field=FIELDS       translate only these fields of each line, keeping\n"
    "                           the rest; FIELDS as cut takes them (N, N-, N-M, -M,\n"
    "                           - for all, lists separated by commas; with\n"
    "                           --header also names of the first line's fields,\n"
    "                           as --field=price); tsv and json keep every field,\n"
    "                           a chosen one followed by NAME_numerator,\n"
    "                           NAME_denominator and NAME_status\n"
    "  -d, --delimiter=X        fields end at the byte X, not at runs of blanks\n"
    "      --header[=N]         pass the first N lines (1) through unchanged; tsv\n"
    "                           and json leave them out\n"
    "  -z, --zero-terminated    lines end with NUL, not newline, in and out\n"
    "      --line-buffered      flush each output line (the default on a terminal)\n"
    "\n"
    "Failures:\n"
    "      --invalid=MODE       fail (the default): diagnose each failure, go on,\n"
    "                           status 1; abort: stop at the first, status 1;\n"
    "                           warn: diagnose each, status 0; ignore: status 0\n"
    "      --missing=AS         missing (the default): an empty or blank line or\n"
    "                           field is a missing value, written as missing (an\n"
    "                           empty line in plain; a field is left as it is),\n"
    "                           with no diagnostic; invalid: it is an invalid literal\n"
    "                           (blanks: the syntax's, under python also \\x1c-\\x1f)\n"
    "      --missing-token=TOKEN  a text that is TOKEN once trimmed, byte for byte,\n"
    "                           is a missing value too, written as it was (NA, N/A,\n"
    "                           -, null; a literal as -999 too); may be repeated\n"
    "  -q, --quiet              no diagnostics for literals that fail\n"
    "      --help               display this help and exit\n"
    "      --version            output version information and exit\n"
    "\n"
    "An argument that starts with '-' and a digit or '.' is a literal; '--' ends\n"
    "the options. A literal that fails is written as invalid or out-of-range in\n"
    "its place (a field is left as it was). A field in double quotes is\n"
    "translated without them, and they stay (with -d a delimiter inside them is\n"
    "part of the field). A byte-order mark at the start of the input is not read\n"
    "as part of the first line, and is kept before it where it is passed through.\n"
    "Exit status: 0 if every literal translated or was missing (with\n"
    "--invalid=warn or ignore, also if some failed), 1 if one failed, on a read or\n"
    "write error or out of memory, 2 for a usage error. A closed pipe ends the\n"
    "program by SIGPIPE, as it does other tools.\n";

namespace {

// Finds the length by looking for the terminating NUL, so `text` must be a non-null C string with
// no NUL meant as content. It reports nothing back: a caller learns whether the bytes got out from
// the flush() at the end.
void writeText(Output& out, const char* text) {
    out.put(std::string_view(text));
}

} // namespace

// Every value but Parsed::help takes the version branch, so a caller must come here only when one
// of the two was asked for. The result is meant as the process's exit status: 0 once the flush has
// succeeded, 1 for each failure, and not the 2 that the help text gives to usage errors.
int writeInformation(Parsed parsed, int descriptor, std::FILE* err) {
    Output out;
    // A failed open() is reported as out of memory and ends the call before any text is put, so
    // there is nothing to flush on this path.
    if (!out.open(descriptor, 4096)) {
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    }
    if (parsed == Parsed::help) {
        writeText(out, HELP_TEXT);
    } else {
        // The version line is put together from pieces, the program's name, a space and the
        // library's version, and needs its newline added below; HELP_TEXT already ends with one.
        writeText(out, PROGRAM);
        out.put(' ');
        writeText(out, fraclit::version());
        out.put('\n');
    }
    // The pieces may still be waiting in `out`, so success can't be claimed before this. A full
    // disk, for example, may show up only here, and without the check a cut-off text would still
    // give status 0.
    if (!out.flush()) {
        // EPIPE means that the reader has gone, as when the output is piped into a command that
        // quits early. It is seen here only where SIGPIPE doesn't end the process first, and it
        // gets no message, though the status is still 1.
        if (out.error() != EPIPE) {
            // The code comes from `out`, which kept it from the failed write; errno itself could
            // have been changed by a later call.
            std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(out.error()));
        }
        // Shared by both kinds of write failure, the reported one and the silent closed pipe.
        return 1;
    }
    return 0;
}

} // namespace fraclit
