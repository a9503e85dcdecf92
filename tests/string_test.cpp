// SPDX-License-Identifier: MIT
#include <fraclit/string.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace fraclit {
namespace {

// Checks two C-string helpers, one that returns a heap copy of a text and one that trims given
// characters from both ends of a buffer in place. The copies are released with std::free, since
// the caller owns them. Trimming runs from a table of texts, each placed in a buffer with a guard
// byte behind it. Separate tests cover null arguments, a refused allocation and a read-only page.
TEST(CloneString, CopiesTextIntoANewBuffer) {
    const char source[] = "-1.25e1";
    char* copy = cloneString(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy, source);
    copy[0] = 'x';
    EXPECT_STREQ(source, "-1.25e1");
    std::free(copy);
}

TEST(CloneString, EmptyTextGivesTerminatorOnly) {
    const char source[] = "";
    char* copy = cloneString(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy[0], '\0');
    std::free(copy);
}

TEST(CloneString, CopiesEveryByteValue) {
    std::string source;
    // Starts at 1 because a zero byte would end the C string early; the other 255 values all pass
    // through c_str().
    for (int byte = 1; byte < 256; ++byte) {
        source.push_back(static_cast<char>(byte));
    }
    char* copy = cloneString(source.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy), source);
    std::free(copy);
}

TEST(CloneString, NullGivesNull) {
    EXPECT_EQ(cloneString(nullptr), nullptr);
}

TEST(CloneString, RefusedAllocationGivesNull) {
    const test::FailingHeap heap(1);
    EXPECT_EQ(cloneString("12"), nullptr);
    // Ties the null to a refused allocation, so an early return that asked for no memory would not
    // pass.
    EXPECT_TRUE(heap.refused());
}

// chars is a set, not a sequence: "abcba" with "ab" loses both letters from each end and leaves
// "c".
struct StripCase {
    const char* text;
    const char* chars;
    const char* expected;
};

class StripString : public testing::TestWithParam<StripCase> {};

TEST_P(StripString, TrimsBothEndsInPlace) {
    const StripCase& c = GetParam();
    const std::string original = c.text;
    // One spare byte past the terminator must stay untouched.
    std::string storage = original + '\0' + '#';
    char* buffer = storage.data();
    stripString(buffer, c.chars);
    EXPECT_STREQ(buffer, c.expected);
    // For "5" the storage is '5', '\0', '#', so the guard stands at index 1 + 1 = 2.
    EXPECT_EQ(storage[original.size() + 1], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripString,
    testing::Values(StripCase{"  12  ", WHITE_SPACE, "12"},
                    StripCase{"\t-3.5\n", WHITE_SPACE, "-3.5"},
                    StripCase{"1 2", WHITE_SPACE, "1 2"}, StripCase{"5", WHITE_SPACE, "5"},
                    StripCase{"5   ", WHITE_SPACE, "5"}, StripCase{"   5", WHITE_SPACE, "5"},
                    StripCase{"   ", WHITE_SPACE, ""}, StripCase{" \t\n", WHITE_SPACE, ""},
                    StripCase{"\r\f\v7\v\f\r", WHITE_SPACE, "7"}, StripCase{"  12  ", "", "  12  "},
                    StripCase{"", WHITE_SPACE, ""}, StripCase{"xxaxx", "x", "a"},
                    StripCase{"abcba", "ab", "c"}, StripCase{"a", "a", ""},
                    StripCase{"ab", "a", "b"}, StripCase{"ba", "a", "b"},
                    StripCase{"\xff\x80z\x80\xff", "\x80\xff", "z"}));

TEST(StripStringNulls, NullArgumentsDoNothing) {
    char text[] = "  1  ";
    stripString(text, nullptr);
    EXPECT_STREQ(text, "  1  ");
    stripString(nullptr, WHITE_SPACE);
    stripString(nullptr, nullptr);
}

// "Does nothing" means no byte written: on a read-only page a write would
// fault, and another thread reading the buffer meanwhile would race with it.
TEST(StripStringReadOnly, NothingToTrimWritesNothing) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Each pair leaves nothing to trim: an empty text, an empty set, no listed character, and a
    // space inside the text but not at an end.
    for (const auto& [text, chars] : {std::pair{"", " "}, std::pair{"abc", ""},
                                      std::pair{"abc", " "}, std::pair{"a b", " \t"}}) {
        void* mapped =
            mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        char* buffer = static_cast<char*>(mapped);
        std::strcpy(buffer, text);
        // The text has to be copied in before this call, while the page still takes writes.
        ASSERT_EQ(mprotect(mapped, page, PROT_READ), 0);
        stripString(buffer, chars);
        EXPECT_STREQ(buffer, text);
        munmap(mapped, page);
    }
}

TEST(WhiteSpace, HoldsTheSixCharactersInOrder) {
    EXPECT_STREQ(WHITE_SPACE, " \t\n\r\f\v");
}

} // namespace
} // namespace fraclit
