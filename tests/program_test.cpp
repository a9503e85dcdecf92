// SPDX-License-Identifier: MIT
#include "failing_heap.hpp"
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

// runProgram, both streams captured (`out` may be a file to write to instead).
Report program(FILE* out = nullptr) {
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    FILE* captured = open_memstream(&outBuffer, &outSize);
    FILE* err = open_memstream(&errBuffer, &errSize);
    const int exitStatus = runProgram(out != nullptr ? out : captured, err);
    return {exitStatus, drain(captured, outBuffer, outSize), drain(err, errBuffer, errSize)};
}

TEST(RunProgram, ReportsTheBuiltInLiteral) {
    const Report r = program();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Number out of range\n");
    EXPECT_EQ(r.err, "");
}

// The report to a full disk: the failure is told, status 1.
TEST(RunProgram, ReportsWriteErrors) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const Report r = program(full);
    std::fclose(full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fraclit: write error: No space left on device\n");
}

// initialize() compiles the pattern (so a translation after it allocates
// nothing) and cleanup() frees all of it (no block of it is left).
TEST(ProgramHooks, InitializeCompilesAndCleanupFreesThePattern) {
    cleanup(); // start without a pattern, whatever ran before
    long blocksOfPattern = 0;
    long translationAllocations = 0;
    long blocksAfterCleanup = 0;
    long secondCleanupBlocks = 0;
    Fraction first{};
    {
        test::FailingHeap heap(0);
        initialize();
        blocksOfPattern = heap.liveBlocks();
        const long before = heap.allocations();
        first = translateNumber("1.2");
        translationAllocations = heap.allocations() - before;
        cleanup();
        blocksAfterCleanup = heap.liveBlocks();
        cleanup();
        secondCleanupBlocks = heap.liveBlocks();
    }
    EXPECT_GT(blocksOfPattern, 0) << "initialize() left no pattern";
    EXPECT_EQ(translationAllocations, 0) << "the translation compiled the pattern itself";
    EXPECT_EQ(first, (Fraction{6, 5}));
    EXPECT_EQ(blocksAfterCleanup, 0) << "cleanup() left blocks of the pattern";
    EXPECT_EQ(secondCleanupBlocks, 0);
    // A translation after cleanup() compiles the pattern again.
    EXPECT_EQ(translateNumber("-.5e2").numerator, -100);
    cleanup();
}

} // namespace
} // namespace fraclit
