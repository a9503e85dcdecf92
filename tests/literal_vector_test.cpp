// SPDX-License-Identifier: MIT
// The vector clones of the strict syntax's front end against its walk: the
// same verdict and, when admitted, the same parts, for every clone this
// processor can run, under both separators, on a table of edge shapes, every
// byte at every position of short literals, texts against unreadable pages,
// and the generated and fuzz corpora; and the short readings of the same
// clones, which give the walk's value in fewer parts.
#include <fraclit/string.hpp>

#include "generated_literals.hpp"
#include "methods/methods.hpp"
#include "pattern/pattern.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace fraclit {
namespace {

using detail::Literal;
using detail::VectorReading;

using Clone = VectorReading (*)(const char*, const char*, char, Literal&);

struct NamedClone {
    const char* name;
    Clone read;
};

const NamedClone CLONES[] = {{"sse41", detail::readLiteralSse41},
                             {"avx2", detail::readLiteralAvx2}};

using ShortClone = VectorReading (*)(const char*, const char*, char, detail::ShortLiteral&,
                                     Literal&);

struct NamedShortClone {
    const char* name;
    ShortClone read;
};

const NamedShortClone SHORT_CLONES[] = {{"sse41", detail::readShortSse41},
                                        {"avx2", detail::readShortAvx2}};

// Whether the clone runs here: it reads "1" unless the processor lacks it.
const char ONE[] = "1";
bool runs(Clone clone) {
    Literal literal{};
    return clone(ONE, ONE + 1, '.', literal) != VectorReading::declined;
}
bool runs(ShortClone clone) {
    detail::ShortLiteral literal{};
    Literal whole{};
    return clone(ONE, ONE + 1, '.', literal, whole) != VectorReading::declined;
}

class BuiltInPattern {
public:
    BuiltInPattern() { EXPECT_EQ(compilePattern(&pattern_, detail::LITERAL_PATTERN), 0); }
    ~BuiltInPattern() { freePattern(&pattern_); }
    BuiltInPattern(const BuiltInPattern&) = delete;
    BuiltInPattern& operator=(const BuiltInPattern&) = delete;
    const Pattern& pattern() const { return pattern_; }

private:
    Pattern pattern_{};
};

const Pattern& builtIn() {
    static const BuiltInPattern compiled;
    return compiled.pattern();
}

// The exponent's digits of an admitted literal.
int64_t exponentDigits(const Literal& literal) {
    if (literal.last == literal.mantissaLast) {
        return 0;
    }
    const char* digits = literal.mantissaLast + 1;
    digits += *digits == '-' || *digits == '+' ? 1 : 0;
    return literal.last - digits;
}

// A clone may decline only a text longer than 32 bytes or an exponent of
// more than 16 digits.
bool mayDecline(std::size_t length, bool admitted, const Literal& literal) {
    return length > 32 || (admitted && exponentDigits(literal) > 16);
}

bool sameParts(const Literal& read, const Literal& walked) {
    return read.first == walked.first && read.mantissaFirst == walked.mantissaFirst &&
           read.mantissaLast == walked.mantissaLast && read.last == walked.last &&
           read.negative == walked.negative && read.separated == walked.separated &&
           read.ratio == walked.ratio && read.digitCount == walked.digitCount &&
           read.beforePoint == walked.beforePoint && read.firstNonzero == walked.firstNonzero &&
           read.lastNonzero == walked.lastNonzero && read.significant == walked.significant &&
           read.exponent == walked.exponent && read.leading == walked.leading &&
           read.more == walked.more;
}

// The python syntax takes the vector clone's admission for its own (see
// reading.hpp): every text the walk admits under the default trim set must
// read into the same parts by the python syntax's own reader.
bool samePythonReading(const char* first, const char* last, char separator, const Literal& walked) {
    Literal read{};
    const char* const reason = detail::readPythonLiteral(first, last, separator, read);
    const bool same = reason == nullptr && sameParts(read, walked);
    EXPECT_TRUE(same) << "python syntax [" << std::string(first, last) << "] separator "
                      << separator << ": " << (reason != nullptr ? reason : "other parts");
    return same;
}

// A short reading stands for the walk's parts: the same value, by the first
// 19 significant digits, the power of ten of the last and the exponent.
bool sameValue(const detail::ShortLiteral& read, const Literal& walked) {
    const int64_t scale = walked.significant == 0 ? 0 : walked.mantissaScale();
    return read.leading == walked.leading && read.scale == scale &&
           read.exponent == walked.exponent && read.negative == walked.negative;
}

// Compares every short clone that runs with the walk's verdict and parts.
bool sameShortReading(const char* first, const char* last, char separator, bool admitted,
                      const Literal& walked) {
    static const bool running[] = {runs(SHORT_CLONES[0].read), runs(SHORT_CLONES[1].read)};
    const std::string text(first, last);
    const auto length = static_cast<std::size_t>(last - first);
    bool same = true;
    for (std::size_t k = 0; k < std::size(SHORT_CLONES); ++k) {
        if (!running[k]) {
            continue;
        }
        detail::ShortLiteral read{};
        Literal whole{};
        const VectorReading reading = SHORT_CLONES[k].read(first, last, separator, read, whole);
        bool agrees = false;
        if (reading == VectorReading::declined) {
            agrees = mayDecline(length, admitted, walked);
        } else if (reading == VectorReading::refused) {
            agrees = !admitted;
        } else if (reading == VectorReading::whole) {
            agrees = admitted && walked.more && sameParts(whole, walked);
        } else {
            agrees = admitted && !walked.more && sameValue(read, walked);
        }
        EXPECT_TRUE(agrees) << "short " << SHORT_CLONES[k].name << " [" << text << "] separator "
                            << separator << ": reading " << static_cast<int>(reading)
                            << ", leading " << read.leading << " against " << walked.leading
                            << ", scale " << read.scale << ", exponent " << read.exponent
                            << " against " << walked.exponent;
        same = same && agrees;
    }
    return same;
}

// Compares every clone that runs with the walk on the bytes [first, last),
// and the python syntax's reader on what the walk admits.
// Gives false, with a failure reported, when any differs.
bool sameAsWalk(const char* first, const char* last, char separator) {
    Literal walked{};
    const bool admitted = detail::readLiteral(builtIn(), first, last, separator, walked);
    const std::string text(first, last);
    bool same = !admitted || samePythonReading(first, last, separator, walked);
    same = sameShortReading(first, last, separator, admitted, walked) && same;
    static const bool running[] = {runs(CLONES[0].read), runs(CLONES[1].read)};
    for (std::size_t k = 0; k < std::size(CLONES); ++k) {
        const NamedClone& clone = CLONES[k];
        if (!running[k]) {
            continue;
        }
        Literal read{};
        const VectorReading reading = clone.read(first, last, separator, read);
        const auto length = static_cast<std::size_t>(last - first);
        if (reading == VectorReading::declined) {
            EXPECT_TRUE(mayDecline(length, admitted, walked))
                << clone.name << " declined [" << text << "]";
            same = same && mayDecline(length, admitted, walked);
            continue;
        }
        EXPECT_EQ(reading == VectorReading::admitted, admitted)
            << clone.name << " [" << text << "] separator " << separator;
        if (!admitted || reading != VectorReading::admitted) {
            same = same && (reading == VectorReading::admitted) == admitted;
            continue;
        }
        const bool parts = sameParts(read, walked);
        EXPECT_TRUE(parts) << clone.name << " [" << text << "] separator " << separator
                           << ": leading " << read.leading << " against " << walked.leading
                           << ", exponent " << read.exponent << " against " << walked.exponent
                           << ", digits " << read.digitCount << " against " << walked.digitCount
                           << ", first nonzero " << read.firstNonzero << " against "
                           << walked.firstNonzero << ", last nonzero " << read.lastNonzero
                           << " against " << walked.lastNonzero;
        same = same && parts;
    }
    return same;
}

bool sameAsWalk(const std::string& text) {
    const char* first = text.data();
    return sameAsWalk(first, first + text.size(), '.') &&
           sameAsWalk(first, first + text.size(), ',');
}

// The shapes at every length from 0 to 40: a run of digits, the same with a
// point at each place, a sign, trim bytes around, an exponent.
std::vector<std::string> shapesOfEveryLength() {
    std::vector<std::string> shapes;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string digits;
        for (std::size_t k = 0; k < length; ++k) {
            digits += static_cast<char>('1' + k % 9);
        }
        shapes.push_back(digits);
        shapes.push_back(std::string(length, '0'));
        shapes.push_back(std::string(length, ' '));
        shapes.push_back("-" + digits);
        shapes.push_back(" \t" + digits + "\n\r\f\v ");
        shapes.push_back(std::string(length, ' ') + "7");
        shapes.push_back("7" + std::string(length, '\t'));
        shapes.push_back("1e" + std::string(length, '9'));
        shapes.push_back("1e-" + std::string(length, '0') + "3");
        shapes.push_back(digits + "e+5");
        for (std::size_t at = 0; at <= length; ++at) {
            std::string pointed = digits;
            pointed.insert(at, 1, '.');
            shapes.push_back(pointed);
            std::string comma = digits;
            comma.insert(at, 1, ',');
            shapes.push_back(comma);
            std::string zeros(length, '0');
            zeros.insert(at, 1, '.');
            shapes.push_back(zeros + "5");
            shapes.push_back("-" + zeros + "e-12");
        }
    }
    return shapes;
}

const char* const EDGE_SHAPES[] = {
    "", "0", "-0", "0.0", ".0", "0.", ".", "-", "+1", "-.5", "5.", "e5", "1e", "1e+", "1e-", "1e5",
    "1E5", "1e+5", "1e-5", "1e--5", "1e+-5", "1.5e3.5", "1.2.3", "1..2", "--1", "- 1", "1 2", " 1 ",
    "\t1\t", "\v\f1\r\n", "000.000e5", "-000.000e-5",
    // 19 and 20 significant digits, and more, with zeros around.
    "1234567890123456789", "12345678901234567890", "-9999999999999999999", "10000000000000000000",
    "1000000000000000000.1", "0.00001234567890123456789", "123456789.0123456789",
    "1234567890123456.789", "12345678901234567.89", "123456789012345678.9", "1.234567890123456789",
    "100000000000000000000000000000", "0.0000000000000000000000000001",
    "1234567890123456789012345678901", "12345678901234567890123456789012",
    "123456789012345678901234567890123",
    // Long exponents: up to 16 digits read by the clones, the rest declined.
    "1e1234567890123456", "1e12345678901234567", "1e0000000000000001", "1e99999999999999999999",
    "-1.5e-9999999999999999", "1e000000000000000000000000000005",
    // Ending at a vector's end: 16 and 32 bytes.
    "123456789012345.", "12345678901234.5", "       1.5e-100", "1234567890123456",
    "-1234567890.12345678901234567890", "                              -1", "1.5e-10         "};

TEST(VectorReader, EdgeShapes) {
    for (const char* shape : EDGE_SHAPES) {
        EXPECT_TRUE(sameAsWalk(shape)) << shape;
    }
    for (const std::string& withNul : {std::string("1\0002", 3), std::string("\0001", 2),
                                       std::string("1\0", 2), std::string(" \0", 2)}) {
        EXPECT_TRUE(sameAsWalk(withNul));
    }
}

TEST(VectorReader, EveryLengthToForty) {
    for (const std::string& shape : shapesOfEveryLength()) {
        EXPECT_TRUE(sameAsWalk(shape)) << shape;
    }
}

TEST(VectorReader, EveryByteAtEveryPosition) {
    const char* const literals[] = {"-12.5e+3", " 0.75 ", "1e5", "9", "-.5", "12345678901234.5e-7"};
    for (const std::string base : literals) {
        for (std::size_t at = 0; at <= base.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                const char c = static_cast<char>(byte);
                if (at < base.size()) {
                    std::string replaced = base;
                    replaced[at] = c;
                    ASSERT_TRUE(sameAsWalk(replaced)) << base << " byte " << byte << " at " << at;
                }
                std::string inserted = base;
                inserted.insert(at, 1, c);
                ASSERT_TRUE(sameAsWalk(inserted)) << base << " byte " << byte << " before " << at;
            }
        }
    }
}

// Texts placed against a page that can't be read, on either side: a clone
// that reads past its text's page faults. (A text of 16 bytes or fewer is
// loaded by aligned blocks, which never cross a page; a longer one by loads
// inside it.)
TEST(VectorReader, ReadsNothingOutsideTheText) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped =
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const pages = static_cast<char*>(mapped);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    char* const readable = pages + page;
    for (const std::string& shape : shapesOfEveryLength()) {
        if (shape.size() > page) {
            continue;
        }
        char* const atEnd = readable + page - shape.size();
        std::memcpy(atEnd, shape.data(), shape.size());
        EXPECT_TRUE(sameAsWalk(atEnd, atEnd + shape.size(), '.')) << shape;
        std::memcpy(readable, shape.data(), shape.size());
        EXPECT_TRUE(sameAsWalk(readable, readable + shape.size(), '.')) << shape;
    }
    munmap(mapped, 3 * page);
}

// A text of 16 bytes or fewer is taken from the aligned blocks that hold its
// first and last bytes, with whatever stands beside it: placed at each offset
// of a block, between neighbours that would change its reading if any were
// taken (digits, a point, an 'e', signs, a trim byte, a zero byte), it still
// reads as the walk reads it alone.
TEST(VectorReader, ShortTextAtEveryOffsetAmongNeighbours) {
    const char neighbours[] = {'7', '.', ',', 'e', '-', '+', ' ', '\0'};
    alignas(16) char buffer[64];
    for (const std::string& shape : shapesOfEveryLength()) {
        if (shape.size() > 16) {
            continue;
        }
        for (const char around : neighbours) {
            for (std::size_t at = 0; at < 16; ++at) {
                std::memset(buffer, around, sizeof buffer);
                char* const first = buffer + 16 + at;
                std::memcpy(first, shape.data(), shape.size());
                for (const char separator : {'.', ','}) {
                    ASSERT_TRUE(sameAsWalk(first, first + shape.size(), separator))
                        << "[" << shape << "] at " << at << " among " << static_cast<int>(around);
                }
            }
        }
    }
}

// How many generated literals beside the fuzz corpus: a sample here, a prefix
// of the million the bench workflow reads (bench/CMakeLists.txt).
#ifndef FRACLIT_IDENTITY_GENERATED
#define FRACLIT_IDENTITY_GENERATED 100'000
#endif

TEST(VectorReader, GeneratedAndFuzzCorpora) {
    for (const std::string& text : fuzzCorpus()) {
        ASSERT_TRUE(sameAsWalk(text));
    }
    for (const std::string& text : generatedCorpus(20261225, FRACLIT_IDENTITY_GENERATED)) {
        ASSERT_TRUE(sameAsWalk(text));
    }
}

// translateNumber, whose clones read by the masks and take the first way in
// one function (handing what they leave to the whole reading), against the
// walk's Literal and the method on it, for every text of the corpora and of
// every length to forty, and texts that leave each step: 20 significant
// digits and more (the whole Literal), an exponent of 17 digits in a wide
// text (declined), a mantissa past 2^64, an exponent out of range.
TEST(VectorReader, TranslateNumberAsTheWalkedLiteral) {
    std::vector<std::string> texts = fuzzCorpus();
    const std::vector<std::string> generated = generatedCorpus(20270104, 50'000);
    texts.insert(texts.end(), generated.begin(), generated.end());
    const std::vector<std::string> shapes = shapesOfEveryLength();
    texts.insert(texts.end(), shapes.begin(), shapes.end());
    for (const char* text :
         {"12345678901234567890.5", "-0.000123456789012345678901", "1e00000000000000001",
          " 1.5e-00000000000000002 ", "99999999999999999999", "123456789012345678901e-300",
          "1.5e400", "-1.5e-400", "1234567890123.456e7", "0.30000000000000004",
          "-9007199254740993.0000000000000001", ""}) {
        texts.emplace_back(text);
    }
    std::size_t wrong = 0;
    for (const std::string& text : texts) {
        NumberStatus status{};
        const Fraction translated = translateNumber(std::string_view(text), status);
        Literal literal{};
        Fraction expected{0, 0};
        NumberStatus expectedStatus = detail::admitLiteral(std::string_view(text), literal);
        if (expectedStatus == NumberStatus::ok) {
            expectedStatus = detail::continuedFractionOf(literal, expected);
        }
        if (expectedStatus != NumberStatus::ok) {
            expected = {0, 0};
        }
        if ((status != expectedStatus || translated != expected) && wrong++ < 5) {
            ADD_FAILURE() << '"' << text << "\": " << translated.numerator << '/'
                          << translated.denominator << " status " << static_cast<int>(status)
                          << " against " << expected.numerator << '/' << expected.denominator
                          << " status " << static_cast<int>(expectedStatus);
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// Another WHITE_SPACE, or another pattern, is read by the walk: the reading
// through the clone chosen for this process still gives the walk's parts.
TEST(VectorReader, AnotherTrimSetIsTheWalks) {
    const char* const saved = WHITE_SPACE;
    WHITE_SPACE = "x";
    const char* const texts[] = {"x12.5x", " 12.5 ", "xx-1e5", "7"};
    for (const std::string text : texts) {
        Literal walked{};
        Literal read{};
        const char* first = text.data();
        const bool admitted =
            detail::readLiteral(builtIn(), first, first + text.size(), '.', walked);
        EXPECT_EQ(detail::readBuiltInLiteral(builtIn(), first, first + text.size(), '.', read),
                  admitted)
            << text;
        if (admitted) {
            EXPECT_EQ(read.first, walked.first) << text;
            EXPECT_EQ(read.last, walked.last) << text;
            EXPECT_EQ(read.leading, walked.leading) << text;
        }
    }
    WHITE_SPACE = saved;
}

} // namespace
} // namespace fraclit
