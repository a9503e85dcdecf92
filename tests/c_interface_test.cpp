// SPDX-License-Identifier: MIT
// The C interface over texts given as pointer and length: each text is copied
// into a heap block of exactly its bytes, so that under the sanitize build a
// read past the end is caught; the batch call against the single ones; the
// table, reduction, names and version.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Call { translate, exact, approximate };

struct Case {
    std::string bytes;  // what lies in memory, all of it in one exact heap block
    std::size_t length; // how many of them the call is given
    Call call;
    uint64_t maxDenominator; // approximate only
    fraclit_status status;
    int64_t numerator;
    uint64_t denominator;
};

// Failures name the bytes the call was given, then all of them.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '[' << c.bytes.substr(0, c.length) << "] of " << c.bytes.size() << " bytes";
}

std::string bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

Case whole(const char* text, Call call, fraclit_status status, int64_t numerator,
           uint64_t denominator, uint64_t maxDenominator = 1000) {
    return {text, std::strlen(text), call, maxDenominator, status, numerator, denominator};
}

std::unique_ptr<char[]> exactBlock(const std::string& text) {
    auto block = std::make_unique<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    return block;
}

fraclit_status callOne(const Case& c, const char* text, fraclit_fraction* result) {
    switch (c.call) {
    case Call::translate:
        return fraclit_translate(text, c.length, result);
    case Call::exact:
        return fraclit_translate_exact(text, c.length, result);
    case Call::approximate:
        return fraclit_approximate(text, c.length, c.maxDenominator, result);
    }
    return FRACLIT_NO_MEMORY;
}

class CText : public testing::TestWithParam<Case> {};

TEST_P(CText, ReadsExactlyItsLength) {
    const Case& c = GetParam();
    const auto block = exactBlock(c.bytes);
    fraclit_fraction result{7, 7}; // overwritten whatever happens
    EXPECT_EQ(callOne(c, block.get(), &result), c.status);
    EXPECT_EQ(result.numerator, c.numerator);
    EXPECT_EQ(result.denominator, c.denominator);
    EXPECT_EQ(std::string(block.get(), c.bytes.size()), c.bytes) << "the text was changed";
    EXPECT_EQ(callOne(c, block.get(), nullptr), c.status) << "a NULL result is allowed";
}

constexpr auto T = Call::translate;
constexpr auto E = Call::exact;
constexpr auto A = Call::approximate;

// A literal followed in memory by more digits, or by what would make it
// invalid, is only its own bytes.
INSTANTIATE_TEST_SUITE_P(
    Unterminated, CText,
    testing::Values(
        Case{"1.5"
             "99",
             3, T, 0, FRACLIT_OK, 3, 2},
        Case{"1.599", 3, E, 0, FRACLIT_OK, 3, 2}, Case{"1.599", 3, A, 1000, FRACLIT_OK, 3, 2},
        Case{"1.5e", 3, T, 0, FRACLIT_OK, 3, 2}, Case{"12 x", 3, T, 0, FRACLIT_OK, 12, 1},
        Case{"-2.5e-2junk", 7, T, 0, FRACLIT_OK, -5, 200},
        Case{"-2.5e-2junk", 7, E, 0, FRACLIT_OK, -1, 40},
        Case{"1.2e20", 5, T, 0, FRACLIT_OK, 600, 5},
        Case{"1.2e20", 6, T, 0, FRACLIT_OUT_OF_RANGE, 0, 0}, Case{"1.", 1, T, 0, FRACLIT_OK, 1, 1},
        Case{"1.", 2, T, 0, FRACLIT_INVALID, 0, 0},
        Case{"3.14159265358979", 16, A, 1000, FRACLIT_OK, 355, 113},
        Case{"3.14159265358979", 4, A, 1000, FRACLIT_OK, 157, 50}));

// Nothing at all, a NUL inside or at the end, and bytes that are not a literal.
INSTANTIATE_TEST_SUITE_P(Rejected, CText,
                         testing::Values(Case{"", 0, T, 0, FRACLIT_INVALID, 0, 0},
                                         Case{"", 0, E, 0, FRACLIT_INVALID, 0, 0},
                                         Case{"", 0, A, 10, FRACLIT_INVALID, 0, 0},
                                         Case{"5", 0, T, 0, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("1\0.5", 4), 4, T, 0, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("1\0.5", 4), 4, E, 0, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("1\0.5", 4), 4, A, 10, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("1.5\0", 4), 4, T, 0, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("\0"
                                                    "1",
                                                    2),
                                              2, T, 0, FRACLIT_INVALID, 0, 0},
                                         Case{bytes("1.5\0", 4), 3, T, 0, FRACLIT_OK, 3, 2},
                                         whole("1E5", T, FRACLIT_INVALID, 0, 0),
                                         whole("+1", E, FRACLIT_INVALID, 0, 0),
                                         whole("1 2", A, FRACLIT_INVALID, 0, 0),
                                         whole("0.5", A, FRACLIT_INVALID, 0, 0, 0)));

// Each function's own results, as the C++ ones give them.
INSTANTIATE_TEST_SUITE_P(
    Results, CText,
    testing::Values(whole(" -1.25e1\n", T, FRACLIT_OK, -50, 4),
                    whole("9.99999999e12", T, FRACLIT_OK, 9999999990000, 1),
                    whole("0.333333333", T, FRACLIT_OK, 333333355, 1000000066),
                    whole("5e-20", T, FRACLIT_OUT_OF_RANGE, 0, 0),
                    whole("0.333333333", E, FRACLIT_OK, 333333333, 1000000000),
                    whole("0.30000000000000000001", E, FRACLIT_OUT_OF_RANGE, 0, 0),
                    whole("0", E, FRACLIT_OK, 0, 1), whole("-0.5", A, FRACLIT_OK, -1, 1, 1),
                    whole("0.5", A, FRACLIT_OK, 0, 1, 1),
                    whole("1e-999999999", A, FRACLIT_OK, 0, 1, 1000000),
                    whole("1e19", A, FRACLIT_OUT_OF_RANGE, 0, 0)));

TEST(CTextNull, IsInvalidWhateverTheLength) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}}) {
        fraclit_fraction result{7, 7};
        EXPECT_EQ(fraclit_translate(nullptr, length, &result), FRACLIT_INVALID);
        EXPECT_EQ(result.denominator, 0u);
        result = {7, 7};
        EXPECT_EQ(fraclit_translate_exact(nullptr, length, &result), FRACLIT_INVALID);
        EXPECT_EQ(result.denominator, 0u);
        result = {7, 7};
        EXPECT_EQ(fraclit_approximate(nullptr, length, 10, &result), FRACLIT_INVALID);
        EXPECT_EQ(result.denominator, 0u);
    }
}

// Texts in one buffer with count + 1 offsets, as a string array holds them.
struct Packed {
    std::string data;
    std::vector<int64_t> offsets{0};
};

Packed pack(const std::vector<std::string>& texts) {
    Packed packed;
    for (const std::string& text : texts) {
        packed.data += text;
        packed.offsets.push_back(static_cast<int64_t>(packed.data.size()));
    }
    return packed;
}

// Literals of several shapes, some rejected and some out of range, more than
// one chunk of the default mode's stack buffers.
std::vector<std::string> mixedTexts() {
    const char* const shapes[] = {"1.25", "-3e2",         ".5",  "1.2e20", "1E5",
                                  "",     "0.333333333",  " 7 ", "2.5e-2", "5e-20",
                                  "x",    "1e-999999999", "-0"};
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        std::string text = shapes[i % std::size(shapes)];
        if (i % 5 == 0 && !text.empty() && text != "x") {
            text += std::to_string(i); // distinct digits appended
        }
        texts.push_back(text);
    }
    return texts;
}

struct ModeCase {
    fraclit_mode mode;
    uint64_t maxDenominator;
};

class CBatch : public testing::TestWithParam<ModeCase> {};

// Every text of a batch gives what the single call gives on it.
TEST_P(CBatch, MatchesTheSingleCalls) {
    const ModeCase m = GetParam();
    const std::vector<std::string> texts = mixedTexts();
    const Packed packed = pack(texts);
    const auto block = exactBlock(packed.data);
    std::vector<fraclit_fraction> results(texts.size(), fraclit_fraction{7, 7});
    std::vector<uint8_t> statuses(texts.size(), 9);
    const std::size_t ok =
        fraclit_translate_batch(block.get(), packed.offsets.data(), texts.size(), m.mode,
                                m.maxDenominator, results.data(), statuses.data());
    std::size_t expectedOk = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char* text = block.get() + packed.offsets[i];
        fraclit_fraction single{};
        fraclit_status status = FRACLIT_NO_MEMORY;
        switch (m.mode) {
        case FRACLIT_MODE_DEFAULT:
            status = fraclit_translate(text, texts[i].size(), &single);
            break;
        case FRACLIT_MODE_EXACT:
            status = fraclit_translate_exact(text, texts[i].size(), &single);
            break;
        case FRACLIT_MODE_BOUNDED:
            status = fraclit_approximate(text, texts[i].size(), m.maxDenominator, &single);
            break;
        }
        expectedOk += status == FRACLIT_OK ? 1 : 0;
        EXPECT_EQ(statuses[i], status) << '[' << texts[i] << ']';
        EXPECT_EQ(results[i].numerator, single.numerator) << '[' << texts[i] << ']';
        EXPECT_EQ(results[i].denominator, single.denominator) << '[' << texts[i] << ']';
    }
    EXPECT_EQ(ok, expectedOk);
    if (m.mode != FRACLIT_MODE_BOUNDED || m.maxDenominator != 0) {
        EXPECT_GT(ok, 0u); // the corpus holds successes and failures alike
        EXPECT_LT(ok, texts.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CBatch,
                         testing::Values(ModeCase{FRACLIT_MODE_DEFAULT, 0},
                                         ModeCase{FRACLIT_MODE_EXACT, 0},
                                         ModeCase{FRACLIT_MODE_BOUNDED, 1000},
                                         ModeCase{FRACLIT_MODE_BOUNDED, 1},
                                         ModeCase{FRACLIT_MODE_BOUNDED, 0}));

// Offsets that can't be read as a text make that text invalid, and only it.
TEST(CBatchOffsets, UnusableOffsetsAreInvalidTexts) {
    const std::string data = "1.5"
                             "2"
                             "3.25";
    const int64_t offsets[] = {0, 3, 2, 4, -1, 8};
    constexpr std::size_t COUNT = std::size(offsets) - 1;
    const auto block = exactBlock(data);
    for (const fraclit_mode mode : {FRACLIT_MODE_DEFAULT, FRACLIT_MODE_EXACT}) {
        fraclit_fraction results[COUNT];
        uint8_t statuses[COUNT];
        EXPECT_EQ(fraclit_translate_batch(block.get(), offsets, COUNT, mode, 0, results, statuses),
                  2u);
        const uint8_t expected[COUNT] = {FRACLIT_OK, FRACLIT_INVALID, FRACLIT_OK, FRACLIT_INVALID,
                                         FRACLIT_INVALID};
        for (std::size_t i = 0; i < COUNT; ++i) {
            EXPECT_EQ(statuses[i], expected[i]) << "text " << i;
            if (statuses[i] != FRACLIT_OK) {
                EXPECT_EQ(results[i].denominator, 0u) << "text " << i;
            }
        }
        EXPECT_EQ(results[0].numerator, 3);
        EXPECT_EQ(results[2].numerator, 52); // "52": the texts may overlap
    }
}

// A NULL data buffer holds only empty texts; the other NULL arrays and a mode
// outside the enumeration translate nothing.
TEST(CBatchOffsets, NullArraysAndUnknownMode) {
    const int64_t empty[] = {0, 0};
    const int64_t some[] = {0, 2};
    fraclit_fraction result{7, 7};
    uint8_t status = 9;
    EXPECT_EQ(fraclit_translate_batch(nullptr, empty, 1, FRACLIT_MODE_DEFAULT, 0, &result, &status),
              0u);
    EXPECT_EQ(status, FRACLIT_INVALID);
    status = 9;
    EXPECT_EQ(fraclit_translate_batch(nullptr, some, 1, FRACLIT_MODE_BOUNDED, 5, &result, &status),
              0u);
    EXPECT_EQ(status, FRACLIT_INVALID);
    EXPECT_EQ(result.denominator, 0u);

    status = 9;
    result = {7, 7};
    EXPECT_EQ(fraclit_translate_batch("12", some, 0, FRACLIT_MODE_DEFAULT, 0, &result, &status),
              0u);
    EXPECT_EQ(fraclit_translate_batch("12", nullptr, 1, FRACLIT_MODE_DEFAULT, 0, &result, &status),
              0u);
    EXPECT_EQ(fraclit_translate_batch("12", some, 1, FRACLIT_MODE_DEFAULT, 0, nullptr, &status),
              0u);
    EXPECT_EQ(fraclit_translate_batch("12", some, 1, FRACLIT_MODE_DEFAULT, 0, &result, nullptr),
              0u);
    EXPECT_EQ(status, 9) << "nothing is written";
    EXPECT_EQ(result.numerator, 7) << "nothing is written";

    // 3 is within the enumeration's range of values but names no mode.
    EXPECT_EQ(
        fraclit_translate_batch("12", some, 1, static_cast<fraclit_mode>(3), 0, &result, &status),
        0u);
    EXPECT_EQ(status, FRACLIT_INVALID);
    EXPECT_EQ(result.denominator, 0u);
}

// Slices of one batch translated from several threads at once give what one
// call gives (the ThreadSanitizer build checks the sharing).
TEST(CBatchThreads, SlicesFromManyThreads) {
    const std::vector<std::string> texts = mixedTexts();
    const Packed packed = pack(texts);
    std::vector<fraclit_fraction> whole(texts.size());
    std::vector<uint8_t> wholeStatuses(texts.size());
    const std::size_t wholeOk =
        fraclit_translate_batch(packed.data.data(), packed.offsets.data(), texts.size(),
                                FRACLIT_MODE_DEFAULT, 0, whole.data(), wholeStatuses.data());

    constexpr std::size_t THREADS = 4;
    std::vector<fraclit_fraction> sliced(texts.size());
    std::vector<uint8_t> slicedStatuses(texts.size());
    std::size_t slicedOk[THREADS] = {};
    std::vector<std::thread> threads;
    const std::size_t step = (texts.size() + THREADS - 1) / THREADS;
    for (std::size_t t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            const std::size_t first = t * step;
            const std::size_t count = std::min(step, texts.size() - first);
            slicedOk[t] = fraclit_translate_batch(
                packed.data.data(), packed.offsets.data() + first, count, FRACLIT_MODE_DEFAULT, 0,
                sliced.data() + first, slicedStatuses.data() + first);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(slicedOk[0] + slicedOk[1] + slicedOk[2] + slicedOk[3], wholeOk);
    EXPECT_EQ(slicedStatuses, wholeStatuses);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(sliced[i].numerator, whole[i].numerator) << i;
        EXPECT_EQ(sliced[i].denominator, whole[i].denominator) << i;
    }
}

// A refused lazy compile is FRACLIT_NO_MEMORY, single or batched; once
// compiled, a batch allocates nothing.
TEST(CMemory, NoMemoryOnlyBeforeTheCompile) {
    const std::string data = "1.5"
                             "2";
    const int64_t offsets[] = {0, 3, 4};
    fraclit_fraction results[2];
    uint8_t statuses[2];
    for (const fraclit_mode mode :
         {FRACLIT_MODE_DEFAULT, FRACLIT_MODE_EXACT, FRACLIT_MODE_BOUNDED}) {
        fraclit::cleanupNumber();
        const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
        EXPECT_EQ(fraclit_translate_batch(data.data(), offsets, 2, mode, 10, results, statuses),
                  0u);
        EXPECT_EQ(statuses[0], FRACLIT_NO_MEMORY);
        EXPECT_EQ(statuses[1], FRACLIT_NO_MEMORY);
        EXPECT_EQ(results[1].denominator, 0u);
        fraclit_fraction single{7, 7};
        EXPECT_EQ(fraclit_translate(data.data(), 3, &single), FRACLIT_NO_MEMORY);
        EXPECT_EQ(single.denominator, 0u);
    }
    fraclit::initNumber();
    const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
    for (const fraclit_mode mode :
         {FRACLIT_MODE_DEFAULT, FRACLIT_MODE_EXACT, FRACLIT_MODE_BOUNDED}) {
        EXPECT_EQ(fraclit_translate_batch(data.data(), offsets, 2, mode, 10, results, statuses),
                  2u);
    }
    EXPECT_EQ(heap.allocations(), 0);
}

TEST(CReduce, LowestTermsSignOnTheNumerator) {
    struct Row {
        fraclit_fraction in, out;
    };
    const Row rows[] = {{{-50, 4}, {-25, 2}},
                        {{0, 7}, {0, 1}},
                        {{0, 0}, {0, 0}},
                        {{INT64_MIN, UINT64_C(9223372036854775808)}, {-1, 1}},
                        {{INT64_MIN, 1}, {INT64_MIN, 1}}};
    for (const Row& row : rows) {
        const fraclit_fraction reduced = fraclit_reduce(row.in);
        EXPECT_EQ(reduced.numerator, row.out.numerator) << row.in.numerator;
        EXPECT_EQ(reduced.denominator, row.out.denominator) << row.in.numerator;
    }
}

TEST(CDoubleToFraction, AsTheCppFunction) {
    struct Row {
        double input;
        int64_t numerator;
        uint64_t denominator;
    };
    const Row rows[] = {{1.2, 6, 5}, {-0.5, -1, 2}, {0.0, 0, 1}, {1e300, 0, 0}};
    for (const Row& row : rows) {
        int64_t numerator = 7;
        uint64_t denominator = 7;
        fraclit_double_to_fraction(row.input, &numerator, &denominator);
        EXPECT_EQ(numerator, row.numerator) << row.input;
        EXPECT_EQ(denominator, row.denominator) << row.input;
    }
}

TEST(CNames, StatusNamesAndVersion) {
    EXPECT_STREQ(fraclit_status_name(FRACLIT_OK), "ok");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_INVALID), "invalid");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_OUT_OF_RANGE), "out-of-range");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_OUT_OF_MEMORY), "out-of-memory");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_NO_MEMORY), "out-of-memory");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_MISSING), "missing");
    EXPECT_STREQ(fraclit_version(), FRACLIT_VERSION_STRING);
}

TEST(CTable, StoresFindsReplacesRemoves) {
    EXPECT_EQ(fraclit_table_create(0), nullptr);
    fraclit_table* table = fraclit_table_create(4);
    ASSERT_NE(table, nullptr);
    int first = 1;
    int second = 2;
    EXPECT_EQ(fraclit_table_insert(table, -3, &first), 1);
    EXPECT_EQ(fraclit_table_insert(table, 3, &second), 1); // the same bucket
    EXPECT_EQ(fraclit_table_lookup(table, -3), &first);
    EXPECT_EQ(fraclit_table_lookup(table, 3), &second);
    EXPECT_EQ(fraclit_table_insert(table, -3, &second), 1);
    EXPECT_EQ(fraclit_table_lookup(table, -3), &second);
    EXPECT_EQ(fraclit_table_remove(table, -3), 1);
    EXPECT_EQ(fraclit_table_remove(table, -3), 0);
    EXPECT_EQ(fraclit_table_lookup(table, -3), nullptr);
    EXPECT_EQ(fraclit_table_lookup(table, 3), &second);
    {
        const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
        EXPECT_EQ(fraclit_table_insert(table, 9, &first), 0);
    }
    EXPECT_EQ(fraclit_table_lookup(table, 9), nullptr);
    fraclit_table_destroy(table); // the remaining entry too; the leak check sees it
}

TEST(CTable, NullTableIsHarmless) {
    int payload = 0;
    EXPECT_EQ(fraclit_table_insert(nullptr, 1, &payload), 0);
    EXPECT_EQ(fraclit_table_lookup(nullptr, 1), nullptr);
    EXPECT_EQ(fraclit_table_remove(nullptr, 1), 0);
    fraclit_table_destroy(nullptr);
}

} // namespace
