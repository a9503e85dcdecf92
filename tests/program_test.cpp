// SPDX-License-Identifier: MIT
#include "program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// A full disk: the report is flushed, and its failure told on `err`.
TEST(ReportTranslation, WriteErrorIsReported) {
    char* errBuffer = nullptr;
    std::size_t errSize = 0;
    FILE* err = open_memstream(&errBuffer, &errSize);
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(reportTranslation({6, 5}, NumberStatus::ok, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(drain(err, errBuffer, errSize), "fraclit: write error: No space left on device\n");
}

// runProgram with its arguments, both streams captured (`out` may be a file
// to write to instead).
Report program(std::vector<const char*> arguments, FILE* out = nullptr) {
    arguments.insert(arguments.begin(), "fraclit");
    std::vector<char*> argv;
    for (const char* argument : arguments) {
        argv.push_back(const_cast<char*>(argument));
    }
    argv.push_back(nullptr);
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    FILE* captured = open_memstream(&outBuffer, &outSize);
    FILE* err = open_memstream(&errBuffer, &errSize);
    const int exitStatus = runProgram(static_cast<int>(arguments.size()), argv.data(),
                                      out != nullptr ? out : captured, err);
    return {exitStatus, drain(captured, outBuffer, outSize), drain(err, errBuffer, errSize)};
}

struct ProgramCase {
    std::vector<const char*> arguments;
    int exitStatus;
    const char* out; // nullptr: anything starting with "Usage: fraclit"
    const char* err;
};

class RunProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(RunProgram, PrintsAndGivesExitStatus) {
    const ProgramCase& c = GetParam();
    const Report r = program(c.arguments);
    EXPECT_EQ(r.status, c.exitStatus);
    if (c.out != nullptr) {
        EXPECT_EQ(r.out, c.out);
    } else {
        EXPECT_EQ(r.out.rfind("Usage: fraclit [OPTION]\n", 0), 0u) << r.out;
    }
    EXPECT_EQ(r.err, c.err);
}

#define TRY "Usage: fraclit [OPTION]\nTry 'fraclit --help' for more information.\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, RunProgram,
    testing::Values(ProgramCase{{}, 1, "Number out of range\n", ""},
                    ProgramCase{{"--version"}, 0, "fraclit 0.2.0\n", ""},
                    ProgramCase{{"--help"}, 0, nullptr, ""}, ProgramCase{{"--he"}, 0, nullptr, ""},
                    ProgramCase{{"--"}, 1, "Number out of range\n", ""},
                    ProgramCase{{"--bogus"}, 2, "", "fraclit: unrecognized option '--bogus'\n" TRY},
                    ProgramCase{{"--help=1"},
                                2,
                                "",
                                "fraclit: option '--help' doesn't allow an argument\n" TRY},
                    ProgramCase{{"-x"}, 2, "", "fraclit: invalid option -- 'x'\n" TRY},
                    ProgramCase{{"1.5"}, 2, "", "fraclit: unexpected argument '1.5'\n" TRY}));

#undef TRY

// --help and --version to a full disk: the failure is told, status 1.
TEST(RunProgram, HelpAndVersionReportWriteErrors) {
    for (const char* option : {"--help", "--version"}) {
        FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        const Report r = program({option}, full);
        std::fclose(full);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.err, "fraclit: write error: No space left on device\n") << option;
    }
}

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
