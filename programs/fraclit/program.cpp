// SPDX-License-Identifier: MIT
#include "program.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace fraclit {
namespace {

constexpr const char* PROGRAM = "fraclit";

// Flushes `out`; on a write error says so on `err` and gives 1.
int finishOutput(FILE* out, FILE* err, int status) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        const int error = errno != 0 ? errno : EIO;
        std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(error));
        return 1;
    }
    return status;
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

int runProgram(FILE* out, FILE* err) {
    // main has compiled the pattern already; a translation that finds it
    // missing (a caller that skipped initNumber) compiles it and tells a
    // failure as noMemory.
    NumberStatus status{};
    const Fraction fraction = translateNumber(BUILT_IN_LITERAL, status);
    return reportTranslation(fraction, status, out, err);
}

} // namespace fraclit
