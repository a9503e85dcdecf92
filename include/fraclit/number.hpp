// SPDX-License-Identifier: MIT
// Decimal number literals to fractions.
//
// A literal is: optional spaces; an optional minus sign; digits with an
// optional fractional part ("12", "1.25") or a fractional part alone (".5");
// an optional exponent of a lower-case e, an optional sign and digits
// ("1e+2", "2.5e-2"); optional spaces. Surrounding whitespace (WHITE_SPACE) is
// trimmed first. Nothing else is a literal: no leading plus, no upper-case E,
// no "1.", no inner spaces, no inf, nan or hexadecimal forms. That is the
// strict syntax, the default everywhere; translate() also reads the python
// syntax (Syntax below), a decimal comma, group separators and mixed
// numbers, when asked (TranslateOptions).
//
// The mantissa is read as the nearest double, approximated by continued
// fractions to a relative tolerance of 1e-10, and the exponent is then applied
// exactly as a power of ten on the numerator or on the denominator. Where that
// pair doesn't fit 64 bits, the whole value is read as the nearest double and
// approximated the same way.
//
// Threads: translateNumber may run from many threads at once, even before
// initNumber: when several make the first translation together, one compiles
// the pattern and the others wait for it. After that a translation takes no
// lock and allocates nothing. initNumber and cleanupNumber must not run
// alongside translations, and neither may a change of WHITE_SPACE.
#ifndef FRACLIT_NUMBER_HPP
#define FRACLIT_NUMBER_HPP

#include <fraclit/export.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit {

// A numerator over a denominator. A denominator of 0 means "no value": every
// failure gives exactly {0, 0}. A valid fraction is not necessarily in lowest
// terms ("2.5e-2" gives {5, 200}).
struct Fraction {
    int64_t numerator;
    uint64_t denominator;
};

// Equal when both members are: {1, 2} and {2, 4} are different pairs.
constexpr bool operator==(const Fraction& left, const Fraction& right) noexcept {
    return left.numerator == right.numerator && left.denominator == right.denominator;
}
constexpr bool operator!=(const Fraction& left, const Fraction& right) noexcept {
    return !(left == right);
}

enum class NumberStatus {
    ok = 0,                 // the fraction holds the literal's value
    invalid = 1,            // the text is not a literal (or is nullptr)
    outOfRange = 2,         // a literal whose value can't be held as int64 over uint64
    outOfMemory = 3,        // the pattern wasn't compiled and couldn't be allocated
    missing = 4,            // the caller's data holds no value here (never a text's)
    noMemory = outOfMemory, // the former name of outOfMemory
};

// The status's word, as every text interface writes it: "ok", "invalid",
// "out-of-range", "out-of-memory", "missing"; "unknown" for a value outside
// the enumeration. Never nullptr.
FRACLIT_EXPORT const char* statusName(NumberStatus status) noexcept;

// How a literal becomes a fraction.
enum class Method : uint8_t {
    continuedFraction, // translateNumber: the mantissa's double, its continued
                       // fraction within 1e-10, the exponent applied exactly
    exact,             // translateExact: the exact value in lowest terms
    bounded,           // approximateNumber: the closest fraction whose
                       // denominator is at most maxDenominator; with
                       // maxNumerator or fit, both parts bounded
    grid,              // the nearest multiple of 1 / denominator, by rounding
};

// Which texts are literals.
enum class Syntax : uint8_t {
    strict, // the literal grammar above (the default everywhere)
    python, // exactly the ASCII texts Python's fractions.Fraction(str) takes:
            // Python's whitespace around, an optional '+' or '-', digits with
            // single '_' between digits, a point with digits on at least one
            // side, an exponent of 'e' or 'E' with an optional sign; or a
            // ratio "n/d" of two such integers, with no blank beside the '/'
            // (as Python 3.11's Fraction reads it)
};

// How Method::grid settles a value between two multiples of 1 / denominator.
enum class Rounding : uint8_t {
    halfEven,   // the nearer; a tie to the even multiple, as Python's round()
    halfUp,     // the nearer; a tie away from zero
    down,       // the one below (floor)
    up,         // the one above (ceiling)
    towardZero, // the one nearer zero
};

// The integer type whose range both parts of a Method::bounded result must
// keep to.
enum class Fit : uint8_t {
    none,
    int32,  // numerator -2^31 ... 2^31 - 1, denominator 1 ... 2^31 - 1 (ffmpeg)
    uint32, // numerator 0 ... 2^32 - 1, denominator 1 ... 2^32 - 1 (EXIF);
            // a negative value is out of range
    int16,  // numerator -2^15 ... 2^15 - 1, denominator 1 ... 2^15 - 1
};

// Everything a translation is asked to do. Value-initialised ({}) it gives
// translateNumber's results.
struct TranslateOptions {
    Method method = Method::continuedFraction;
    // For Method::bounded: at least 1, or 0 (none) beside maxNumerator or fit.
    uint64_t maxDenominator = 0;
    Syntax syntax = Syntax::strict;
    char decimalSeparator = '.'; // '.' or ','; the other is then no separator
    bool reduce = false;         // give the result in lowest terms
    // For Method::bounded: |numerator| <= maxNumerator; 0 for no bound.
    uint64_t maxNumerator = 0;
    uint64_t denominator = 0;               // for Method::grid: at least 1
    Rounding rounding = Rounding::halfEven; // for Method::grid
    // Method::grid's result over denominator itself; with reduce, the lowest
    // terms, out of range only when their numerator doesn't fit.
    bool keepDenominator = false;
    Fit fit = Fit::none; // for Method::bounded: both parts fit this type
    // Options set for another method (unusedOption) make the options invalid:
    // every text invalid. fraclit-translate, the Python module and the SQL
    // functions set it (each refuses such an option first, in its own
    // terms). Off by default, where they are ignored, as they were before
    // the field was added: a caller's options keep their results.
    bool unusedIsInvalid = false;
    // The group separator among the integer part's digits, opt in: '\0'
    // (none, the default), ',', '.', '\'', '_' (not under Syntax::python,
    // whose digit separator it is), ' ', or '\xA0' for the no-break spaces:
    // U+00A0 and U+202F in UTF-8 and the byte 0xA0 of Latin-1 and
    // Windows-1252. Never the decimal separator.
    // Where one stands, the digits before the decimal separator are groups
    // of three after a first of one to three ("1,234,567.5"; a mixed
    // number's whole part and a ratio's numerator likewise); a text without
    // one reads as it would without the option.
    char groupSeparator = '\0';
    // Mixed numbers read back, opt in: "W n/d" and "-W n/d" (the sign is the
    // whole's: -(W + n/d)) with 0 <= n < d, the whole and the fraction apart
    // by mixedSeparator (as formatMixed writes them: <fraclit/mixed.hpp>),
    // and the ratios "n/d" in either syntax, beside the syntax's literals.
    // The separator is one that mixedSeparatorReadable takes, whose first
    // byte is no decimal separator, no group separator's, and no 'e', 'E' or
    // '_'; a space as the group separator can't go with mixed numbers.
    bool mixed = false;
    std::string_view mixedSeparator = " ";
};

// A translation's fraction ({0, 0} unless ok) and status together.
struct Translation {
    Fraction fraction;
    NumberStatus status;
};

// Which texts stand for no value: the one rule every surface's missing status
// follows. A text that is empty or holds only blanks is missing, unless
// blankIsInvalid asks that it be refused as a literal would be; so is a text
// whose trimmed bytes equal one of `tokens` ("NA", "N/A", "-"), byte for byte.
// Blanks are the strict syntax's trim set (WHITE_SPACE) or, under
// Syntax::python, the ASCII bytes Python's str.isspace() accepts (' ', '\t'
// to '\r' and '\x1c' to '\x1f'); U+00A0 and other non-ASCII spaces are none.
struct MissingValues {
    bool blankIsInvalid = false;
    const std::string_view* tokens = nullptr; // tokenCount texts; none by default
    std::size_t tokenCount = 0;
};

// Whether `text` is a missing value by `missing`'s rule under `syntax`.
// Never: allocates, locks, or reads beyond the views.
[[nodiscard]] FRACLIT_EXPORT bool isMissingText(std::string_view text, Syntax syntax,
                                                const MissingValues& missing = {}) noexcept;

// Compiles the literal pattern. Call once before translating; calling it again
// while the pattern is compiled does nothing.
// Failure: a pattern that can't be compiled (the heap refused it) writes
//   "Error compiling regex: <the engine's message>" to standard error and
//   ends the process with exit status 1.
FRACLIT_EXPORT void initNumber() noexcept;

// Frees the compiled pattern. Does nothing when it isn't compiled. A later
// translateNumber compiles it again.
FRACLIT_EXPORT void cleanupNumber() noexcept;

// Translates the text of a decimal literal into a fraction.
//
// Success: status ok and, in this order of preference,
//   1. the mantissa's convergent scaled exactly by 10^exponent, not reduced
//      ("2.5e-2" gives {5, 200});
//   2. that pair in lowest terms, when only it fits ("0.75e19" gives
//      {7500000000000000000, 1});
//   3. the convergent of the whole value read as the nearest double, when
//      neither fits ("9.99999999e12" gives {9999999990000, 1}, "6e-20" gives
//      {1, 16666666666666665984}).
//   The denominator is never 0.
// Failure (the result is always {0, 0}):
//   invalid:    `literal` is nullptr or doesn't match the literal syntax;
//   outOfRange: none of the three ways fits (the first that fits wins, so
//               "92233720368547.75807e5" gives {9223372036854700000, 1} by
//               the first). That is a value whose double is outside
//               -2^63 ... 2^63 - 1 ("1.2e20", "9223372036854775807", which
//               rounds to 2^63; "-9223372036854775809" rounds to -2^63 and
//               fits), or one nonzero and too small for any 64-bit
//               denominator ("5e-20", "1e-4294967296");
//   outOfMemory: the pattern wasn't compiled yet and compiling it ran out
//                of memory; a later call tries again.
// Never: modifies or reads beyond `literal`, allocates once the pattern is
//   compiled, wraps or saturates a value, depends on the current locale (only
//   the ASCII digits are digits, and the full stop is the separator), or does
//   work that grows other than linearly with the text's length.
// If the pattern isn't compiled yet, this compiles it first.
[[nodiscard]] FRACLIT_EXPORT Fraction translateNumber(const char* literal,
                                                      NumberStatus& status) noexcept;

// As above, for callers that only look at the denominator.
[[nodiscard]] FRACLIT_EXPORT Fraction translateNumber(const char* literal) noexcept;

// As above, over exactly the bytes of `literal`, which need no terminator: a
// NUL byte among them is invalid, and nothing past the view is read.
[[nodiscard]] FRACLIT_EXPORT Fraction translateNumber(std::string_view literal,
                                                      NumberStatus& status) noexcept;

// translateNumber of each of `count` texts: results[i] and statuses[i] are
// what translateNumber(literals[i], status) gives. Returns how many are ok.
// Same threads, allocation and locking as translateNumber; the arrays must
// each hold `count` elements (none is read or written when it is 0). Where
// the processor has AVX2, the continued fractions run four at a time in
// vector lanes, each lane doing exactly the scalar operations, so the results
// are the same on every machine.
FRACLIT_EXPORT std::size_t translateNumbers(const std::string_view* literals, std::size_t count,
                                            Fraction* results, NumberStatus* statuses) noexcept;

// Translates a literal (the same syntax and trimming as translateNumber) into
// its exact decimal value, every digit counted, in lowest terms.
//
// Success: status ok, the sign on the numerator, a denominator of at least 1,
//   zero as {0, 1}: "0.333333333" gives {333333333, 1000000000},
//   "0.10000000000000000000000" gives {1, 10}, "-2.5e-2" gives {-1, 40}.
// Failure (the result is always {0, 0}):
//   invalid:    as translateNumber;
//   outOfRange: the lowest terms need a numerator outside int64 or a
//               denominator beyond uint64 ("0.30000000000000000001",
//               "1e19", "1e-20");
//   outOfMemory: as translateNumber.
// Never: allocates once the pattern is compiled, locks, rounds, or does work
//   that grows other than linearly with the text's length. Safe from many
//   threads as translateNumber is.
[[nodiscard]] FRACLIT_EXPORT Fraction translateExact(const char* literal,
                                                     NumberStatus& status) noexcept;
// As above, over exactly the bytes of `literal` (see translateNumber).
[[nodiscard]] FRACLIT_EXPORT Fraction translateExact(std::string_view literal,
                                                     NumberStatus& status) noexcept;

// The fraction closest to the literal's exact value among those with a
// denominator from 1 to `maxDenominator`, in lowest terms with the sign on the
// numerator: exactly what Python's
// Fraction(literal).limit_denominator(maxDenominator) gives, ties included (the
// convergent is taken over the semiconvergent, so with a bound of 1 "0.5"
// gives {0, 1} and "-0.5" gives {-1, 1}). "3.14159265358979" with 1000 gives
// {355, 113}. Every digit of the literal counts.
// Failure (the result is always {0, 0}):
//   invalid:    as translateNumber, or a `maxDenominator` of 0;
//   outOfRange: the closest fraction's numerator doesn't fit int64;
//   outOfMemory: as translateNumber.
// Never: allocates once the pattern is compiled, locks, or does work that
//   grows other than linearly with the text's length; a huge exponent costs
//   nothing ("1e-999999999" gives {0, 1} at once).
[[nodiscard]] FRACLIT_EXPORT Fraction approximateNumber(const char* literal,
                                                        uint64_t maxDenominator,
                                                        NumberStatus& status) noexcept;
// As above, over exactly the bytes of `literal` (see translateNumber).
[[nodiscard]] FRACLIT_EXPORT Fraction approximateNumber(std::string_view literal,
                                                        uint64_t maxDenominator,
                                                        NumberStatus& status) noexcept;

// The translation `options` ask for of the text of a literal.
//
// Method::continuedFraction, exact and bounded give what translateNumber,
// translateExact and approximateNumber give, for any syntax and separator.
//
// Method::bounded with maxNumerator or fit (maxDenominator may then be 0,
// no bound): the closest fraction n / d to the exact value with |n| <=
// maxNumerator and 1 <= d <= maxDenominator, each bound tightened to fit's
// type, in lowest terms ("3.14159265358979" with maxNumerator 1000 gives
// {355, 113}; with Fit::int32 {1434877259, 456735617}). Ties: where the value
// stands exactly midway between the two closest, the one that is a convergent
// of its continued fraction wins (the later one when both are), as
// limit_denominator breaks them: with both bounds 1, "0.5" gives {0, 1} and
// "-0.5" gives {-1, 1}. Out of range when the value's magnitude passes the
// numerator bound (it is never clamped to ±maxNumerator / 1), and under
// Fit::uint32 when it is negative.
//
// Method::grid: the multiple of 1 / denominator nearest the exact value, by
// `rounding` (half-even by default), in lowest terms, or over denominator
// itself with keepDenominator ("5.19" with 16 gives {83, 16}, "0.75" {3, 4}
// or, kept, {12, 16}; zero kept is {0, 16}). Out of range only when the
// numerator doesn't fit int64; the cost doesn't grow with denominator or the
// exponent ("1e-999999999" rounded up gives {1, 16} at once). A ratio
// "n/d" (Syntax::python, or either syntax with `mixed`, where a mixed number
// "W n/d" is the ratio (W d + n)/d) gives: exactly its value in lowest terms
// (exact); Python's Fraction(n, d).limit_denominator(maxDenominator)
// (bounded); n over d as written when both fit, else in lowest terms when
// those fit (continuedFraction). A zero denominator is invalid. Parts of any
// length are read exactly: a part of more than 384 bits once the trailing
// zeros both parts have are taken out (about 115 digits; 319 bits for
// Method::grid, 65 fewer for a mixed number's) takes working space from the
// heap, about as many bytes as its digits, given back before the call
// returns, at a cost that grows with the digits; a refused allocation is
// outOfMemory, never a value. Such a ratio (or mixed number) is the one
// exception to "no allocation" below. With `reduce` the result is in lowest
// terms (reduceFraction).
// Failure (the fraction is always {0, 0}):
//   invalid:     the text isn't a literal of the syntax; an unknown method
//                or syntax, an unknown rounding for Method::grid or fit for
//                Method::bounded (the methods that read them; the others
//                ignore both); a separator other than '.' or ',';
//                a group separator that is none of groupSeparator's, the
//                decimal one, or '_' under Syntax::python; mixed with a
//                separator it can't read back, or with a space between
//                groups;
//                Method::bounded with no bound at all (maxDenominator,
//                maxNumerator and fit all unset); Method::grid with a
//                denominator of 0;
//   outOfRange:  as the method says;
//   outOfMemory: as translateNumber, and a long ratio's working space
//                refused (above).
// Never: as translateNumber: no lock, no allocation once the pattern is
//   compiled (but for a long ratio's working space), and an exponent costs the same whatever its
//   size
//   ("1E99999999999" is out of range at once).
[[nodiscard]] FRACLIT_EXPORT Translation translate(std::string_view text,
                                                   const TranslateOptions& options) noexcept;

// translate of each of `count` texts: results[i] and statuses[i] are what
// translate(texts[i], options) gives. Returns how many are ok. The arrays
// must each hold `count` elements; none is touched when it is 0. Safe from
// many threads, as translate is.
FRACLIT_EXPORT std::size_t translate(const std::string_view* texts, std::size_t count,
                                     const TranslateOptions& options, Fraction* results,
                                     NumberStatus* statuses) noexcept;

// As above, with the missing rule applied: a text that isMissingText(text,
// options.syntax, missing) calls missing gets {0, 0} and NumberStatus::missing
// instead of its translation (a token that is also a literal, "-999", is
// missing too), and is not counted. Options that aren't valid make every
// text invalid, as above. The C batch and column calls go through this one;
// the form above, without `missing`, reads every text as a literal.
FRACLIT_EXPORT std::size_t translate(const std::string_view* texts, std::size_t count,
                                     const TranslateOptions& options, const MissingValues& missing,
                                     Fraction* results, NumberStatus* statuses) noexcept;

// One-argument forms for callers that only look at the denominator (0 for
// every failure).
[[nodiscard]] FRACLIT_EXPORT Fraction translateNumber(std::string_view literal) noexcept;
[[nodiscard]] FRACLIT_EXPORT Fraction translateExact(const char* literal) noexcept;
[[nodiscard]] FRACLIT_EXPORT Fraction translateExact(std::string_view literal) noexcept;
[[nodiscard]] FRACLIT_EXPORT Fraction approximateNumber(const char* literal,
                                                        uint64_t maxDenominator) noexcept;
[[nodiscard]] FRACLIT_EXPORT Fraction approximateNumber(std::string_view literal,
                                                        uint64_t maxDenominator) noexcept;

// Why translate(text, options) refuses `text`, in words, from the same
// reading that refuses it: reasonWords(reasonCode(text, options)) where that
// is a refusal; nullptr when it isn't (also for an out-of-range literal,
// which is a literal), and for invalid options "the options are not valid"
// (or, with unusedIsInvalid, "an option is set that the chosen method
// doesn't read"). The words are the one table's, which name no program's
// option: the strict syntax's, the python syntax's own (a '_' not between
// digits, a zero denominator, a second '/') and, where the separator is a
// full stop and a comma is seen, that the decimal comma is to be chosen;
// with a group separator or mixed numbers, their reasons (groupMisplaced ...
// mixedFractionNotBelowOne).
[[nodiscard]] FRACLIT_EXPORT const char* refusalReason(std::string_view text,
                                                       const TranslateOptions& options) noexcept;

// Why `text` is not a literal, in words, for a diagnostic that quotes it:
// "the exponent marker is a lower-case 'e'" for "1.2E3", "',' is not allowed
// (write digits without grouping; ',' is the decimal separator only where
// the decimal comma is chosen)" for "1,299.00", and likewise for a NUL
// byte, an empty text or one of spaces only, a byte that isn't ASCII, inf or
// nan, hexadecimal, a leading '+', inner spaces, a full stop without digits
// after it, an exponent without digits and trailing characters: the first
// fault found. nullptr when none is found, as for every literal. The text is
// trimmed by the same whitespace as a translation's.
// Never: decides what is a literal (only the translations do; this explains
//   their refusal after the fact), allocates or reads beyond the view.
[[nodiscard]] FRACLIT_EXPORT const char* refusalReason(std::string_view text) noexcept;

// The names every text interface gives the enumerations, one table each:
// methods "continued-fraction", "exact", "bounded", "grid"; syntaxes
// "strict", "python"; roundings "half-even", "half-up", "down", "up",
// "toward-zero"; fits "none", "int32", "uint32", "int16"; statuses as
// statusName. Each gives nullptr for a value outside its enumeration, so
// that a caller lists the names by counting up from 0 until nullptr.
[[nodiscard]] FRACLIT_EXPORT const char* methodName(Method method) noexcept;
[[nodiscard]] FRACLIT_EXPORT const char* syntaxName(Syntax syntax) noexcept;
[[nodiscard]] FRACLIT_EXPORT const char* roundingName(Rounding rounding) noexcept;
[[nodiscard]] FRACLIT_EXPORT const char* fitName(Fit fit) noexcept;

// The value of a name above, byte for byte (no case folding, no aliases:
// each interface keeps its own former names); false, leaving `value` alone,
// for any other text.
[[nodiscard]] FRACLIT_EXPORT bool methodByName(std::string_view name, Method& value) noexcept;
[[nodiscard]] FRACLIT_EXPORT bool syntaxByName(std::string_view name, Syntax& value) noexcept;
[[nodiscard]] FRACLIT_EXPORT bool roundingByName(std::string_view name, Rounding& value) noexcept;
[[nodiscard]] FRACLIT_EXPORT bool fitByName(std::string_view name, Fit& value) noexcept;
[[nodiscard]] FRACLIT_EXPORT bool statusByName(std::string_view name, NumberStatus& value) noexcept;

// The options' fields that only some methods read, named for unusedOption.
enum class OptionField : uint8_t {
    none,           // every field set applies to the method
    maxDenominator, // read by Method::bounded only
    maxNumerator,   // Method::bounded
    fit,            // Method::bounded
    denominator,    // Method::grid
    rounding,       // Method::grid
    keepDenominator // Method::grid
};

// The first field, in the order above, set away from its default though the
// options' method doesn't read it (maxDenominator under Method::exact, say);
// none when there is no such field. With unusedIsInvalid such options are
// not valid: translate gives every text invalid, and reasonCode gives
// Reason::optionNotForMethod.
[[nodiscard]] FRACLIT_EXPORT OptionField unusedOption(const TranslateOptions& options) noexcept;

// Why a text gives no value, named: a refusal (the text isn't a literal, or
// the options aren't valid), or why a literal is out of range under its
// method. The values are fixed and never change; reasonWords gives each
// one's words, which name no program's option, so that each interface adds
// its own hint around them (the command its flags, Python its keywords, SQL
// its options): commaNotDecimal is where a hint to choose the decimal comma
// goes, doubleOutsideRange and doubleTooSmall where the value's double goes
// (describeReason writes both).
enum class Reason : uint8_t {
    none = 0,
    nulByte = 1,
    emptyText = 2,
    onlySpaces = 3,
    notAscii = 4,
    notAsciiPython = 5,
    infinityOrNan = 6,
    hexadecimal = 7,
    commaNotDecimal = 8,
    secondDecimalComma = 9,
    fullStopUnderComma = 10,
    secondFullStop = 11,
    ratioOnlyInPython = 12,
    upperCaseExponent = 13,
    leadingPlus = 14,
    plusOutsideExponent = 15,
    innerSpaces = 16,
    commaWithoutDigits = 17,
    fullStopWithoutDigits = 18,
    noDigits = 19,
    minusWithoutDigit = 20,
    badStart = 21,
    commaWithoutFraction = 22,
    fullStopWithoutFraction = 23,
    exponentWithoutDigits = 24,
    trailingCharacters = 25,
    signWithoutDigit = 26,
    fullStopAlone = 27,
    commaAlone = 28,
    misplacedUnderscore = 29,
    secondSign = 30,
    badStartPython = 31,
    signWithoutDigitOrSeparator = 32,
    ratioShape = 33,
    denominatorWithoutDigits = 34,
    zeroDenominator = 35,
    notALiteral = 36,
    invalidOptions = 37,
    nullText = 38,
    valueDoesNotFit = 39,
    doubleOutsideRange = 40,
    doubleTooSmall = 41,
    lowestTermsDoNotFit = 42,
    closestNumeratorDoesNotFit = 43,
    beyondNumeratorBound = 44,
    negativeOrBeyondBound = 45,
    multipleNumeratorDoesNotFit = 46,
    outOfMemory = 47,
    optionNotForMethod = 48,
    groupMisplaced = 49,
    groupDoubled = 50,
    groupAfterDecimal = 51,
    underscoreAmongGroups = 52,
    mixedSignOnFraction = 53,
    mixedNeedsFraction = 54,
    mixedFractionNotBelowOne = 55,
};

// The reason translate(text, options) gives no value: none when it gives one
// (ok), invalidOptions for options that aren't valid, a refusal's reason for
// an invalid text (from the same reading that refuses it), the method's
// out-of-range reason for a literal out of range (the default method:
// doubleOutsideRange or doubleTooSmall for a decimal, valueDoesNotFit for a
// ratio), outOfMemory for an outOfMemory status.
// Never: allocates (but as translate does) or reads beyond the view.
[[nodiscard]] FRACLIT_EXPORT Reason reasonCode(std::string_view text,
                                               const TranslateOptions& options) noexcept;

// The reason's words, static ("the exponent marker is a lower-case 'e'");
// nullptr for none and for a value outside the enumeration.
[[nodiscard]] FRACLIT_EXPORT const char* reasonWords(Reason reason) noexcept;

// The reason's words for this text, as snprintf writes (at most `size` bytes,
// the last a NUL when `size` isn't 0; returns the whole length without the
// NUL, 0 for none): reasonWords(reasonCode(text, options)), where the default
// method's out-of-range reason also names the value's double and, when the
// exact method gives the value, that fraction: "the value doesn't fit a
// 64-bit fraction: its double, 9223372036854775808, is outside -2^63 ...
// 2^63 - 1 (the exact method gives 9223372036854775807/1)".
// Never: depends on the locale. `buffer` may be nullptr when `size` is 0.
FRACLIT_EXPORT std::size_t describeReason(std::string_view text, const TranslateOptions& options,
                                          char* buffer, std::size_t size) noexcept;

// Approximates `input` by the first continued-fraction convergent within a
// relative tolerance of 1e-10, each step in IEEE-754 double arithmetic.
//
// Success: stores a numerator carrying the sign and a denominator of at least
//   1 ("1.2" gives 6 and 5, -0.5 gives -1 and 2, 0 and -0 give 0 and 1). From a
//   magnitude of 1e10 up the whole part over 1 is already within tolerance.
// Failure: stores 0 and 0 when the convergent doesn't fit: a value outside
//   -2^63 ... 2^63 - 1, an infinite or not-a-number input, or a nonzero magnitude so
//   small that its denominator reaches 2^64.
// Never: reads or writes anything but its two outputs. Both pointers must be
//   valid.
FRACLIT_EXPORT void doubleToFraction(double input, int64_t* numerator,
                                     uint64_t* denominator) noexcept;

// The greatest common divisor by Euclid's algorithm with the truncating
// remainder (which takes the sign of the dividend).
//
// The sign of the result is not normalised: it follows from the remainders, so
// gcd(4, -6) is -2 while gcd(-4, 6) is 2. gcd(x, 0) and gcd(0, x) are x, and
// gcd(0, 0) is 0.
// Never: traps. A remainder by -1 is taken as 0, so even gcd(INT64_MIN, -1),
//   which is -1, is computed without dividing INT64_MIN by -1.
FRACLIT_EXPORT int64_t gcd(int64_t left, int64_t right) noexcept;

// A translated fraction in lowest terms: numerator and denominator divided by
// their greatest common divisor, with the sign on the numerator (where the
// unsigned denominator leaves it). Zero gives {0, 1}; a pair with a
// denominator of 0 (no value, as {0, 0}) is given back as it is.
// Never: traps or overflows, for any pair: INT64_MIN over 1 stays as it is,
//   INT64_MIN over 2^63 gives {-1, 1}. Use this rather than simplifyFraction,
//   whose signed denominator can't hold every uint64 one.
[[nodiscard]] FRACLIT_EXPORT Fraction reduceFraction(Fraction fraction) noexcept;

// Reduces the pair *numerator / *denominator by gcd(*numerator, *denominator):
// the numerator is divided first, then the denominator is read again through
// its pointer and divided (so two pointers to one value divide it twice).
//
// Because the divisor's sign isn't normalised, the sign can move between the
// two: -9/6 becomes 3/-2, 4/-6 becomes -2/3, 7/0 becomes 1/0.
// Leaves the pair as it was when the divisor is 0 (0/0) or when a quotient
//   would overflow (INT64_MIN over -3, whose divisor is -1).
// Never: traps. Both pointers must be valid.
FRACLIT_EXPORT void simplifyFraction(int64_t* numerator, int64_t* denominator) noexcept;

} // namespace fraclit

#endif
