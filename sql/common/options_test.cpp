// SPDX-License-Identifier: MIT
// The SQL extensions' option parser and messages, on their own: what each
// option text sets or why it is refused, and the messages' quoting and cuts.
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace {

// Runs tables of option texts through the parser and tables of failed texts through the message
// writer, and compares what comes out. A text the parser takes is checked field by field against
// its row; a refused one by a part of its message and by an options record that stays as it was.
// The failure tests hand over the status themselves instead of translating the text first, so they
// set up a fraclit_options of their own before the call. Two helpers written apart from the
// library judge the quotes: one checks that a message is well-formed UTF-8, the other turns
// escapes back into bytes.
struct Parsed {
    std::string text;
    int32_t method;
    uint64_t maxDenominator;
    int32_t syntax;
    int32_t reduce;
    int32_t decimalSeparator = '.';
    int32_t invalidNull = 0;
    int32_t blankIsInvalid = 0;
    std::string tokens = ""; // each followed by a comma
};

// A row stops after the last field that differs from its default. "reduce" and "missing-token:"
// may repeat because Seen::of has no flag for them, and a repeated token is kept twice: "NA,NA,".
// A token starts after the first colon only, so "missing-token:a:b" keeps "a:b". The bound
// 18446744073709551615 is the largest that parseBound can hold.
const Parsed PARSED[] = {
    {"", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0},
    {"   ", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0},
    {"continued-fraction", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0},
    {"exact", FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_STRICT, 0},
    {"bounded:1000", FRACLIT_METHOD_BOUNDED, 1000, FRACLIT_SYNTAX_STRICT, 0},
    {"bounded:1", FRACLIT_METHOD_BOUNDED, 1, FRACLIT_SYNTAX_STRICT, 0},
    {"bounded:18446744073709551615", FRACLIT_METHOD_BOUNDED, UINT64_MAX, FRACLIT_SYNTAX_STRICT, 0},
    {"python", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_PYTHON, 0},
    {"exact,python", FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_PYTHON, 0},
    {" exact , python , reduce ", FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_PYTHON, 1},
    {"reduce,bounded:7,strict", FRACLIT_METHOD_BOUNDED, 7, FRACLIT_SYNTAX_STRICT, 1},
    {"reduce,reduce", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 1},
    {"decimal-comma", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, ','},
    {"exact, python, decimal-comma", FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_PYTHON, 0, ','},
    {"exact,invalid:null", FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 1},
    {"invalid:error", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 0},
    {"missing:invalid", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 0, 1},
    {"missing:missing", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 0, 0},
    {"missing-token:NA", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 0, 0,
     "NA,"},
    {" missing-token:N/A , exact, missing-token:-,missing-token:null, invalid:null ",
     FRACLIT_METHOD_EXACT, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 1, 0, "N/A,-,null,"},
    {"missing-token:a:b,missing-token:NA,missing-token:NA", FRACLIT_METHOD_CONTINUED_FRACTION, 0,
     FRACLIT_SYNTAX_STRICT, 0, '.', 0, 0, "a:b,NA,NA,"},
    {"missing-token:n a", FRACLIT_METHOD_CONTINUED_FRACTION, 0, FRACLIT_SYNTAX_STRICT, 0, '.', 0, 0,
     "n a,"},
};

// Parses `text` into *options, the tokens in `room`.
int parse(const std::string& text, fraclit_sql_options* options, std::string& room, char* message) {
    // The parser needs text.size() bytes; the one more gives even the empty text a room. The
    // parsed record points into this string, so the caller owns it and must neither resize nor
    // drop it while reading the tokens.
    room.assign(text.size() + 1, '\0');
    // The size is passed, not found by a terminator, so a text with a NUL inside reaches the
    // parser whole.
    return fraclit_sql_parse_options(text.data(), text.size(), options, room.data(), message, 1);
}

TEST(SqlOptions, EachTextSetsItsFields) {
    for (const Parsed& expected : PARSED) {
        fraclit_sql_options parsed;
        std::string room;
        char message[FRACLIT_SQL_MESSAGE_SIZE] = "";
        // The parser writes the record only when it succeeds, so after a 0 the fields below would
        // be read unset; the assertion ends the test there.
        ASSERT_EQ(parse(expected.text, &parsed, room, message), 1)
            << expected.text << ": " << message;
        const fraclit_options& options = parsed.translation;
        fraclit_options defaults;
        fraclit_options_init(&defaults);
        EXPECT_EQ(options.size, defaults.size) << expected.text;
        EXPECT_EQ(options.method, expected.method) << expected.text;
        EXPECT_EQ(options.max_denominator, expected.maxDenominator) << expected.text;
        EXPECT_EQ(options.syntax, expected.syntax) << expected.text;
        EXPECT_EQ(options.reduce, expected.reduce) << expected.text;
        EXPECT_EQ(options.decimal_separator, expected.decimalSeparator) << expected.text;
        EXPECT_EQ(parsed.invalid_null, expected.invalidNull) << expected.text;
        EXPECT_EQ(parsed.blank_is_invalid, expected.blankIsInvalid) << expected.text;
        // The length says where the tokens end: "a:b", "NA" and "NA" with a comma after each make
        // 4 + 3 + 3 = 10 bytes. Without tokens it is 0 and the string is empty.
        EXPECT_EQ(std::string(parsed.tokens, parsed.tokens_length), expected.tokens)
            << expected.text;
        // The pointer is set before the early return for a blank text, so it holds for rows
        // without tokens too.
        EXPECT_EQ(parsed.tokens, room.data()) << expected.text;
    }
}

// The message is looked for anywhere in the one given, so a row may name just the part that tells
// its case apart.
struct Refused {
    std::string text;
    const char* message;
};

// A comma at the end still opens an item, an empty one, because the parser's loop goes on while
// start equals the size; this is also why "missing-token:NA," is refused. Bounds fail in two ways:
// 18446744073709551616 is 2^64 and overflows, while "5x" leaves a byte unread after the 5. Only
// spaces are trimmed from items, so the tab in "missing-token:NA\t" gets as far as readToken. The
// text with a NUL gives its length, 6, since a plain literal would end at the NUL.
const Refused REFUSED[] = {
    {"fast", "fraclit: bad option string 'fast': unknown option 'fast' (options: "},
    {"EXACT", "unknown option 'EXACT'"},
    {"exact;python", "unknown option 'exact;python'"},
    {std::string("exact\0", 6), "bad option string 'exact\\x00': unknown option 'exact\\x00'"},
    {"exact,", "'exact,': an empty option between commas"},
    {",exact", "',exact': an empty option between commas"},
    {"exact,,python", "an empty option between commas"},
    {"bounded:0", "the bound is not a whole number from 1 to 2^64 - 1 in 'bounded:0'"},
    {"bounded:", "in 'bounded:'"},
    {"bounded: 5", "in 'bounded: 5'"},
    {"bounded:+5", "in 'bounded:+5'"},
    {"bounded:-5", "in 'bounded:-5'"},
    {"bounded:5x", "in 'bounded:5x'"},
    {"bounded:18446744073709551616", "in 'bounded:18446744073709551616'"},
    {"exact,bounded:5", "more than one method, the second 'bounded:5'"},
    {"exact,continued-fraction", "more than one method, the second 'continued-fraction'"},
    {"python,strict", "more than one syntax, the second 'strict'"},
    {"invalid:NULL", "'invalid:' takes 'error' or 'null', not 'invalid:NULL'"},
    {"invalid:", "'invalid:' takes 'error' or 'null', not 'invalid:'"},
    {"invalid", "unknown option 'invalid'"},
    {"invalid:null,invalid:error", "more than one 'invalid:' item, the second 'invalid:error'"},
    {"invalid:null,invalid:null", "more than one 'invalid:' item, the second 'invalid:null'"},
    {"missing:null", "'missing:' takes 'missing' or 'invalid', not 'missing:null'"},
    {"missing:invalid,missing:missing", "more than one 'missing:' item, the second"},
    {"missing-token:", "an empty token in 'missing-token:'"},
    {"missing-token: NA", "no blank at either end, in 'missing-token: NA'"},
    {"missing-token:NA\t", "no blank at either end, in 'missing-token:NA\\x09'"},
    {"missing-token:\x1f", "no blank at either end, in 'missing-token:\\x1f'"},
    {"missing-token:NA,", "an empty option between commas"},
    {"missing-tokens:NA", "unknown option 'missing-tokens:NA'"},
};

TEST(SqlOptions, RefusedTextsAreNamedAndLeaveTheOptionsAsTheyWere) {
    for (const Refused& refused : REFUSED) {
        fraclit_sql_options options;
        // A known pattern in the record makes a write before the refusal visible to the memcmp
        // below. In "exact,bounded:5" the first item is understood and applied before the second
        // is refused, so the parser has to work on a copy.
        std::memset(&options, 0x5a, sizeof options);
        fraclit_sql_options untouched = options;
        std::string room;
        char message[FRACLIT_SQL_MESSAGE_SIZE] = "";
        EXPECT_EQ(parse(refused.text, &options, room, message), 0) << refused.text;
        EXPECT_NE(std::strstr(message, refused.message), nullptr)
            << refused.text << " gave [" << message << "]";
        EXPECT_EQ(std::memcmp(&options, &untouched, sizeof options), 0) << refused.text;
    }
}

TEST(SqlOptions, ALongOptionTextIsCutToTheMessage) {
    // The text has 1006 bytes, of which the quote shows 64: "exact," and 58 of the x's.
    const std::string text = "exact," + std::string(1000, 'x');
    fraclit_sql_options options;
    std::string room;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    // No zero byte is left in the buffer, so the end that strlen finds is one the writer put
    // there.
    std::memset(message, 1, sizeof message);
    ASSERT_EQ(parse(text, &options, room, message), 0);
    const std::size_t length = std::strlen(message);
    EXPECT_LT(length, sizeof message);
    EXPECT_NE(std::strstr(message, "'exact,xxxx"), nullptr) << message;
    // The dots come after the closing quote, and the reason must follow them in spite of the cut.
    EXPECT_NE(std::strstr(message, "x'...: unknown option"), nullptr) << message;
}

// The status is the row's own and no translation is run for it, which is how out of memory can be
// tested at all.
struct Failure {
    std::string text;
    int32_t method;
    int32_t status;
    std::string message;
};

// 1e19 over 1 is already in lowest terms, and its numerator is above the largest signed 64-bit
// value, 2^63 - 1. The out-of-memory row ends after those words because the writer returns before
// it asks for a reason. The last row has 101 bytes, so 64 nines are shown and the x is lost in the
// cut.
const Failure FAILURES[] = {
    {"1.2E3", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_INVALID,
     "fraclit: '1.2E3': not a number literal: the exponent marker is a lower-case 'e'"},
    {"1e19", FRACLIT_METHOD_EXACT, FRACLIT_OUT_OF_RANGE,
     "fraclit: '1e19': out of range: its lowest terms don't fit a 64-bit fraction"},
    {"1e30", FRACLIT_METHOD_BOUNDED, FRACLIT_OUT_OF_RANGE,
     "fraclit: '1e30': out of range: the closest fraction's numerator doesn't fit 64 bits"},
    {"1.2e20", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_OUT_OF_RANGE,
     "fraclit: '1.2e20': out of range: the value doesn't fit a 64-bit fraction"},
    {"0.5", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_OUT_OF_MEMORY,
     "fraclit: '0.5': out of memory"},
    // The hint names the option text's item, not the command's option.
    {"1,299.00", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_INVALID,
     "fraclit: '1,299.00': not a number literal: ',' is not allowed (write digits without "
     "grouping, or choose the decimal comma: the option 'decimal-comma')"},
    {"1\t2\x01\x7f", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_INVALID,
     "fraclit: '1\\x092\\x01\\x7f': not a number literal"},
    {std::string(100, '9') + "x", FRACLIT_METHOD_CONTINUED_FRACTION, FRACLIT_INVALID,
     "fraclit: '" + std::string(64, '9') + "'...: not a number literal"},
};

// The piece may have several bytes, which std::string's own count and character can't repeat. A
// count of 0 gives the empty text.
std::string repeated(const char* piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

TEST(SqlOptions, FailuresQuoteTheTextAndGiveTheReason) {
    for (const Failure& failure : FAILURES) {
        fraclit_options options;
        fraclit_options_init(&options);
        options.method = failure.method;
        // The bounded row needs a bound. With 10 the closest fraction to 1e30 is 1e30 over 1, so
        // it is the numerator that doesn't fit.
        options.max_denominator = 10;
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        fraclit_sql_describe_failure(&options, failure.text.data(), failure.text.size(),
                                     failure.status, message, 1);
        // Just the start is compared, as long as the row's text, so a row may leave out the reason
        // or hint that follows. A message shorter than the row fails.
        EXPECT_EQ(std::string(message).substr(0, failure.message.size()), failure.message)
            << "gave [" << message << "]";
    }
}

// 1 + 2 * 31 bytes, then the cut at 64 would fall inside the 32nd 'é'.
TEST(SqlOptions, ACutFallsBeforeAUtf8Sequence) {
    // The single "x" makes the count odd: after 31 characters one byte of room is left and the
    // next needs two. Without it 32 characters would fill the 64 bytes exactly and no character
    // would straddle the limit.
    const std::string text = "x" + repeated("\xc3\xa9", 40);
    fraclit_options options;
    fraclit_options_init(&options);
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    fraclit_sql_describe_failure(&options, text.data(), text.size(), FRACLIT_INVALID, message, 1);
    const std::string expected = "fraclit: 'x" + repeated("\xc3\xa9", 31) + "'...: ";
    EXPECT_EQ(std::string(message).substr(0, expected.size()), expected) << message;
}

// Whether `text` is well-formed UTF-8 throughout, by the Unicode Standard's
// table of well-formed byte sequences (table 3-7): each row the first byte's
// range, the second's, and how many continuation bytes (80..BF) follow.
bool wellFormed(std::string_view text) {
    struct Row {
        unsigned char first[2], second[2];
        int more;
    };
    // First bytes 80 to c1 and f5 to ff are in no row, so a lone continuation byte or the overlong
    // c0 af is refused at once. The narrower second ranges refuse the rest: ed a0 80 fails because
    // a0 is above 9f, and f4 90 80 80 because 90 is above 8f.
    static constexpr Row ROWS[] = {
        {{0x00, 0x7f}, {0, 0}, -1},      {{0xc2, 0xdf}, {0x80, 0xbf}, 0},
        {{0xe0, 0xe0}, {0xa0, 0xbf}, 1}, {{0xe1, 0xec}, {0x80, 0xbf}, 1},
        {{0xed, 0xed}, {0x80, 0x9f}, 1}, {{0xee, 0xef}, {0x80, 0xbf}, 1},
        {{0xf0, 0xf0}, {0x90, 0xbf}, 2}, {{0xf1, 0xf3}, {0x80, 0xbf}, 2},
        {{0xf4, 0xf4}, {0x80, 0x8f}, 2},
    };
    // Both ends of a range belong to it.
    const auto in = [](unsigned char byte, const unsigned char(&range)[2]) {
        return byte >= range[0] && byte <= range[1];
    };
    std::size_t at = 0;
    while (at < text.size()) {
        // Where char is signed a byte such as 0xc3 would be negative and match no range, hence the
        // cast.
        const auto first = static_cast<unsigned char>(text[at]);
        const Row* row = std::find_if(std::begin(ROWS), std::end(ROWS), [&](const Row& candidate) {
            return in(first, candidate.first);
        });
        if (row == std::end(ROWS)) {
            return false;
        }
        // The count leaves out the first two bytes, so 2 makes a length of 4 and 0 a length of 2;
        // the -1 of the ASCII row makes 1.
        const std::size_t length = static_cast<std::size_t>(row->more + 2);
        // An ASCII byte has no second byte to check, and its {0, 0} is a filler that must not be
        // compared.
        if (row->more < 0) {
            at += 1;
            continue;
        }
        // The length is checked first, so that text[at + 1] is read only where it exists. The two
        // bytes e2 82 at the end of a text ask for three and are refused here.
        if (at + length > text.size() ||
            !in(static_cast<unsigned char>(text[at + 1]), row->second)) {
            return false;
        }
        // The second byte has been held to its row's range, so this starts at the third. The mask
        // keeps the top two bits, which are 10 in 80 to bf.
        for (std::size_t i = 2; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

// The flag belongs to the row because it changes the quote: c3 a9 is shown as it is with 1 and as
// two escapes with 0.
struct Quoted {
    std::string text;
    int utf8;
    std::string quote; // what the message shows between "fraclit: " and ": "
};

// Sixteen escapes fill the 64 bytes, so nothing after them is shown. Fourteen take 56, and the
// three-byte character and the x bring that to 60, uncut. A cut may leave room unused: 31
// backslashes take 62 bytes, and the escape of 0x01 needs four where two are left.
const Quoted QUOTED[] = {
    // Escapes take four bytes of the 64 shown: the cut comes sooner, and the
    // reason still follows.
    {std::string(61, '\t') + "\xc3\xa9\xc3\xa9x", 1, "'" + repeated("\\x09", 16) + "'..."},
    {std::string(16, '\x01') + "\xe2\x82\xac" + "x", 1, "'" + repeated("\\x01", 16) + "'..."},
    {std::string(14, '\x01') + "\xe2\x82\xac" + "x", 1,
     "'" + repeated("\\x01", 14) + "\xe2\x82\xacx'"},
    // Bytes that make no UTF-8 character (Latin-1 text, a lone continuation
    // byte, an overlong form, a surrogate) are escaped.
    {"1\xe9", 1, "'1\\xe9'"},
    {"\x80\xc0\xaf\xed\xa0\x80", 1, "'\\x80\\xc0\\xaf\\xed\\xa0\\x80'"},
    {"\xf0\x9f\x98\x80", 1, "'\xf0\x9f\x98\x80'"},
    // A backslash is doubled: the text "\x01" and the byte 0x01 are told
    // apart, and a backslash takes two of the 64 bytes shown.
    {"\\x01", 1, "'\\\\x01'"},
    {"\x01", 1, "'\\x01'"},
    {"1\\\\2", 0, "'1\\\\\\\\2'"},
    {std::string(33, '\\'), 1, "'" + repeated("\\\\", 32) + "'..."},
    {std::string(31, '\\') + "\x01", 1, "'" + repeated("\\\\", 31) + "'..."},
    // A database of another encoding: every byte from 0x80 up is escaped.
    {"x\xc6\xfc\xcb\xdc", 0, "'x\\xc6\\xfc\\xcb\\xdc'"},
    {"\xc3\xa9", 0, "'\\xc3\\xa9'"},
};

TEST(SqlOptions, AQuoteIsValidInTheDatabasesEncodingAndLeavesRoomForTheReason) {
    for (const Quoted& quoted : QUOTED) {
        fraclit_options options;
        fraclit_options_init(&options);
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        fraclit_sql_describe_failure(&options, quoted.text.data(), quoted.text.size(),
                                     FRACLIT_INVALID, message, quoted.utf8);
        // The colon and space at the end show that a reason was begun after the quote.
        const std::string expected = "fraclit: " + quoted.quote + ": not a number literal: ";
        EXPECT_EQ(std::string(message).substr(0, expected.size()), expected) << message;
        // This covers the whole message, the library's words after the quote included.
        EXPECT_TRUE(wellFormed(message)) << message;
    }
    // The longest option refusal: both quotes cut, and the list of options whole.
    const std::string options = std::string(100, '\x01') + "," + std::string(100, '\x02');
    fraclit_sql_options parsed;
    std::string room;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    // The first item is unknown already, so the message quotes the whole text and that item, each
    // as 16 escapes or 64 bytes, and then lists the options.
    ASSERT_EQ(parse(options, &parsed, room, message), 0);
    // These are the last words of the list, so finding them shows that the buffer's size cut
    // nothing off.
    EXPECT_NE(std::strstr(message, "missing-token:T)"), nullptr) << message;
    // A text of NULs: each escaped, the reason kept.
    const std::string zeros(100, '\0');
    // The refusal above left the record unset, so its translation has to be initialised before it
    // is used.
    fraclit_options_init(&parsed.translation);
    fraclit_sql_describe_failure(&parsed.translation, zeros.data(), zeros.size(), FRACLIT_INVALID,
                                 message, 1);
    EXPECT_NE(std::strstr(message, "'...: not a number literal"), nullptr) << message;
}

// A quote's text with its escapes read back: \\ a backslash, \xNN a byte.
std::string unescaped(std::string_view quote) {
    std::string text;
    for (std::size_t at = 0; at < quote.size(); ++at) {
        // A backslash in the last place has nothing after it to read and is kept as it is; the
        // size is tested before the next byte is looked at.
        if (quote[at] != '\\' || at + 1 >= quote.size()) {
            text += quote[at];
        } else if (quote[at + 1] == '\\') {
            text += '\\';
            // The loop's own step passes the second backslash's place, so the pair counts as two.
            // Taking the pair first matters: two backslashes before x01 give one backslash and
            // then the plain text x01.
            at += 1;
        } else {
            // What follows a backslash other than a second one is taken for x and two hexadecimal
            // digits; std::stoi throws if no digit is there.
            text += static_cast<char>(std::stoi(std::string(quote.substr(at + 2, 2)), nullptr, 16));
            // Three here and one from the loop pass the four bytes of the escape.
            at += 3;
        }
    }
    return text;
}

// Texts of every kind of byte run, quoted in both kinds of database: the
// message is well-formed UTF-8 (ASCII alone where the database isn't UTF-8)
// and keeps its reason.
TEST(SqlOptions, EveryQuoteOfRandomBytesIsValidAndKeepsTheReason) {
    // The pieces join into new cases: c3 before 80 makes a whole character out of two broken ones,
    // and a backslash, "x0" and "1" in a row spell out what looks like an escape.
    const char* const pieces[] = {"1",
                                  ".",
                                  "\t",
                                  "\x01",
                                  "\x7f",
                                  "\xc3\xa9",
                                  "\xe2\x82\xac",
                                  "\xf0\x9f\x98\x80",
                                  "\xc3",
                                  "\xe2\x82",
                                  "\x80",
                                  "\xff",
                                  "\xed\xa0\x80",
                                  "\xc0\xaf",
                                  "\xf4\x90\x80\x80",
                                  "\\",
                                  "x0"};
    // The seed is fixed and the engine's sequence is set by the standard, so a failing round comes
    // back in the next run.
    std::mt19937 random(20270102);
    for (int round = 0; round < 20000; ++round) {
        // The pieces alone could make a number such as "1.1", for which the library finds no
        // reason and the message would end early. The leading "x" rules that out and keeps the
        // text from being empty.
        std::string text = "x";
        // From 0 to 79 pieces of up to four bytes give both texts that fit the quote and texts
        // that are cut.
        const int count = static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        for (const int utf8 : {1, 0}) {
            fraclit_options options;
            fraclit_options_init(&options);
            char message[FRACLIT_SQL_MESSAGE_SIZE];
            fraclit_sql_describe_failure(&options, text.data(), text.size(), FRACLIT_INVALID,
                                         message, utf8);
            const std::string_view shown(message);
            ASSERT_TRUE(wellFormed(shown)) << message;
            if (utf8 == 0) {
                // Well-formed UTF-8 may still hold bytes from 0x80 up, so their absence is counted
                // separately.
                ASSERT_EQ(std::count_if(shown.begin(), shown.end(),
                                        [](char byte) { return (byte & 0x80) != 0; }),
                          0)
                    << message;
            }
            ASSERT_NE(shown.find(": not a number literal: "), std::string_view::npos) << message;
            // A quote that isn't cut reads back to the text: no two texts
            // are quoted alike.
            const std::size_t end = shown.find("': not a number literal: ");
            // A cut quote has dots between its closing quote and the colon, so the search misses
            // it; its text can't be read back in full.
            if (end != std::string_view::npos) {
                // The 10 is the length of "fraclit: '" with its opening quote, and `end` is the
                // place of the closing one.
                ASSERT_EQ(unescaped(shown.substr(10, end - 10)), text) << message;
            }
        }
    }
}

TEST(SqlOptions, TextsOfTheWidestParts) {
    // The widest parts have 20 characters each, the minus included; with the slash and the NUL
    // that makes exactly 42.
    char text[42];
    EXPECT_EQ(fraclit_sql_fraction_text({INT64_MIN, UINT64_MAX}, text), 41u);
    EXPECT_STREQ(text, "-9223372036854775808/18446744073709551615");
    // The buffer still holds the long text, so a NUL missing after three characters would let its
    // old digits show.
    EXPECT_EQ(fraclit_sql_fraction_text({0, 1}, text), 3u);
    EXPECT_STREQ(text, "0/1");
    // Twenty digits and the NUL.
    char digits[21];
    EXPECT_EQ(fraclit_sql_unsigned_digits(UINT64_MAX, digits), 20u);
    EXPECT_STREQ(digits, "18446744073709551615");
    // Zero is written as one digit, not as an empty text.
    EXPECT_EQ(fraclit_sql_unsigned_digits(0, digits), 1u);
    EXPECT_STREQ(digits, "0");
}

} // namespace
