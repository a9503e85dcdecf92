#include "program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fraclit {
namespace {

// Runs reportTranslation with both streams captured.
struct Report {
    int status;
    std::string out;
    std::string err;
};

std::string drain(FILE* stream, char*& buffer, std::size_t& size) {
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

Report report(Fraction fraction, NumberStatus status) {
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    FILE* out = open_memstream(&outBuffer, &outSize);
    FILE* err = open_memstream(&errBuffer, &errSize);
    const int exitStatus = reportTranslation(fraction, status, out, err);
    return {exitStatus, drain(out, outBuffer, outSize), drain(err, errBuffer, errSize)};
}

struct ReportCase {
    Fraction fraction;
    NumberStatus status;
    int exitStatus;
    const char* out;
    const char* err;
};

class ReportTranslation : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportTranslation, PrintsLinesAndGivesExitStatus) {
    const ReportCase& c = GetParam();
    const Report r = report(c.fraction, c.status);
    EXPECT_EQ(r.status, c.exitStatus);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTranslation,
    testing::Values(
        ReportCase{
            {6, 5}, NumberStatus::ok, 0, "Numerator: 6\nDenominator: 5\nFloat: 1.200000\n", ""},
        ReportCase{
            {-1, 2}, NumberStatus::ok, 0, "Numerator: -1\nDenominator: 2\nFloat: -0.500000\n", ""},
        // A denominator of 2^63 or more is printed, and divided, unsigned.
        ReportCase{{-1, 10000000000000000000ULL},
                   NumberStatus::ok,
                   0,
                   "Numerator: -1\nDenominator: 10000000000000000000\nFloat: -0.000000\n",
                   ""},
        ReportCase{{0, 0}, NumberStatus::invalid, 1, "Invalid number\n", ""},
        ReportCase{{0, 0}, NumberStatus::ok, 1, "Invalid number\n", ""},
        ReportCase{{0, 0}, NumberStatus::outOfRange, 1, "Number out of range\n", ""},
        ReportCase{{0, 0}, NumberStatus::noMemory, 1, "", "Out of memory\n"}));

TEST(ProgramHooks, InitializeAndCleanupBracketTranslation) {
    initialize();
    EXPECT_EQ(translateNumber("1.2").denominator, 5u);
    cleanup();
    cleanup();
    initialize();
    EXPECT_EQ(translateNumber("-.5e2").numerator, -100);
    cleanup();
}

} // namespace
} // namespace fraclit
