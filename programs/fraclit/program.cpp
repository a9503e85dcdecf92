// SPDX-License-Identifier: MIT
#include "program.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include <getopt.h>

#include <fraclit/version.h>

namespace fraclit {
namespace {

// Turns the command line into output and an exit status. runProgram looks at no more than one
// option: help and version text is printed and ends the run, while a bad option or a stray operand
// goes to usageError and gives 2. Otherwise the built-in literal is translated and
// reportTranslation prints the outcome. Whatever goes to `out` passes through finishOutput before
// the return, so a failed write replaces the intended status with 1.
constexpr const char* PROGRAM = "fraclit";

constexpr const char* USAGE = "Usage: fraclit [OPTION]\n";

constexpr const char* HELP =
    "Translate the built-in decimal literal 1.2e20 into a fraction and print it.\n"
    "To translate literals of your own, use fraclit-translate.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 if the literal translated, 1 if it didn't or on a write\n"
    "error, 2 for a usage error.\n";

// Flushes `out`; on a write error says so on `err` and gives 1.
int finishOutput(FILE* out, FILE* err, int status) {
    // Cleared so that a stale errno isn't reported as the cause. ferror also catches a write that
    // failed before this flush; errno may then still be 0, and EIO stands in.
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        const int error = errno != 0 ? errno : EIO;
        std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(error));
        return 1;
    }
    return status;
}

// `message` is itself the printf format, so it must hold exactly one %s, which `argument` fills.
int usageError(FILE* err, const char* message, const char* argument) {
    std::fprintf(err, "%s: ", PROGRAM);
    std::fprintf(err, message, argument);
    std::fprintf(err, "\n%sTry 'fraclit --help' for more information.\n", USAGE);
    return 2;
}

} // namespace

void initialize() {
    initNumber();
}

void cleanup() {
    cleanupNumber();
}

int reportTranslation(Fraction fraction, NumberStatus status, FILE* out, FILE* err) {
    switch (status) {
    case NumberStatus::ok:
        break;
    case NumberStatus::outOfRange:
        std::fputs("Number out of range\n", out);
        return finishOutput(out, err, 1);
    case NumberStatus::noMemory:
        std::fputs("Out of memory\n", err);
        return 1;
    case NumberStatus::invalid:
    case NumberStatus::missing: // no translation gives it
        std::fputs("Invalid number\n", out);
        return finishOutput(out, err, 1);
    }
    // Keeps a zero denominator from reaching the division below, even with status ok.
    if (fraction.denominator == 0) {
        std::fputs("Invalid number\n", out);
        return finishOutput(out, err, 1);
    }
    std::fprintf(out, "Numerator: %" PRId64 "\n", fraction.numerator);
    std::fprintf(out, "Denominator: %" PRIu64 "\n", fraction.denominator);
    std::fprintf(out, "Float: %lf\n",
                 static_cast<double>(fraction.numerator) /
                     static_cast<double>(fraction.denominator));
    return finishOutput(out, err, 0);
}

int runProgram(int argc, char** argv, FILE* out, FILE* err) {
    // Starting at 256 keeps these values clear of the character codes getopt_long returns, such as
    // '?'.
    enum { HELP_OPTION = 256, VERSION_OPTION };
    static const option LONG_OPTIONS[] = {
        {"help", no_argument, nullptr, HELP_OPTION},
        {"version", no_argument, nullptr, VERSION_OPTION},
        {nullptr, 0, nullptr, 0},
    };
    if (argc > 1) {
        optind = 0; // a full restart of getopt, so the driver can run more than once
        opterr = 0; // its messages would go to stderr, not to `err`
        // The '+' stops at the first operand, so "fraclit x --help" complains about x and shows no
        // help.
        const int chosen = getopt_long(argc, argv, "+:", LONG_OPTIONS, nullptr);
        const char* given = argv[optind - 1];
        switch (chosen) {
        case -1:
            break;
        case HELP_OPTION:
            std::fprintf(out, "%s%s", USAGE, HELP);
            return finishOutput(out, err, 0);
        case VERSION_OPTION:
            std::fprintf(out, "%s %s\n", PROGRAM, fraclit::version());
            return finishOutput(out, err, 0);
        default:
            if (given[1] != '-') {
                const char option[] = {static_cast<char>(optopt), '\0'};
                return usageError(err, "invalid option -- '%s'", option);
            }
            // For a known long option given a value, as in "--help=x", getopt_long leaves that
            // option's value in optopt; for an unknown long option it leaves 0.
            if (optopt != 0) {
                return usageError(err, "option '%s' doesn't allow an argument",
                                  optopt == HELP_OPTION ? "--help" : "--version");
            }
            return usageError(err, "unrecognized option '%s'", given);
        }
        if (optind < argc) {
            return usageError(err, "unexpected argument '%s'", argv[optind]);
        }
    }
    // The translation compiles the pattern itself, and tells a failure to
    // allocate it as noMemory; it stays compiled until the process ends.
    NumberStatus status{};
    // 1.2e20 is above the largest int64, about 9.22e18, so no Fraction can hold it.
    const Fraction fraction = translateNumber(BUILT_IN_LITERAL, status);
    return reportTranslation(fraction, status, out, err);
}

} // namespace fraclit
