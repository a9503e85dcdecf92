#include "program.hpp"

#include <cinttypes>

namespace fraclit {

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
        return 1;
    case NumberStatus::noMemory:
        std::fputs("Out of memory\n", err);
        return 1;
    case NumberStatus::invalid:
        std::fputs("Invalid number\n", out);
        return 1;
    }
    if (fraction.denominator == 0) {
        std::fputs("Invalid number\n", out);
        return 1;
    }
    std::fprintf(out, "Numerator: %" PRId64 "\n", fraction.numerator);
    std::fprintf(out, "Denominator: %" PRIu64 "\n", fraction.denominator);
    std::fprintf(out, "Float: %lf\n",
                 static_cast<double>(fraction.numerator) /
                     static_cast<double>(fraction.denominator));
    return 0;
}

int runProgram(FILE* out, FILE* err) {
    // The pattern stays compiled until the process ends; nothing to tear down.
    initNumber();
    NumberStatus status{};
    const Fraction fraction = translateNumber(BUILT_IN_LITERAL, status);
    return reportTranslation(fraction, status, out, err);
}

} // namespace fraclit
