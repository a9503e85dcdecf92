// SPDX-License-Identifier: MIT
// The pattern engine against the C library's regcomp/regexec (REG_EXTENDED,
// C locale), and by hand where glibc departs from POSIX.
#include "failing_heap.hpp"
#include "pattern/pattern.hpp"
#include "reader/reading.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <regex.h>

#ifdef FRACLIT_HAVE_RE2
#include <re2/re2.h>
#endif

namespace fraclit {
namespace {

// A compiled pattern that frees itself.
class Compiled {
public:
    // pattern_ is declared before code_, so it is zeroed first and then filled by compilePattern,
    // whose result initialises code_. With the two members swapped, the zeroing would come after
    // the compile and wipe out the compiled pattern.
    explicit Compiled(const char* text) : code_(compilePattern(&pattern_, text)) {}
    ~Compiled() { freePattern(&pattern_); }
    // A copy would hold the same transitions pointer, and both destructors would then pass it to
    // freePattern.
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    int code() const { return code_; }
    // The text goes in as a begin and end pointer, so a NUL inside it reaches the engine.
    // libcMatches hands over c_str() instead and stops at the first NUL.
    bool matches(const std::string& text) const {
        return matchPattern(&pattern_, text.data(), text.data() + text.size());
    }

private:
    Pattern pattern_{};
    int code_;
};

// No match positions are asked for, only yes or no. Any nonzero result of regexec, an error
// included, counts as no match.
bool libcMatches(const regex_t& compiled, const std::string& text) {
    return regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
}

// Holds no expected answers: the C library works them out for each text when the test runs.
struct AgreementCase {
    std::string pattern;
    std::vector<std::string> texts;
};

// GoogleTest prints a failing case's parameter through this operator, which it finds because it
// sits in the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const AgreementCase& c) {
    return out << '/' << c.pattern << '/';
}

class AgreesWithLibc : public testing::TestWithParam<AgreementCase> {};

TEST_P(AgreesWithLibc, OnEveryText) {
    const AgreementCase& c = GetParam();
    regex_t oracle;
    ASSERT_EQ(regcomp(&oracle, c.pattern.c_str(), REG_EXTENDED), 0);
    const Compiled engine(c.pattern.c_str());
    ASSERT_EQ(engine.code(), 0) << patternError(engine.code());
    for (const std::string& text : c.texts) {
        EXPECT_EQ(engine.matches(text), libcMatches(oracle, text)) << '"' << text << '"';
    }
    regfree(&oracle);
}

// The last texts hold bytes of 0x80 and above. In the C locale each such byte is a character of
// its own, and the engine has to judge them as the C library does.
INSTANTIATE_TEST_SUITE_P(Literal, AgreesWithLibc,
                         testing::Values(AgreementCase{detail::LITERAL_PATTERN,
                                                       {"1", "-1.25e1", " .5 ", "1.", "+1", "1e",
                                                        "1e+", "1e-5", "--1", "1 2", "", " ", "1E5",
                                                        "0.5e+10", "\xc2\xb2", "1\xc2\xb2",
                                                        "\xef\xbc\x91"}}));

// "^" and "$" are anchors wherever they stand outside brackets, so "a^b" matches neither "ab" nor
// "a^b". In "(^a|b)c" the anchor binds one branch only: "xac" fails because its a is not at the
// start, while "xbc" matches through the b branch.
INSTANTIATE_TEST_SUITE_P(
    Anchors, AgreesWithLibc,
    testing::Values(AgreementCase{"a^b", {"ab", "a^b", ""}}, AgreementCase{"a$b", {"ab", "a$b"}},
                    AgreementCase{"^$", {"", "a"}}, AgreementCase{"x|^a", {"ba", "ab", "x"}},
                    AgreementCase{"(^a|b)c", {"ac", "bc", "xac", "xbc"}},
                    AgreementCase{"a(b$|c)", {"ab", "abx", "acx"}},
                    AgreementCase{"(^)a", {"a", "ba"}}, AgreementCase{"$^", {"", "a"}},
                    AgreementCase{"^^a$$", {"a", "aa"}}));

// Texts sit on both sides of each bound. "^(a{1,2}){3}$" takes three to six a's, so two and seven
// fail. 255 is the largest count the engine takes, as Limits below refuses 256. An empty branch,
// as in "a||b", matches the empty string, so even "c" matches.
INSTANTIATE_TEST_SUITE_P(
    Quantifiers, AgreesWithLibc,
    testing::Values(
        AgreementCase{"^a**$", {"", "a", "aaa", "b"}}, AgreementCase{"^a+?$", {"", "a", "aa"}},
        AgreementCase{"^(ab|a)*b$", {"b", "ab", "abab", "aab", "aba"}},
        AgreementCase{"^((a|b)+c?)*$", {"", "abcab", "cc", "acbc"}},
        AgreementCase{"^a{3}$", {"aa", "aaa", "aaaa"}},
        AgreementCase{"^a{2,}$", {"a", "aa", "aaaaaaa"}},
        AgreementCase{"^a{2,4}$", {"a", "aa", "aaaa", "aaaaa"}},
        AgreementCase{"^a{,2}$", {"", "aa", "aaa"}}, AgreementCase{"^a{0}b$", {"b", "ab"}},
        AgreementCase{"^(a{1,2}){3}$", {"aa", "aaa", "aaaaaa", "aaaaaaa"}},
        AgreementCase{"^(a|b){255}$", {std::string(255, 'a'), std::string(254, 'b')}},
        AgreementCase{"^(x?){3}y$", {"y", "xxxy", "xxxxy"}}, AgreementCase{"^()*$", {"", "a"}},
        AgreementCase{"a||b", {"", "c"}}, AgreementCase{"(|a)+b", {"b", "aab", "c"}}));

// A "]" placed first is a member, and a "-" may be a range's end. "[--/]" runs from "-" (0x2d) to
// "/" (0x2f), so "." is in and "0" (0x30) is out. "[]-[.a.]]" runs from "]" (0x5d) to "a" (0x61),
// which takes in "^" but not "b". A backslash in brackets is an ordinary member, so "[\\n]"
// matches a backslash or an n, not a newline.
INSTANTIATE_TEST_SUITE_P(
    Brackets, AgreesWithLibc,
    testing::Values(
        AgreementCase{"^[]a]+$", {"]", "a]a", "b"}}, AgreementCase{"^[^]a]$", {"]", "a", "b"}},
        AgreementCase{"^[a-]$", {"a", "-", "b"}}, AgreementCase{"^[-a]$", {"-", "a", "b"}},
        AgreementCase{"^[--/]$", {"-", ".", "/", "0"}},
        AgreementCase{"^[!--]$", {"!", ",", "-", "."}},
        AgreementCase{"^[[.-.]-/]$", {"-", "/", "a"}}, AgreementCase{"^[[.a.]b]$", {"a", "b", "c"}},
        AgreementCase{"^[[=a=]]$", {"a", "b"}}, AgreementCase{"^[]-[.a.]]$", {"]", "^", "a", "b"}},
        AgreementCase{"^[[=a=]-]$", {"a", "-", "b"}}, AgreementCase{"^[\\n]$", {"\\", "n", "\n"}},
        AgreementCase{"^[a-c-]$", {"b", "-", "d"}}, AgreementCase{"^[^a-z]$", {"a", "A", "\xff"}},
        AgreementCase{"^.$", {"a", "\xff", "\x01", "\n", ""}},
        AgreementCase{"^[\x80-\xff]$", {"\x80", "\xc2", "\x7f"}},
        AgreementCase{"^[0-9]$", {"0", "9", "\xc2\xb2", "\xd9\xa3"}}));

// Every class, on every byte but NUL.
std::vector<std::string> everyByte() {
    std::vector<std::string> texts;
    // Starts at 1 because regexec takes a NUL as the end of its text and would see an empty
    // string. The counter is an int since it has to pass 255 for the loop to end.
    for (int byte = 1; byte < 256; ++byte) {
        texts.emplace_back(1, static_cast<char>(byte));
    }
    return texts;
}

// One-byte texts between "^" and "$" make each answer tell whether that single byte belongs to the
// class. The last case negates a class and a range together: "4" matches, while "3" and "a" don't.
INSTANTIATE_TEST_SUITE_P(
    Classes, AgreesWithLibc,
    testing::Values(
        AgreementCase{"^[[:alpha:]]$", everyByte()}, AgreementCase{"^[[:digit:]]$", everyByte()},
        AgreementCase{"^[[:alnum:]]$", everyByte()}, AgreementCase{"^[[:upper:]]$", everyByte()},
        AgreementCase{"^[[:lower:]]$", everyByte()}, AgreementCase{"^[[:space:]]$", everyByte()},
        AgreementCase{"^[[:blank:]]$", everyByte()}, AgreementCase{"^[[:punct:]]$", everyByte()},
        AgreementCase{"^[[:print:]]$", everyByte()}, AgreementCase{"^[[:graph:]]$", everyByte()},
        AgreementCase{"^[[:cntrl:]]$", everyByte()}, AgreementCase{"^[[:xdigit:]]$", everyByte()},
        AgreementCase{"^[^[:alpha:]0-3]$", everyByte()}));

// A backslash before a letter with no special meaning gives the letter itself, so "\\e\\n" matches
// "en" and not a newline. A lone ")" is an ordinary character, unlike the lone "(" refused under
// Syntax.
INSTANTIATE_TEST_SUITE_P(
    Escapes, AgreesWithLibc,
    testing::Values(AgreementCase{"\\.", {"a", "."}}, AgreementCase{"^\\(\\)$", {"()", ""}},
                    AgreementCase{"^\\{$", {"{"}}, AgreementCase{"^a\\*$", {"a*", "aa"}},
                    AgreementCase{"^\\e\\n$", {"en", "\n"}}, AgreementCase{"a)", {"a)", "a"}},
                    AgreementCase{"^a\\|b$", {"a|b", "a"}}));

// Where glibc and POSIX part, answers reasoned by hand from POSIX: "^" and
// "$" match only at the very start and end of the text, in every repetition,
// and without REG_NEWLINE a newline is an ordinary byte.
struct PosixCase {
    std::string pattern;
    std::string text;
    // The answer is written down here because the C library can't serve as the oracle for these
    // cases.
    bool matches;
};

std::ostream& operator<<(std::ostream& out, const PosixCase& c) {
    return out << '/' << c.pattern << "/ on \"" << c.text << '"';
}

// Both TEST_P bodies below hang on this one fixture, so each case added to either suite is checked
// against the engine and, where it is built in, against RE2.
class FollowsPosix : public testing::TestWithParam<PosixCase> {};

TEST_P(FollowsPosix, WhereGlibcDeparts) {
    const PosixCase& c = GetParam();
    const Compiled engine(c.pattern.c_str());
    ASSERT_EQ(engine.code(), 0);
    EXPECT_EQ(engine.matches(c.text), c.matches);
}

// RE2 follows POSIX there (POSIX syntax, Latin-1, "^" and "$" at the ends of
// the text only, "." matching a newline): a second witness for the answers
// reasoned by hand. Built without RE2 this skips, except in CI, where
// libre2-dev is installed and its absence is a failure.
TEST_P(FollowsPosix, AsRe2Answers) {
#ifdef FRACLIT_HAVE_RE2
    const PosixCase& c = GetParam();
    RE2::Options options;
    // RE2 consults one_line only under POSIX syntax, so this option and that one belong together.
    options.set_posix_syntax(true);
    options.set_longest_match(true);
    // RE2 reads UTF-8 by default. Latin-1 makes each byte one character, as in the engine.
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_one_line(true);
    options.set_dot_nl(true);
    options.set_log_errors(false);
    const RE2 re2(c.pattern, options);
    ASSERT_TRUE(re2.ok()) << re2.error();
    // PartialMatch looks for a match anywhere in the text, as matchPattern does. FullMatch would
    // anchor both ends on its own.
    EXPECT_EQ(RE2::PartialMatch(c.text, re2), c.matches);
#else
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::strcmp(ci, "true") == 0) {
        // FAIL returns from the test, so the skip below is reached only when CI is unset or is not
        // exactly "true".
        FAIL() << "built without RE2 (libre2-dev)";
    }
    GTEST_SKIP() << "built without RE2 (libre2-dev)";
#endif
}

// In "abc" the b before c is not at the start, so "(a|^b)+c" fails, while in "bac" the b is at
// offset 0 and the a follows it. "(^a)*b" matches "aab" by repeating zero times and taking the b
// alone. "x(^a)*b" can only repeat zero times, so it needs x and b side by side.
INSTANTIATE_TEST_SUITE_P(
    StartInRepeatedGroup, FollowsPosix,
    testing::Values(PosixCase{"(^.){2}", "ab", false}, PosixCase{"^((^.)+[^ab])$", "b 1", false},
                    PosixCase{"(a|^b)+c", "abc", false}, PosixCase{"(a|^b)+c", "bac", true},
                    PosixCase{"(^a)*b", "aab", true}, PosixCase{"x(^a)*b", "xab", false},
                    PosixCase{"x(^a)*b", "xb", true}));

// On "a\n" the "$" holds only at offset 2, after the newline. "a$" therefore fails there, and
// "a$\n" fails too because it wants another byte after the end.
INSTANTIATE_TEST_SUITE_P(
    NewlineIsOrdinary, FollowsPosix,
    testing::Values(PosixCase{"a$\n", "a\n", false}, PosixCase{"a$.", "a\nb", false},
                    PosixCase{".^", "\na", false}, PosixCase{"\n^a", "\na", false},
                    PosixCase{"a$", "a\n", false}, PosixCase{"^a", "\na", false}));

struct RefusalCase {
    std::string pattern;
    int code;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << '/' << c.pattern << "/ -> " << patternError(c.code);
}

class Refused : public testing::TestWithParam<RefusalCase> {};

// The engine refuses with the expected code, the pattern stays not compiled
// (it matches nothing), and the C library refuses too, apart from what POSIX
// ERE doesn't have and what passes the engine's limits.
TEST_P(Refused, WithItsOwnMessage) {
    const RefusalCase& c = GetParam();
    Pattern pattern{};
    EXPECT_EQ(compilePattern(&pattern, c.pattern.c_str()), c.code);
    EXPECT_EQ(pattern.transitions, nullptr);
    EXPECT_FALSE(matchPattern(&pattern, "", ""));
    freePattern(&pattern);

    // For these codes regcomp may accept the pattern, so its answer is not checked. A bad interval
    // is excused only when the pattern has a backslash: "a{1\\,2}" is, while "a{2,1}" must still
    // be refused by both.
    const bool libcMayAccept =
        c.code == PATTERN_BACK_REFERENCE || c.code == PATTERN_GNU_ESCAPE ||
        c.code == PATTERN_TOO_LARGE || c.code == PATTERN_TOO_DEEP ||
        c.code == PATTERN_INTERVAL_TOO_LARGE ||
        // glibc reads an escaped comma in an interval as a comma
        (c.code == PATTERN_BAD_INTERVAL && c.pattern.find('\\') != std::string::npos);
    if (!libcMayAccept) {
        regex_t oracle;
        const int libc = regcomp(&oracle, c.pattern.c_str(), REG_EXTENDED);
        EXPECT_NE(libc, 0);
        // regfree is called only after a successful regcomp, since a failed one leaves the regex_t
        // undefined.
        if (libc == 0) {
            regfree(&oracle);
        }
    }
}

// In "[]" the "]" is a member, so the bracket is never closed. In "[a-c-e]" the c already ends one
// range and can't begin another, and a class can't be either end of a range.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Refused,
    testing::Values(
        RefusalCase{"(a", PATTERN_UNMATCHED_PAREN}, RefusalCase{"((a)", PATTERN_UNMATCHED_PAREN},
        RefusalCase{"[a", PATTERN_UNMATCHED_BRACKET}, RefusalCase{"[", PATTERN_UNMATCHED_BRACKET},
        RefusalCase{"[]", PATTERN_UNMATCHED_BRACKET}, RefusalCase{"[^]", PATTERN_UNMATCHED_BRACKET},
        RefusalCase{"[[:alpha:]", PATTERN_UNMATCHED_BRACKET},
        RefusalCase{"a{", PATTERN_UNMATCHED_BRACE}, RefusalCase{"a{1", PATTERN_UNMATCHED_BRACE},
        RefusalCase{"a{1,2", PATTERN_UNMATCHED_BRACE}, RefusalCase{"a{2,1}", PATTERN_BAD_INTERVAL},
        RefusalCase{"a{1, 2}", PATTERN_BAD_INTERVAL}, RefusalCase{"a{x}", PATTERN_BAD_INTERVAL},
        RefusalCase{"a{32768}", PATTERN_INTERVAL_TOO_LARGE},
        RefusalCase{"[z-a]", PATTERN_BAD_RANGE}, RefusalCase{"[a-c-e]", PATTERN_BAD_RANGE},
        RefusalCase{"[[:alpha:]-z]", PATTERN_BAD_RANGE},
        RefusalCase{"[a-[:alpha:]]", PATTERN_BAD_RANGE},
        RefusalCase{"[[:word:]]", PATTERN_UNKNOWN_CLASS},
        RefusalCase{"[[:digits:]]", PATTERN_UNKNOWN_CLASS},
        RefusalCase{"[[.space.]]", PATTERN_BAD_COLLATING},
        RefusalCase{"a\\", PATTERN_TRAILING_BACKSLASH},
        RefusalCase{"*a", PATTERN_NOTHING_TO_REPEAT},
        RefusalCase{"a|+b", PATTERN_NOTHING_TO_REPEAT},
        RefusalCase{"(?a)", PATTERN_NOTHING_TO_REPEAT},
        RefusalCase{"^*", PATTERN_NOTHING_TO_REPEAT},
        RefusalCase{"{1}", PATTERN_NOTHING_TO_REPEAT}));

// These are refused rather than read as plain letters, as "\\e" is under Escapes, so a pattern
// written for GNU tools fails loudly instead of matching something else.
INSTANTIATE_TEST_SUITE_P(
    OutsidePosix, Refused,
    testing::Values(RefusalCase{"(a)\\1", PATTERN_BACK_REFERENCE},
                    RefusalCase{"\\w", PATTERN_GNU_ESCAPE}, RefusalCase{"\\W", PATTERN_GNU_ESCAPE},
                    RefusalCase{"\\s", PATTERN_GNU_ESCAPE}, RefusalCase{"\\S", PATTERN_GNU_ESCAPE},
                    RefusalCase{"a\\b", PATTERN_GNU_ESCAPE}, RefusalCase{"\\B", PATTERN_GNU_ESCAPE},
                    RefusalCase{"\\<a\\>", PATTERN_GNU_ESCAPE},
                    RefusalCase{"\\`a\\'", PATTERN_GNU_ESCAPE},
                    RefusalCase{"a{1\\,}", PATTERN_BAD_INTERVAL},
                    RefusalCase{"a{1\\,2}", PATTERN_BAD_INTERVAL}));

// The unclosed run of "(" gives too deep, not unmatched, so the depth limit has to act before the
// end of the pattern is reached. In the last case each count of 255 is allowed, but together they
// ask for 255^4, over four billion, copies of a.
INSTANTIATE_TEST_SUITE_P(
    Limits, Refused,
    testing::Values(RefusalCase{"a{256}", PATTERN_INTERVAL_TOO_LARGE},
                    RefusalCase{"a{1,256}", PATTERN_INTERVAL_TOO_LARGE},
                    RefusalCase{std::string(100000, '(') + "a" + std::string(100000, ')'),
                                PATTERN_TOO_DEEP},
                    RefusalCase{std::string(100000, '('), PATTERN_TOO_DEEP},
                    // The last 13 bytes must be remembered: 2^13 states.
                    RefusalCase{"(a|b)*a(a|b){12}", PATTERN_TOO_LARGE},
                    RefusalCase{"((((a{255}){255}){255}){255})", PATTERN_TOO_LARGE}));

TEST(PatternRefusal, NullText) {
    Pattern pattern{};
    EXPECT_EQ(compilePattern(&pattern, nullptr), PATTERN_NULL);
}

TEST(PatternRefusal, EveryCodeHasItsOwnMessage) {
    std::vector<std::string> seen;
    // Relies on the codes being consecutive from PATTERN_OK to PATTERN_NO_MEMORY. A code added
    // after the last one would go unchecked unless this bound moves with it.
    for (int code = PATTERN_OK; code <= PATTERN_NO_MEMORY; ++code) {
        const std::string message = patternError(code);
        EXPECT_FALSE(message.empty());
        for (const std::string& earlier : seen) {
            EXPECT_NE(message, earlier);
        }
        seen.push_back(message);
    }
    // Numbers outside the codes must still give a message, since callers stream the result without
    // checking it for null.
    EXPECT_NE(patternError(-1), nullptr);
    EXPECT_NE(patternError(1000), nullptr);
}

// A refused allocation anywhere in a compile is told as out of memory and
// leaks nothing (the sanitize build checks leaks).
TEST(PatternMemory, EveryRefusedAllocationIsNoMemory) {
    // Has no upper bound because the number of allocations isn't known. If a compile makes five,
    // rounds 1 to 5 each have one refused, and round 6 compiles fully and ends the loop.
    for (long nth = 1;; ++nth) {
        Pattern pattern{};
        int code = 0;
        bool refused = false;
        {
            // The inner scope ends the heap's reach before the checks below, which may allocate
            // themselves. Hence code and refused are declared outside it.
            const test::FailingHeap heap(nth);
            code = compilePattern(&pattern, "^(a|b)*c{2,5}[[:digit:]]+$");
            refused = heap.refused();
        }
        if (!refused) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(matchPattern(&pattern, "abcc1", "abcc1" + 5));
            freePattern(&pattern);
            break;
        }
        // There is no freePattern on this path: a refused compile must already have released what
        // it took, or the leak check reports it.
        EXPECT_EQ(code, PATTERN_NO_MEMORY) << nth;
        EXPECT_EQ(pattern.transitions, nullptr);
    }
}

TEST(PatternLifecycle, FreeIsSafeOnAnythingNotCompiled) {
    Pattern pattern{};
    freePattern(&pattern);
    freePattern(nullptr);
    EXPECT_FALSE(matchPattern(nullptr, "", ""));
    ASSERT_EQ(compilePattern(&pattern, "a"), 0);
    freePattern(&pattern);
    // The second call is safe only if the first leaves the pattern as if never compiled, which the
    // failed match below also shows.
    freePattern(&pattern);
    EXPECT_FALSE(matchPattern(&pattern, "a", "a" + 1));
}

// Matching reads the range it is given and nothing beyond. A NUL inside the
// range is a byte like any other, except that "." doesn't match it (as in the
// C library, which never sees bytes past one).
TEST(PatternRange, OnlyTheRangeIsRead) {
    const Compiled engine("^ab$");
    EXPECT_TRUE(engine.matches(std::string("abc", 2)));
    // The length is given because a string built from the bare literal would stop at the NUL. "b$"
    // then has to find its b at offset 2, past the NUL, while "a.b" fails on the NUL itself.
    const std::string withNul("a\0b", 3);
    EXPECT_FALSE(Compiled("a.b").matches(withNul));
    EXPECT_TRUE(Compiled("^a").matches(withNul));
    EXPECT_TRUE(Compiled("b$").matches(withNul));
}

// Many alternatives within the limit compile; the table stays small.
TEST(PatternSize, ManyAlternativesCompile) {
    std::string pattern = "^(";
    for (int i = 0; i < 1000; ++i) {
        // The bar goes between numbers only. One before the first would add an empty alternative,
        // and the pattern would match an empty text.
        if (i > 0) {
            pattern += '|';
        }
        pattern += std::to_string(i * 7919);
    }
    pattern += ")$";
    const Compiled engine(pattern.c_str());
    ASSERT_EQ(engine.code(), 0) << patternError(engine.code());
    EXPECT_TRUE(engine.matches("7919"));
    // 7918 differs from the alternative 7919 only in its last digit and is no multiple of 7919, so
    // the match has to be decided on the final byte.
    EXPECT_FALSE(engine.matches("7918"));
}

} // namespace
} // namespace fraclit
