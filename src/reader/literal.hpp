// SPDX-License-Identifier: MIT
// The front end of every translation: one forward walk over a literal's bytes
// that trims it, steps the compiled pattern and reads its parts into a
// canonical form. Nothing else in the library reads a literal's digits.
// Internal to fraclit; not installed.
#ifndef FRACLIT_LITERAL_HPP
#define FRACLIT_LITERAL_HPP

#include "pattern/pattern.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// The exponent's magnitude saturates here. It is far beyond the length of any
// text (10^17 bytes), so every digit position plus the exponent comes out
// exact for every literal that can exist, and every translation decides a
// saturated exponent as it would the true one: each is out of range or 0 by
// then (10^(10^17 - length) is beyond any pair, and so is its inverse). It is
// also small enough that adding a position to it never overflows int64.
inline constexpr int64_t EXPONENT_LIMIT = 100'000'000'000'000'000;

// The significant digits held in `leading`: 10^19 - 1 < 2^64.
inline constexpr int64_t LEADING_DIGITS = 19;

// A literal read once. Its value is ±S × 10^(exponent + mantissaScale()),
// S being its significant digits (from the first nonzero digit to the last).
// Digits are numbered from 0 in the mantissa, the point not counted. A ratio
// "n/d" (the python syntax) holds n as its mantissa, an integer without
// exponent, and d's digits apart.
struct Literal {
    const char* first;         // the sign or the mantissa's first byte
    const char* mantissaFirst; // the mantissa's first byte, after a sign
    const char* mantissaLast;  // just past the mantissa: its 'e', '/' or its end
    const char* last;          // just past the exponent's digits, or mantissaLast
    bool negative;
    bool separated;       // other bytes may stand between digits: '_' (the python
                          // syntax), group separators; digitAt skips them
    bool ratio;           // "n/d": the denominator's digits follow
    int64_t digitCount;   // the mantissa's digits
    int64_t beforePoint;  // of those, before the point (all without one)
    int64_t firstNonzero; // the first nonzero digit's number; digitCount when zero
    int64_t lastNonzero;  // the last one's; -1 when zero
    int64_t significant;  // lastNonzero - firstNonzero + 1; 0 when zero
    int64_t exponent;     // 0 without one; saturated at ±EXPONENT_LIMIT
    uint64_t leading;     // the first min(significant, 19) significant digits
    bool more;            // more than 19 significant digits
    // A ratio's denominator: its first digit, how many digits it has, and
    // how many of them are zeros at its end. Never zero.
    const char* denominatorFirst;
    int64_t denominatorDigits;
    int64_t denominatorTrailingZeros;
    // A mixed number "W n/d" (read only where asked, and only beside
    // `ratio`, which it comes with): the mantissa and the denominator are
    // its fraction's n and d, and its value is ±(whole + n / d), the sign
    // the whole's. wholeOverflow: W is 2^64 or more, and whole means nothing.
    bool mixed;
    bool wholeOverflow;
    uint64_t whole;
    // Where digitAt stands in a separated mantissa: digit cursorDigit is the
    // byte at cursorByte. Moves by one digit at a time, so a walk over the
    // digits in order costs one step each.
    mutable int64_t cursorDigit;
    mutable const char* cursorByte;

    // Digit k of the mantissa, 0 outside it.
    int digitAt(int64_t k) const {
        if (k < 0 || k >= digitCount) {
            return 0;
        }
        if (separated) {
            return separatedDigitAt(k);
        }
        return mantissaFirst[k < beforePoint ? k : k + 1] - '0';
    }
    // The power of ten of the last significant digit in the mantissa alone.
    int64_t mantissaScale() const { return beforePoint - 1 - lastNonzero; }

private:
    static bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
    int separatedDigitAt(int64_t k) const {
        while (cursorDigit < k) {
            do {
                ++cursorByte;
            } while (!isDigitByte(*cursorByte));
            ++cursorDigit;
        }
        while (cursorDigit > k) {
            do {
                --cursorByte;
            } while (!isDigitByte(*cursorByte));
            --cursorDigit;
        }
        return *cursorByte - '0';
    }
};

// The literal's value (or its mantissa's alone) written as from_chars reads
// it, whatever the syntax it came in: "-d.ddd...e<X>". At most
// CANONICAL_DIGITS significant digits are kept, and when there are more a
// final 1 stands for the rest: the nearest double depends on no digit past
// the 768th but for whether any is nonzero. X is the power of ten of the
// first significant digit, held within +-CANONICAL_EXPONENT_LIMIT, where
// every value is far outside the doubles already (from_chars gives up on
// exponents long before the saturation's). Zero is "0".
inline constexpr int64_t CANONICAL_DIGITS = 780;
inline constexpr int64_t CANONICAL_EXPONENT_LIMIT = 9999;
inline constexpr std::size_t CANONICAL_CAPACITY = CANONICAL_DIGITS + 16;
struct CanonicalText {
    char bytes[CANONICAL_CAPACITY];
    std::size_t length;
};
void writeCanonical(const Literal& literal, bool withExponent, CanonicalText& text);

// Reads the bytes [first, last) against the compiled `pattern`: the bytes of
// WHITE_SPACE at either end are trimmed, the rest must be admitted by the
// automaton, and its parts go into `literal`. False (invalid) when the
// automaton refuses the text, or when an admitted text is not of the literal's
// form (only a pattern other than the built-in one can admit such a text);
// `literal` is then partly filled and means nothing.
// Never reads outside the range; a NUL byte is an ordinary byte.
// `separator` ('.' or ',') is the byte that stands for the pattern's full
// stop: it is stepped as one, and a full stop is then an ordinary byte.
bool readLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                 Literal& literal);

// What the scan of an integer part in groups found wrong (literal_digits.hpp).
enum class GroupFault : uint8_t;

// readLiteral with the group separator `group` ('\0' for none, or a byte;
// '\xA0' for the no-break spaces: literal_digits.hpp's groupAt) allowed
// among the integer part's digits, in groups of three after a first of one
// to three. The automaton steps the digits alone, so it decides the rest as
// it decides the text without its separators. False with `fault` set where
// the groups are wrong (then the automaton's verdict isn't asked), or with
// it none where the automaton refuses. A separated literal (one that held a
// separator) reads its digits by digitAt's separated walk.
bool readGroupedLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                        char group, Literal& literal, GroupFault& fault);

// What a vector clone made of a text: admitted (`literal` filled in as
// readLiteral fills it), refused (readLiteral would refuse it too), or
// declined, for a text it doesn't read (longer than 32 bytes, or an exponent
// of more than 16 digits), which readLiteral reads instead. The short reading
// (below) also gives whole: admitted, with more than 19 significant digits,
// into the whole Literal.
enum class VectorReading : uint8_t { admitted, refused, declined, whole };

// readLiteral of the built-in literal pattern under the default WHITE_SPACE,
// by the SSE4.1 clone or the AVX2 one (with BMI2); each declines every text
// when the processor can't run it. Never faults outside the range: a text
// of 16 bytes or fewer is loaded by the aligned 16-byte blocks that hold its
// first and last bytes, which lie on the text's own pages, and the bytes
// beside it that they bring are dropped before any use; a longer one by loads
// inside it.
VectorReading readLiteralSse41(const char* first, const char* last, char separator,
                               Literal& literal);
VectorReading readLiteralAvx2(const char* first, const char* last, char separator,
                              Literal& literal);

// readLiteral of `pattern`, which must be compiled from the built-in literal
// pattern: the active instruction set's vector clone reads the text when
// WHITE_SPACE is the default and the clone takes it, else readLiteral does.
bool readBuiltInLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                        Literal& literal);

// The active instruction set's vector clone on its own, whatever WHITE_SPACE
// is: the built-in literal pattern under the default trim set, declined
// where readLiteralSse41 or readLiteralAvx2 would decline and on processors
// without them.
VectorReading readStrictShape(const char* first, const char* last, char separator,
                              Literal& literal);

// A literal of the strict syntax's shape with at most 19 significant digits,
// read for the first way of the continued fraction and nothing else: its
// value is ±leading × 10^(scale + exponent), leading 0 for zero (scale 0
// then). The same parts as a Literal's, by another name: leading,
// mantissaScale(), exponent and negative.
struct ShortLiteral {
    uint64_t leading;
    int64_t exponent;
    int64_t scale;
    bool negative;
};

// The vector clone's reading of the strict syntax's shape (as
// readStrictShape, whatever WHITE_SPACE is) into a ShortLiteral: admitted,
// refused where readStrictShape refuses, declined where it declines; a
// literal of more than 19 significant digits is read into `whole` instead, as
// readStrictShape reads it (whole). Every clone declines every text where the
// processor can't run it; readShortShape is the active instruction set's, and
// readShortShapes gives it for each of `count` texts.
VectorReading readShortShape(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole);
void readShortShapes(const std::string_view* texts, std::size_t count, char separator,
                     ShortLiteral* literals, Literal* wholes, VectorReading* readings);
VectorReading readShortSse41(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole);
VectorReading readShortAvx2(const char* first, const char* last, char separator,
                            ShortLiteral& literal, Literal& whole);

// Reads the bytes [first, last) as the python syntax: exactly the ASCII texts
// Python's fractions.Fraction(str) takes, with `separator` ('.' or ',') for
// its point. Gives nullptr with `literal` filled in when the text is
// admitted, else why it isn't, in words (`literal` then means nothing): the
// reading that decides is the one that explains. Never reads outside the
// range; the exponent's digits cost one step each, whatever they amount to.
const char* readPythonLiteral(const char* first, const char* last, char separator,
                              Literal& literal);
// The same with the group separator `group` ('\0' for none) allowed among
// the integer part's digits, as readGroupedLiteral allows it; its faults are
// explained in their own words.
const char* readPythonLiteral(const char* first, const char* last, char separator, char group,
                              Literal& literal);

} // namespace fraclit::detail

#endif
