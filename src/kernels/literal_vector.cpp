// SPDX-License-Identifier: MIT
// The strict syntax's front end in vector registers (literal_vector.hpp),
// compiled for SSE4.1 and for AVX2: the clones of the readers in the table of
// kernels (kernels/dispatch.hpp), and the entry points that go through it.
// The walk reads what a clone declines, and every text under another
// WHITE_SPACE.
#include "reader/literal.hpp"

#include "kernels/dispatch.hpp"
#include "kernels/literal_vector_short.hpp"
#include "platform/isa.hpp"
#include "text/string_internal.hpp"

#include <fraclit/string.hpp>

#include <string_view>

namespace fraclit::detail {
namespace clones {

// The baseline's readers: the walk, and no vector reading.
bool readBuiltInBaseline(const Pattern& pattern, const char* first, const char* last,
                         char separator, Literal& literal) {
    // The walk alone gives the verdict here, so this bool is final and a caller has nothing to
    // retry.
    return readLiteral(pattern, first, last, separator, literal);
}

// Declines without touching the Literal: a caller that gets `declined` must read the text by the
// walk and must not use any part of `literal`.
VectorReading readShapeBaseline(const char*, const char*, char, Literal&) {
    return VectorReading::declined;
}

VectorReading readShortOneBaseline(const char*, const char*, char, ShortLiteral&, Literal&) {
    return VectorReading::declined;
}

// Each of the `count` entries of `readings` must still be written, since a caller learns only from
// them that a text is left to the walk. The other two arrays stay as they were, and a count of 0
// writes nothing.
void readShortEachBaseline(const std::string_view*, std::size_t count, char, ShortLiteral*,
                           Literal*, VectorReading* readings) {
    for (std::size_t i = 0; i < count; ++i) {
        readings[i] = VectorReading::declined;
    }
}

#if defined(__x86_64__)

using namespace vector_reading;

// The readers of each instruction set, the reading inlined into each: its
// parts into a Literal (readShape), that or the walk where it declines
// (readBuiltIn), into a ShortLiteral (the whole Literal past 19 significant
// digits), one text or many in one loop.
[[gnu::target("sse4.1")]] VectorReading readShapeSse41(const char* first, const char* last,
                                                       char separator, Literal& literal) {
    // The template argument goes with the target attribute: `false` in the SSE4.1 clones, `true`
    // in the AVX2 ones. WHITE_SPACE isn't looked at in this body, unlike in readBuiltInSse41, so
    // under another set the choice of the walk falls to the caller.
    return readVector<false>(first, last, separator, literal);
}

// The target names BMI1 and BMI2 besides AVX2, so the compiler may use all three anywhere in the
// body; it may run only where the processor has all of them.
[[gnu::target("avx2,bmi,bmi2")]] VectorReading readShapeAvx2(const char* first, const char* last,
                                                             char separator, Literal& literal) {
    return readVector<true>(first, last, separator, literal);
}

[[gnu::target("sse4.1")]] bool readBuiltInSse41(const Pattern& pattern, const char* first,
                                                const char* last, char separator,
                                                Literal& literal) {
    // The vector classes have the default trim bytes built in (trims: the space and '\t' to '\r').
    // Under another WHITE_SPACE they would still trim a tab that the set leaves out, so the vector
    // reading is skipped altogether.
    if (WHITE_SPACE == DEFAULT_WHITE_SPACE) [[likely]] {
        const VectorReading reading = readVector<false>(first, last, separator, literal);
        // A refusal is as final as an admission: "1.e5" has no digit between its point and its 'e'
        // (afterPoint = 2 - 1 - 1 = 0), so it is refused and the walk isn't asked. Only `declined`
        // falls through.
        if (reading != VectorReading::declined) [[likely]] {
            return reading == VectorReading::admitted;
        }
    }
    // The Literal may be partly filled by now: for "1e" and 17 exponent digits, literalOfShape
    // sets the positions and digit counts before exponentOf finds 17 > 16 and declines. The walk
    // therefore has to start from `first` again, relying on nothing in `literal`.
    return readLiteral(pattern, first, last, separator, literal);
}

[[gnu::target("avx2,bmi,bmi2")]] bool readBuiltInAvx2(const Pattern& pattern, const char* first,
                                                      const char* last, char separator,
                                                      Literal& literal) {
    // The same order as in readBuiltInSse41: the WHITE_SPACE test, the vector reading, then the
    // walk for what was declined. The two must stay alike, or the verdict would depend on the
    // processor.
    if (WHITE_SPACE == DEFAULT_WHITE_SPACE) [[likely]] {
        const VectorReading reading = readVector<true>(first, last, separator, literal);
        if (reading != VectorReading::declined) [[likely]] {
            return reading == VectorReading::admitted;
        }
    }
    return readLiteral(pattern, first, last, separator, literal);
}

[[gnu::target("sse4.1")]] VectorReading readShortOneSse41(const char* first, const char* last,
                                                          char separator, ShortLiteral& literal,
                                                          Literal& whole) {
    // Passing a ShortOrWhole rather than a Literal picks the readParts that fills the short parts.
    // "0.05" gives leading 5 and scale 1 - 1 - 2 = -2; "1200" gives leading 12 and scale 4 - 1 - 1
    // = 2. The written exponent is kept apart from the scale. Where `whole` is returned, `literal`
    // has only its sign and exponent set, and the digits are in `whole`.
    ShortOrWhole parts{literal, whole};
    return readVector<false>(first, last, separator, parts);
}

[[gnu::target("avx2,bmi,bmi2")]] VectorReading readShortOneAvx2(const char* first, const char* last,
                                                                char separator,
                                                                ShortLiteral& literal,
                                                                Literal& whole) {
    ShortOrWhole parts{literal, whole};
    return readVector<true>(first, last, separator, parts);
}

// Text i has its own places at index i in all three output arrays, so a refused or declined text
// doesn't stop those after it.
[[gnu::target("sse4.1")]] void readShortEachSse41(const std::string_view* texts, std::size_t count,
                                                  char separator, ShortLiteral* literals,
                                                  Literal* wholes, VectorReading* readings) {
    for (std::size_t i = 0; i < count; ++i) {
        const char* first = texts[i].data();
        // The references are bound before the reading shows which place is needed, so `wholes`
        // must have `count` elements even if no text has more than 19 significant digits.
        ShortOrWhole parts{literals[i], wholes[i]};
        readings[i] = readVector<false>(first, first + texts[i].size(), separator, parts);
    }
}

[[gnu::target("avx2,bmi,bmi2")]] void readShortEachAvx2(const std::string_view* texts,
                                                        std::size_t count, char separator,
                                                        ShortLiteral* literals, Literal* wholes,
                                                        VectorReading* readings) {
    for (std::size_t i = 0; i < count; ++i) {
        const char* first = texts[i].data();
        ShortOrWhole parts{literals[i], wholes[i]};
        readings[i] = readVector<true>(first, first + texts[i].size(), separator, parts);
    }
}

#else

// Elsewhere the vector rows are never chosen (processorHas); their names
// stand for the baseline's.
bool readBuiltInSse41(const Pattern& pattern, const char* first, const char* last, char separator,
                      Literal& literal) {
    return readLiteral(pattern, first, last, separator, literal);
}
bool readBuiltInAvx2(const Pattern& pattern, const char* first, const char* last, char separator,
                     Literal& literal) {
    return readLiteral(pattern, first, last, separator, literal);
}
VectorReading readShapeSse41(const char*, const char*, char, Literal&) {
    return VectorReading::declined;
}
VectorReading readShapeAvx2(const char*, const char*, char, Literal&) {
    return VectorReading::declined;
}
VectorReading readShortOneSse41(const char*, const char*, char, ShortLiteral&, Literal&) {
    return VectorReading::declined;
}
VectorReading readShortOneAvx2(const char*, const char*, char, ShortLiteral&, Literal&) {
    return VectorReading::declined;
}
void readShortEachSse41(const std::string_view* texts, std::size_t count, char separator,
                        ShortLiteral* literals, Literal* wholes, VectorReading* readings) {
    // Goes to the baseline's loop so that each reading is still set to `declined`.
    readShortEachBaseline(texts, count, separator, literals, wholes, readings);
}
void readShortEachAvx2(const std::string_view* texts, std::size_t count, char separator,
                       ShortLiteral* literals, Literal* wholes, VectorReading* readings) {
    readShortEachBaseline(texts, count, separator, literals, wholes, readings);
}

#endif

} // namespace clones

Isa vectorReaderIsa() noexcept {
    return activeIsa();
}

// The row's reader falls back on the walk by itself, so the result is the verdict on the text,
// with no third outcome to handle.
bool readBuiltInLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                        Literal& literal) {
    return kernels().readBuiltIn(pattern, first, last, separator, literal);
}

// Unlike readBuiltInLiteral, this can come back `declined`, and the caller then has to walk the
// text itself.
VectorReading readStrictShape(const char* first, const char* last, char separator,
                              Literal& literal) {
    return kernels().readStrictShape(first, last, separator, literal);
}

// The result says which place to read: `literal` after `admitted`, `whole` after `whole`, and
// neither after `refused` or `declined`.
VectorReading readShortShape(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole) {
    return kernels().readShortShape(first, last, separator, literal, whole);
}

// The row is looked up once for the whole batch, and the loop runs inside the clone, so there is
// one indirect call however many texts there are.
void readShortShapes(const std::string_view* texts, std::size_t count, char separator,
                     ShortLiteral* literals, Literal* wholes, VectorReading* readings) {
    kernels().readShortShapes(texts, count, separator, literals, wholes, readings);
}

// One clone's readings, through its row: declined where the processor hasn't
// its instruction set.
VectorReading readLiteralSse41(const char* first, const char* last, char separator,
                               Literal& literal) {
    // Asks for a given row whichever one is active. The null test must come before the call, as
    // running the clone on a processor without its instructions would raise an illegal
    // instruction.
    const Kernels* row = kernelsFor(Isa::sse41);
    return row != nullptr ? row->readStrictShape(first, last, separator, literal)
                          : VectorReading::declined;
}

VectorReading readLiteralAvx2(const char* first, const char* last, char separator,
                              Literal& literal) {
    const Kernels* row = kernelsFor(Isa::avx2);
    return row != nullptr ? row->readStrictShape(first, last, separator, literal)
                          : VectorReading::declined;
}

VectorReading readShortSse41(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole) {
    const Kernels* row = kernelsFor(Isa::sse41);
    // Without a row neither `literal` nor `whole` is written, just as when the baseline declines.
    return row != nullptr ? row->readShortShape(first, last, separator, literal, whole)
                          : VectorReading::declined;
}

VectorReading readShortAvx2(const char* first, const char* last, char separator,
                            ShortLiteral& literal, Literal& whole) {
    const Kernels* row = kernelsFor(Isa::avx2);
    return row != nullptr ? row->readShortShape(first, last, separator, literal, whole)
                          : VectorReading::declined;
}

} // namespace fraclit::detail
