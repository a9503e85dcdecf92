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

// Drives the C functions through tables and loops and compares status, fraction and count with
// fixed values, or with what a sibling call gives on the same text. Case rows go through callOne
// inside the CText fixture. For batches, mixedTexts makes a corpus, pack joins it into one buffer
// with offsets, and the batch, thread, options and column tests run on that. Outputs are mostly
// preset to 7/7 and 9, so that one left unwritten shows. The memory and cleanup tests depend on
// the shared compiled pattern: it has to be dropped before the heap is made to fail.
enum class Call { translate, exact, approximate };

struct Case {
    std::string bytes;  // what lies in memory, all of it in one exact heap block
    // May be shorter than bytes: "1.2e20" with length 5 is read as 1.2e2, which gives 600/5, while
    // length 6 takes in the final 0 and is out of range.
    std::size_t length; // how many of them the call is given
    Call call;
    // The closest fraction with at most this denominator is expected. With bound 1, both 0.5 and
    // -0.5 lie halfway between whole numbers, and the rows expect the lower one each time: 0 and
    // -1. A bound of 0 is refused as invalid.
    uint64_t maxDenominator; // approximate only
    fraclit_status status;
    int64_t numerator;
    // Both numerator and denominator are 0 in every row whose status is not FRACLIT_OK. A
    // translate row keeps the unreduced form, -5/200 for -2.5e-2, where the exact row expects
    // -1/40.
    uint64_t denominator;
};

// Failures name the bytes the call was given, then all of them.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '[' << c.bytes.substr(0, c.length) << "] of " << c.bytes.size() << " bytes";
}

// Takes the size explicitly because a std::string built from a bare pointer stops at the first
// NUL, and the rows for "1\0.5" need the bytes after it.
std::string bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// For a row whose call gets the whole text. The length comes from strlen, so a text with a NUL
// inside has to be written as a Case with bytes() instead. The bound comes last here but fourth in
// Case, and matters only to approximate rows.
Case whole(const char* text, Call call, fraclit_status status, int64_t numerator,
           uint64_t denominator, uint64_t maxDenominator = 1000) {
    return {text, std::strlen(text), call, maxDenominator, status, numerator, denominator};
}

// The block has no terminating NUL, so a function that looked for one would run off its end. An
// empty text still gives a non-null pointer, to zero bytes, which keeps the empty case apart from
// the NULL one.
std::unique_ptr<char[]> exactBlock(const std::string& text) {
    auto block = std::make_unique<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    return block;
}

// The one place where a row's Call becomes a function. Only the approximate branch passes the
// bound on, so the 0 in translate and exact rows has no effect.
fraclit_status callOne(const Case& c, const char* text, fraclit_fraction* result) {
    switch (c.call) {
    case Call::translate:
        return fraclit_translate(text, c.length, result);
    case Call::exact:
        return fraclit_translate_exact(text, c.length, result);
    case Call::approximate:
        return fraclit_approximate(text, c.length, c.maxDenominator, result);
    }
    // Reached only if c.call holds none of the three enumerators. No row expects this status, so
    // such a row fails instead of passing by chance.
    return FRACLIT_NO_MEMORY;
}

class CText : public testing::TestWithParam<Case> {};

TEST_P(CText, ReadsExactlyItsLength) {
    const Case& c = GetParam();
    const auto block = exactBlock(c.bytes);
    // No row expects 7/7, so a function that returns the right status but leaves the result alone
    // fails here, on refused texts as well as on good ones.
    fraclit_fraction result{7, 7}; // overwritten whatever happens
    EXPECT_EQ(callOne(c, block.get(), &result), c.status);
    EXPECT_EQ(result.numerator, c.numerator);
    EXPECT_EQ(result.denominator, c.denominator);
    // Compares the whole block, including the bytes past c.length that the call was not given.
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

// A NULL text is refused even with length 0, so it does not count as an empty text that happens to
// have no address.
TEST(CTextNull, IsInvalidWhateverTheLength) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}}) {
        fraclit_fraction result{7, 7};
        EXPECT_EQ(fraclit_translate(nullptr, length, &result), FRACLIT_INVALID);
        EXPECT_EQ(result.denominator, 0u);
        // Set again before each call: the call before has left a denominator of 0, which would
        // make the next check pass without anything being written.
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
    // Starts with the single 0, so n texts give n + 1 offsets and text i covers the bytes from
    // offsets[i] up to, but not including, offsets[i + 1]. With no texts the one offset is still
    // there.
    std::vector<int64_t> offsets{0};
};

// Each offset is taken after its text is appended, so it is the end of that text and the start of
// the next: "1.25" and "-3e2" give the data "1.25-3e2" and the offsets 0, 4, 8. An empty text
// repeats the offset before it.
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
    // Thirteen shapes, and a suffix on every fifth text. As 5 and 13 share no factor, the suffix
    // reaches each shape in turn over the 300 texts instead of falling on the same few.
    const char* const shapes[] = {"1.25", "-3e2",         ".5",  "1.2e20", "1E5",
                                  "",     "0.333333333",  " 7 ", "2.5e-2", "5e-20",
                                  "x",    "1e-999999999", "-0"};
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 300; ++i) {
        std::string text = shapes[i % std::size(shapes)];
        // The empty text and "x" stay as they are. With digits appended, the empty one would turn
        // into a number and the batch tests would lose some of their missing values. Elsewhere the
        // suffix can change the outcome too: text 0 becomes "1.250", text 20 becomes " 7 20".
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

// Printed by its fields: GoogleTest would otherwise print the record's bytes,
// its padding among them, which valgrind reports as uninitialised.
void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << "mode " << mode.mode << ", bound " << mode.maxDenominator;
}

// One run for each ModeCase. The single function picked in the test must correspond to the mode
// given to the batch, so a new mode needs a branch in that switch as well as a row below.
class CBatch : public testing::TestWithParam<ModeCase> {};

// Every text of a batch gives what the single call gives on it.
TEST_P(CBatch, MatchesTheSingleCalls) {
    const ModeCase m = GetParam();
    const std::vector<std::string> texts = mixedTexts();
    const Packed packed = pack(texts);
    const auto block = exactBlock(packed.data);
    // Presets that stand for "not written": an element the batch skipped keeps 7/7 and 9, and the
    // comparison with the single call then fails.
    std::vector<fraclit_fraction> results(texts.size(), fraclit_fraction{7, 7});
    std::vector<uint8_t> statuses(texts.size(), 9);
    const std::size_t ok =
        fraclit_translate_batch(block.get(), packed.offsets.data(), texts.size(), m.mode,
                                m.maxDenominator, results.data(), statuses.data());
    std::size_t expectedOk = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char* text = block.get() + packed.offsets[i];
        fraclit_fraction single{};
        // Starts from a status no text here should give, so a mode that has no branch below shows
        // up as a mismatch.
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
        // The one place where batch and single call differ: alone, an empty text is
        // FRACLIT_INVALID, as the Rejected rows have it. The override has to come before the count
        // and the comparisons below, which use the corrected status.
        if (fraclit::isMissingText(texts[i], fraclit::Syntax::strict)) {
            status = FRACLIT_MISSING; // a batch's empty or blank element is no value
            single = {0, 0};
        }
        expectedOk += status == FRACLIT_OK ? 1 : 0;
        EXPECT_EQ(statuses[i], status) << '[' << texts[i] << ']';
        EXPECT_EQ(results[i].numerator, single.numerator) << '[' << texts[i] << ']';
        EXPECT_EQ(results[i].denominator, single.denominator) << '[' << texts[i] << ']';
    }
    EXPECT_EQ(ok, expectedOk);
    // With bound 0 in the bounded mode no text can succeed, so ok is 0 there and the check for a
    // mixture would fail.
    if (m.mode != FRACLIT_MODE_BOUNDED || m.maxDenominator != 0) {
        EXPECT_GT(ok, 0u); // the corpus holds successes and failures alike
        EXPECT_LT(ok, texts.size());
    }
}

// The default and exact modes are given bound 0 and must still succeed on part of the corpus,
// which shows that they ignore the bound. In the bounded mode 1 leaves only whole numbers and 0
// refuses everything.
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
    // Over the eight bytes "1.523.25" these make five texts: 0 to 3 is "1.5"; 3 to 2 runs
    // backwards; 2 to 4 is "52"; 4 to -1 and -1 to 8 each have a negative end. One bad offset
    // therefore spoils both texts that share it, as -1 does, but none beyond them.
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
            // A refused text has to give denominator 0, which no real fraction has, so a caller
            // can tell from the result alone.
            if (statuses[i] != FRACLIT_OK) {
                EXPECT_EQ(results[i].denominator, 0u) << "text " << i;
            }
        }
        EXPECT_EQ(results[0].numerator, 3);
        EXPECT_EQ(results[2].numerator, 52); // "52": the texts may overlap
    }
}

// A NULL data buffer holds only empty texts (missing values); the other NULL
// arrays and a mode outside the enumeration translate nothing.
TEST(CBatchOffsets, NullArraysAndUnknownMode) {
    const int64_t empty[] = {0, 0};
    // One text of two bytes. Over a NULL buffer it claims bytes that can't be there, so it is
    // invalid, where the zero-length text above is merely missing.
    const int64_t some[] = {0, 2};
    fraclit_fraction result{7, 7};
    uint8_t status = 9;
    EXPECT_EQ(fraclit_translate_batch(nullptr, empty, 1, FRACLIT_MODE_DEFAULT, 0, &result, &status),
              0u);
    EXPECT_EQ(status, FRACLIT_MISSING);
    status = 9;
    EXPECT_EQ(fraclit_translate_batch(nullptr, some, 1, FRACLIT_MODE_BOUNDED, 5, &result, &status),
              0u);
    EXPECT_EQ(status, FRACLIT_INVALID);
    EXPECT_EQ(result.denominator, 0u);

    status = 9;
    result = {7, 7};
    // A count of 0, then each required array as NULL in turn. The four calls share the two checks
    // after them: a write by any of them would replace the 9 or the 7 set above.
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
    // Unlike a NULL array, an unknown mode does write: each text gets a status and a zero
    // fraction, so the caller is not left with stale output.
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
    // One entry for each thread, written only by that thread, so the counts need no lock. The
    // results and statuses are divided in the same way, by index.
    std::size_t slicedOk[THREADS] = {};
    std::vector<std::thread> threads;
    // Rounded up so that the slices cover every text: 300 texts give (300 + 3) / 4 = 75 for each
    // thread, and 301 would give 76, 76, 76 and 73. The subtraction in the thread relies on first
    // not passing the number of texts.
    const std::size_t step = (texts.size() + THREADS - 1) / THREADS;
    for (std::size_t t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before any of those locals go
        // away.
        threads.emplace_back([&, t] {
            const std::size_t first = t * step;
            const std::size_t count = std::min(step, texts.size() - first);
            // Only the offsets and the outputs are moved to the slice. The offsets count from the
            // start of the whole buffer, so the data pointer must stay at that start. Neighbouring
            // slices both read the offset at their border.
            slicedOk[t] = fraclit_translate_batch(
                packed.data.data(), packed.offsets.data() + first, count, FRACLIT_MODE_DEFAULT, 0,
                sliced.data() + first, slicedStatuses.data() + first);
        });
    }
    // Joined before the results are read: without that the comparisons below would race with the
    // writes.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Written out for four threads, so this sum has to change together with THREADS.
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
        // Done in each round and before the heap starts to refuse: with the pattern still compiled
        // from an earlier call the batch would need no memory and succeed.
        fraclit::cleanupNumber();
        const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
        EXPECT_EQ(fraclit_translate_batch(data.data(), offsets, 2, mode, 10, results, statuses),
                  0u);
        // A failed compile is reported on every text, not just the first, and the results are
        // zeroed, so no element is left as it was before the call.
        EXPECT_EQ(statuses[0], FRACLIT_NO_MEMORY);
        EXPECT_EQ(statuses[1], FRACLIT_NO_MEMORY);
        EXPECT_EQ(results[1].denominator, 0u);
        fraclit_fraction single{7, 7};
        EXPECT_EQ(fraclit_translate(data.data(), 3, &single), FRACLIT_NO_MEMORY);
        EXPECT_EQ(single.denominator, 0u);
    }
    // Must follow the loop, where each failing heap has ended with its round, and come before the
    // next one, so that this compile gets its memory.
    fraclit::initNumber();
    const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
    for (const fraclit_mode mode :
         {FRACLIT_MODE_DEFAULT, FRACLIT_MODE_EXACT, FRACLIT_MODE_BOUNDED}) {
        EXPECT_EQ(fraclit_translate_batch(data.data(), offsets, 2, mode, 10, results, statuses),
                  2u);
    }
    // Checked besides the successes above, because a call could ask for memory, be refused and
    // still find another way to its result.
    EXPECT_EQ(heap.allocations(), 0);
}

TEST(CReduce, LowestTermsSignOnTheNumerator) {
    struct Row {
        fraclit_fraction in, out;
    };
    // -50/4 loses its common factor 2, and 0/7 becomes 0/1. The failure value 0/0 has no common
    // factor to divide by and must come back as it is. The magnitude of INT64_MIN is 2^63, which
    // int64_t can't hold, so the fourth row needs it taken as unsigned to reach -1/1.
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
    // The last row is far beyond int64_t and gives 0/0, the same failure value as for texts. The
    // function returns no status that is checked here, so the denominator is what tells.
    const Row rows[] = {{1.2, 6, 5}, {-0.5, -1, 2}, {0.0, 0, 1}, {1e300, 0, 0}};
    for (const Row& row : rows) {
        // Set anew for each row, so that an output left unwritten shows as 7 and not as the row
        // before.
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
    // Both memory constants give the same name, so the text can't be used to tell them apart.
    EXPECT_STREQ(fraclit_status_name(FRACLIT_NO_MEMORY), "out-of-memory");
    EXPECT_STREQ(fraclit_status_name(FRACLIT_MISSING), "missing");
    // The string comes from the library and the macro from the header this test was compiled with,
    // so a mismatched pair of the two fails here.
    EXPECT_STREQ(fraclit_version(), FRACLIT_VERSION_STRING);
}

TEST(CTable, StoresFindsReplacesRemoves) {
    EXPECT_EQ(fraclit_table_create(0), nullptr);
    fraclit_table* table = fraclit_table_create(4);
    ASSERT_NE(table, nullptr);
    // The table is given the addresses of these locals, so it may hand them back but must not free
    // them, neither on replacement and removal nor when it is destroyed.
    int first = 1;
    int second = 2;
    EXPECT_EQ(fraclit_table_insert(table, -3, &first), 1);
    EXPECT_EQ(fraclit_table_insert(table, 3, &second), 1); // the same bucket
    EXPECT_EQ(fraclit_table_lookup(table, -3), &first);
    EXPECT_EQ(fraclit_table_lookup(table, 3), &second);
    // Inserting under a key already present replaces its payload and returns 1, just as a new
    // entry does. One removal is then enough: the second returns 0, so no duplicate was left
    // behind.
    EXPECT_EQ(fraclit_table_insert(table, -3, &second), 1);
    EXPECT_EQ(fraclit_table_lookup(table, -3), &second);
    EXPECT_EQ(fraclit_table_remove(table, -3), 1);
    EXPECT_EQ(fraclit_table_remove(table, -3), 0);
    EXPECT_EQ(fraclit_table_lookup(table, -3), nullptr);
    EXPECT_EQ(fraclit_table_lookup(table, 3), &second);
    {
        // A new key needs memory for its entry. When that is refused, insert returns 0 and the key
        // can't be found afterwards.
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

// The options record: its two initialisers agree, and each method through
// fraclit_translate_with gives what that method's own call gives.
TEST(COptions, EachMethodAsItsOwnCall) {
    const fraclit_options fromMacro = FRACLIT_OPTIONS_INIT;
    fraclit_options fromFunction;
    // Fills the record with a pattern first, so that a field the function forgets to set differs
    // from the macro's. The comparison goes field by field because padding bytes may differ.
    std::memset(&fromFunction, 0x5a, sizeof fromFunction);
    fraclit_options_init(&fromFunction);
    EXPECT_EQ(fromFunction.size, fromMacro.size);
    EXPECT_EQ(fromFunction.method, fromMacro.method);
    EXPECT_EQ(fromFunction.max_denominator, fromMacro.max_denominator);
    EXPECT_EQ(fromFunction.syntax, fromMacro.syntax);
    EXPECT_EQ(fromFunction.decimal_separator, fromMacro.decimal_separator);
    EXPECT_EQ(fromFunction.reduce, fromMacro.reduce);
    // The size tells the library which fields the caller's record has, so the initialiser must
    // cover the whole of it or the later fields would be ignored.
    EXPECT_EQ(fromMacro.size, sizeof(fraclit_options));

    for (const std::string& text : mixedTexts()) {
        const auto block = exactBlock(text);
        // Made anew for each text, as the exact and bounded steps below change it and the first
        // comparison needs the default method.
        fraclit_options options = FRACLIT_OPTIONS_INIT;
        fraclit_fraction expected{7, 7};
        fraclit_fraction got{7, 7};
        int32_t status = fraclit_translate(block.get(), text.size(), &expected);
        EXPECT_EQ(fraclit_translate_with(block.get(), text.size(), &options, &got), status);
        EXPECT_TRUE(got.numerator == expected.numerator && got.denominator == expected.denominator)
            << '[' << text << ']';
        // NULL options stand for the defaults, so the status must be that of fraclit_translate.
        EXPECT_EQ(fraclit_translate_with(block.get(), text.size(), nullptr, &got), status);

        options.method = FRACLIT_METHOD_EXACT;
        status = fraclit_translate_exact(block.get(), text.size(), &expected);
        EXPECT_EQ(fraclit_translate_with(block.get(), text.size(), &options, &got), status);
        EXPECT_TRUE(got.numerator == expected.numerator && got.denominator == expected.denominator)
            << '[' << text << ']';

        options.method = FRACLIT_METHOD_BOUNDED;
        // Must equal the bound passed to fraclit_approximate below, or the two calls would answer
        // different questions.
        options.max_denominator = 7;
        status = fraclit_approximate(block.get(), text.size(), 7, &expected);
        EXPECT_EQ(fraclit_translate_with(block.get(), text.size(), &options, &got), status);
        EXPECT_TRUE(got.numerator == expected.numerator && got.denominator == expected.denominator)
            << '[' << text << ']';
    }
}

TEST(COptions, ReduceAndDecimalComma) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("-1.25e1", 7, &options, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == -50 && result.denominator == 4);
    // Without reduction 1.25 is 5/4 and the exponent multiplies the numerator by 10, giving -50/4;
    // the option divides both by 2 and leaves -25/2. It stays set for the calls below.
    options.reduce = 1;
    EXPECT_EQ(fraclit_translate_with("-1.25e1", 7, &options, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == -25 && result.denominator == 2);
    // The comma takes the place of the point and is not allowed beside it, so the text with a
    // point, accepted a moment ago, is now invalid.
    options.decimal_separator = ',';
    EXPECT_EQ(fraclit_translate_with("-1,25e1", 7, &options, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == -25 && result.denominator == 2);
    EXPECT_EQ(fraclit_translate_with("-1.25e1", 7, &options, &result), FRACLIT_INVALID);
    EXPECT_EQ(result.denominator, 0u);
}

// A caller built against a shorter record: the fields past its `size` are
// never read, whatever lies there, and take their defaults.
TEST(COptions, OlderShorterLayoutTakesDefaultsPastItsSize) {
    fraclit_options options;
    std::memset(&options, 0x7f, sizeof options); // no valid value in any field
    options.method = FRACLIT_METHOD_BOUNDED;
    options.max_denominator = 1000;
    // Set after the fill, which would otherwise leave a huge size. The syntax and separator still
    // hold the fill, which is no valid value, so the success below shows that they were not read.
    options.size = offsetof(fraclit_options, syntax); // method and bound only
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("3.14159265358979", 16, &options, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == 355 && result.denominator == 113);
    EXPECT_EQ(fraclit_translate_with("1E5", 3, &options, &result), FRACLIT_INVALID)
        << "the strict syntax";

    // The method still says bounded but now lies past the size. The unreduced -50/4 shows that the
    // default method was used instead.
    options.size = 0; // nothing at all: every default
    EXPECT_EQ(fraclit_translate_with("-1.25e1", 7, &options, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == -50 && result.denominator == 4);
    options.size = sizeof(uint32_t) + 2; // a field cut in half is not read either
    EXPECT_EQ(fraclit_translate_with("-1.25e1", 7, &options, &result), FRACLIT_OK);
}

// A method, syntax or separator that names nothing makes every text invalid,
// in every call that takes options; no value is undefined behaviour.
TEST(COptions, UnknownValuesAreInvalidForEveryText) {
    // A pointer to a member lets one loop spoil a different field in each row; it works only for
    // fields of type int32_t. The others keep their defaults, so a refusal can be traced to the
    // one value.
    struct Field {
        int32_t fraclit_options::*field;
        int32_t value;
    };
    // The last row is 46 + 256 = 302, whose low byte is the point again: it would pass if the
    // separator were narrowed to a char before being checked. FRACLIT_METHOD_GRID has a name but
    // is refused by these calls too.
    const Field unknown[] = {{&fraclit_options::method, 4},
                             {&fraclit_options::method, 7},
                             {&fraclit_options::method, -1},
                             {&fraclit_options::method, INT32_MAX},
                             {&fraclit_options::method, FRACLIT_METHOD_GRID},
                             {&fraclit_options::syntax, 2},
                             {&fraclit_options::syntax, -7},
                             {&fraclit_options::decimal_separator, ';'},
                             {&fraclit_options::decimal_separator, 0},
                             {&fraclit_options::decimal_separator, '.' + 256}};
    const std::string data = "1.5"
                             "2";
    const int64_t offsets[] = {0, 3, 4};
    // Bit 0 is set and bit 1 is not, so the first element is present and the second missing.
    const uint8_t validity[] = {0x1};
    for (const Field& f : unknown) {
        fraclit_options options = FRACLIT_OPTIONS_INIT;
        options.*f.field = f.value;
        fraclit_fraction result{7, 7};
        EXPECT_EQ(fraclit_translate_with("1.5", 3, &options, &result), FRACLIT_INVALID) << f.value;
        EXPECT_EQ(result.denominator, 0u);
        fraclit_fraction results[2] = {{7, 7}, {7, 7}};
        uint8_t statuses[2] = {9, 9};
        EXPECT_EQ(
            fraclit_translate_batch_with(data.data(), offsets, 2, &options, results, statuses), 0u);
        EXPECT_EQ(statuses[0], FRACLIT_INVALID);
        EXPECT_EQ(statuses[1], FRACLIT_INVALID);
        EXPECT_EQ(results[1].denominator, 0u);
        EXPECT_EQ(fraclit_translate_column(data.data(), offsets, validity, 2, &options, results,
                                           statuses),
                  0u);
        EXPECT_EQ(statuses[0], FRACLIT_INVALID);
        // Missing wins over invalid options: an element that validity marks as absent has no text
        // to refuse. The batch above left FRACLIT_INVALID here, so the change also shows that the
        // column call wrote it.
        EXPECT_EQ(statuses[1], FRACLIT_MISSING);
        // The text itself is a good literal, so the reason can only concern the options.
        EXPECT_STREQ(fraclit_refusal_reason("1.5", 3, &options), "the options are not valid");
    }
    for (const int32_t mode : {3, 4, 7, -1, INT32_MIN}) {
        fraclit_fraction results[2] = {{7, 7}, {7, 7}};
        uint8_t statuses[2] = {9, 9};
        EXPECT_EQ(fraclit_translate_batch(data.data(), offsets, 2, mode, 10, results, statuses),
                  0u);
        EXPECT_EQ(statuses[0], FRACLIT_INVALID) << mode;
        EXPECT_EQ(statuses[1], FRACLIT_INVALID) << mode;
    }
    for (const int32_t status : {5, 7, -1, INT32_MAX}) {
        EXPECT_STREQ(fraclit_status_name(status), "unknown");
    }
}

TEST(COptions, RefusalReasonsAsTheCommandGivesThem) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    EXPECT_STREQ(fraclit_refusal_reason("1.2E3", 5, &options),
                 "the exponent marker is a lower-case 'e'");
    EXPECT_STREQ(fraclit_refusal_reason("1.2E3", 5, nullptr),
                 "the exponent marker is a lower-case 'e'");
    // NULL means that there is nothing to explain, so a caller must check for it before printing
    // the reason.
    EXPECT_EQ(fraclit_refusal_reason("1.5", 3, &options), nullptr);
    EXPECT_EQ(fraclit_refusal_reason("1e20", 4, &options), nullptr) << "out of range: a literal";
    EXPECT_STREQ(fraclit_refusal_reason(nullptr, 0, &options), "the text is NULL");
}

// fraclit_cleanup gives the pattern back: the next translation compiles it
// again, which a heap that refuses everything shows.
TEST(CCleanup, GivesThePatternBackAndTheNextCallCompilesIt) {
    fraclit_fraction result{7, 7};
    // Makes sure that the pattern is compiled, so that the cleanup below has something to give
    // back.
    EXPECT_EQ(fraclit_translate("1.5", 3, &result), FRACLIT_OK);
    fraclit_cleanup();
    {
        const fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
        EXPECT_EQ(fraclit_translate("1.5", 3, &result), FRACLIT_OUT_OF_MEMORY);
    }
    fraclit_cleanup(); // twice, or with nothing compiled, is harmless
    // A refused compile must not stick: once the heap works again, the same call succeeds.
    EXPECT_EQ(fraclit_translate("1.5", 3, &result), FRACLIT_OK);
    EXPECT_TRUE(result.numerator == 3 && result.denominator == 2);
}

// Bytes that must never be read: poisoned where AddressSanitizer runs, and
// holding a literal everywhere, so that a read shows as a wrong status too.
#if defined(__SANITIZE_ADDRESS__)
#define FRACLIT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, which needs its own nested #if: in one condition with
// defined(), a compiler without it could not parse the line.
#define FRACLIT_TEST_ASAN 1
#endif
#endif
#ifdef FRACLIT_TEST_ASAN
#include <sanitizer/asan_interface.h>
// AddressSanitizer tracks memory in granules of eight bytes, so part of a short element may stay
// readable. The comparison of statuses is what catches a read there.
void forbid(const char* first, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(first, size);
}
void allow(const char* first, std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(first, size);
}
#else
// Without AddressSanitizer nothing is marked, and a read of a missing element shows only through
// its status or fraction.
void forbid(const char*, std::size_t) {}
void allow(const char*, std::size_t) {}
#endif

// The column call against the batch call: for each length from 0 to 130 and
// each validity pattern drawn for it (all, none, alternating, every third, a
// single element present or missing, seeded random ones) and NULL validity.
// The data is one heap block of exactly its bytes; a missing element's bytes
// are forbidden.
TEST(CColumn, AgainstTheBatchForEveryValidityPattern) {
    const std::vector<std::string> corpus = mixedTexts();
    // A fixed start makes every run draw the same patterns. It must not be 0, from which the
    // shifts and xors below would only give 0 again.
    uint64_t seed = 0x9e3779b97f4a7c15u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Runs past 64 and 128 and through every remainder by 8, so both full and partly used validity
    // bytes occur. At 0 all the vectors are empty and their data() may be NULL.
    for (std::size_t count = 0; count <= 130; ++count) {
        const std::vector<std::string> texts(corpus.begin(),
                                             corpus.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<std::vector<uint8_t>> patterns;
        // Rounded up to whole bytes: 8 elements need 1, 9 need 2, 130 need 17 and none need 0.
        const std::size_t bytes = (count + 7) / 8;
        const auto pattern = [&](auto present) {
            std::vector<uint8_t> bits(bytes, 0);
            for (std::size_t i = 0; i < count; ++i) {
                // The lowest bit comes first: element 10 is bit 2 of byte 1. Bits past the last
                // element stay 0.
                bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | (present(i) ? 1 << (i % 8) : 0));
            }
            patterns.push_back(bits);
        };
        pattern([](std::size_t) { return true; });
        pattern([](std::size_t) { return false; });
        pattern([](std::size_t i) { return i % 2 == 0; });
        pattern([](std::size_t i) { return i % 2 == 1; });
        pattern([](std::size_t i) { return i % 3 == 0; });
        pattern([count](std::size_t i) { return i == count / 2; });
        // For a count of 0 the subtraction would wrap, but the predicate is not called then, as
        // the loop in pattern has no rounds.
        pattern([count](std::size_t i) { return i != count - 1; });
        for (int k = 0; k < 4; ++k) {
            const uint64_t bits = next();
            // One 64-bit draw serves a whole pattern, so it repeats after 64 elements. The modulo
            // also keeps the shift below 64, as a larger one would be undefined.
            pattern([bits](std::size_t i) { return (bits >> (i % 64) & 1) != 0; });
        }
        const Packed packed = pack(texts);
        const auto block = exactBlock(packed.data);
        std::vector<fraclit_fraction> expected(count);
        std::vector<uint8_t> expectedStatuses(count);
        fraclit_options options = FRACLIT_OPTIONS_INIT;
        // The batch knows no validity, so one run over all the texts serves every pattern below.
        // It has to come before any bytes are forbidden.
        fraclit_translate_batch_with(block.get(), packed.offsets.data(), count, &options,
                                     expected.data(), expectedStatuses.data());
        std::vector<fraclit_fraction> results(count);
        std::vector<uint8_t> statuses(count);
        // NULL validity means that every element is present, so the column must agree with the
        // batch in full, the missing status of blank texts included.
        const std::size_t all =
            fraclit_translate_column(block.get(), packed.offsets.data(), nullptr, count, &options,
                                     results.data(), statuses.data());
        EXPECT_EQ(statuses, expectedStatuses);
        EXPECT_EQ(all, static_cast<std::size_t>(std::count(expectedStatuses.begin(),
                                                           expectedStatuses.end(), FRACLIT_OK)));
        for (const std::vector<uint8_t>& bits : patterns) {
            // A heap block of exactly the needed bytes, so that reading one validity byte too many
            // is caught under AddressSanitizer.
            const auto validity = std::make_unique<uint8_t[]>(bytes);
            std::copy(bits.begin(), bits.end(), validity.get());
            const auto present = [&](std::size_t i) { return (bits[i / 8] >> (i % 8) & 1) != 0; };
            for (std::size_t i = 0; i < count; ++i) {
                if (!present(i)) {
                    forbid(block.get() + packed.offsets[i], texts[i].size());
                }
            }
            // Refilled for each pattern, as the values of the pattern before could otherwise hide
            // an element that this call did not write.
            std::fill(results.begin(), results.end(), fraclit_fraction{7, 7});
            std::fill(statuses.begin(), statuses.end(), uint8_t{9});
            const std::size_t ok =
                fraclit_translate_column(block.get(), packed.offsets.data(), validity.get(), count,
                                         &options, results.data(), statuses.data());
            // Lifts the ban on the whole block at once, since the next pattern may have present
            // elements where this one had missing ones.
            allow(block.get(), packed.data.size());
            std::size_t expectedOk = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // A missing element must give FRACLIT_MISSING and 0/0 even where its bytes are a
                // good literal; a present one must give exactly what the batch gave.
                const uint8_t status = present(i) ? expectedStatuses[i] : uint8_t{FRACLIT_MISSING};
                const fraclit_fraction fraction = present(i) ? expected[i] : fraclit_fraction{0, 0};
                EXPECT_EQ(statuses[i], status) << count << " texts, element " << i;
                EXPECT_TRUE(results[i].numerator == fraction.numerator &&
                            results[i].denominator == fraction.denominator)
                    << count << " texts, element " << i;
                expectedOk += status == FRACLIT_OK ? 1 : 0;
            }
            EXPECT_EQ(ok, expectedOk) << count << " texts";
        }
    }
}
