/* SPDX-License-Identifier: MIT */
/* fraclit's C interface: decimal number literals to fractions, over texts
 * given as a pointer and a length, one at a time or many in one buffer; the
 * integer-keyed hash table; the version. Valid C99 and C++, with only C types,
 * so any language that reaches C (ctypes, cffi, cgo, Rust) can use it.
 *
 * The functions are the C faces of the C++ ones in <fraclit/number.hpp> and
 * <fraclit/hashmap.hpp>, which give the literal syntax and the full contracts;
 * each is summarised here. No function fails by anything but its result: none
 * throws, none ends the process, none writes to standard error.
 *
 * Texts: a text is exactly `length` bytes from `text` and needs no NUL at its
 * end; nothing past it is read. A NUL byte inside makes it invalid, as does a
 * NULL `text`.
 *
 * Threads: every translation may run from many threads at once. The first one
 * compiles the literal pattern (the others wait for it); after that a
 * translation takes no lock and allocates nothing, but for a ratio (of the
 * python syntax, or beside mixed numbers) or a mixed number whose parts pass
 * 384 bits: its working space comes from the heap and goes back before the
 * call returns (refused: FRACLIT_OUT_OF_MEMORY for that text, never a
 * value). A table is used from one thread at a time. */
#ifndef FRACLIT_FRACLIT_H
#define FRACLIT_FRACLIT_H

#include <fraclit/export.h>
#include <fraclit/version.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A numerator over a denominator. A denominator of 0 means "no value": every
 * failure gives exactly {0, 0}. A valid fraction is not necessarily in lowest
 * terms ("2.5e-2" gives {5, 200} from fraclit_translate). The same layout as
 * fraclit::Fraction. */
typedef struct fraclit_fraction {
    int64_t numerator;
    uint64_t denominator;
} fraclit_fraction;

/* Statuses, methods and syntaxes cross this interface as fixed-width
 * integers, never as enumeration types, so that any value a caller passes is
 * well defined: an unknown one is refused as FRACLIT_INVALID. The names
 * fraclit_status and fraclit_mode are those integer types. */
typedef int32_t fraclit_status;
typedef int32_t fraclit_mode;

/* What a translation gave; the values are fixed and never change. */
enum {
    FRACLIT_OK = 0,                           /* the fraction holds the literal's value */
    FRACLIT_INVALID = 1,                      /* the text is not a literal (or is NULL) */
    FRACLIT_OUT_OF_RANGE = 2,                 /* a literal whose value doesn't fit the fraction */
    FRACLIT_OUT_OF_MEMORY = 3,                /* the pattern wasn't compiled and couldn't be */
    FRACLIT_MISSING = 4,                      /* the caller's data holds no value (see
                                                 fraclit_translate_column) */
    FRACLIT_NO_MEMORY = FRACLIT_OUT_OF_MEMORY /* the former name */
};

/* How a literal becomes a fraction; the values are fixed. */
enum {
    FRACLIT_METHOD_CONTINUED_FRACTION = 0, /* fraclit_translate */
    FRACLIT_METHOD_EXACT = 1,              /* fraclit_translate_exact */
    FRACLIT_METHOD_BOUNDED = 2,            /* fraclit_approximate */
    FRACLIT_METHOD_GRID = 3,               /* the nearest multiple of 1 / denominator */
    /* The former names, as fraclit_translate_batch's `mode` took them. */
    FRACLIT_MODE_DEFAULT = FRACLIT_METHOD_CONTINUED_FRACTION,
    FRACLIT_MODE_EXACT = FRACLIT_METHOD_EXACT,
    FRACLIT_MODE_BOUNDED = FRACLIT_METHOD_BOUNDED
};

/* Which texts are literals; the values are fixed. */
enum {
    FRACLIT_SYNTAX_STRICT = 0, /* the literal grammar of <fraclit/number.hpp> */
    FRACLIT_SYNTAX_PYTHON = 1  /* what Python's fractions.Fraction(str) takes */
};

/* How FRACLIT_METHOD_GRID settles a value between two multiples of
 * 1 / denominator; the values are fixed. */
enum {
    FRACLIT_ROUNDING_HALF_EVEN = 0,  /* the nearer; a tie to the even one */
    FRACLIT_ROUNDING_HALF_UP = 1,    /* the nearer; a tie away from zero */
    FRACLIT_ROUNDING_DOWN = 2,       /* the one below (floor) */
    FRACLIT_ROUNDING_UP = 3,         /* the one above (ceiling) */
    FRACLIT_ROUNDING_TOWARD_ZERO = 4 /* the one nearer zero */
};

/* The integer type both parts of a FRACLIT_METHOD_BOUNDED result keep to;
 * the values are fixed. */
enum {
    FRACLIT_FIT_NONE = 0,
    FRACLIT_FIT_INT32 = 1,  /* -2^31 ... 2^31 - 1 over 1 ... 2^31 - 1 */
    FRACLIT_FIT_UINT32 = 2, /* 0 ... 2^32 - 1 over 1 ... 2^32 - 1; no negative value */
    FRACLIT_FIT_INT16 = 3   /* -2^15 ... 2^15 - 1 over 1 ... 2^15 - 1 */
};

/* What the batch and column calls take for a text that stands for no value
 * (fraclit_options.missing); the values are fixed. */
enum {
    FRACLIT_BLANK_MISSING = 0, /* an empty or blank text is FRACLIT_MISSING */
    FRACLIT_BLANK_INVALID = 1  /* it is refused as a literal would be: FRACLIT_INVALID */
};

/* A text given as a pointer and a length, as the missing tokens are. */
typedef struct fraclit_text {
    const char* data;
    size_t length;
} fraclit_text;

/* Everything a translation is asked to do. Set it up with
 * FRACLIT_OPTIONS_INIT or fraclit_options_init, which give the defaults
 * (fraclit_translate's results) and set `size`, then change the fields
 * wanted. Later versions add fields only at the end, past this version's
 * sizeof (never in its tail padding): the library reads no field past `size`
 * bytes and takes the default for each, so a caller built against an older
 * header keeps working. */
typedef struct fraclit_options {
    uint32_t size;             /* sizeof(fraclit_options) of the caller's header */
    int32_t method;            /* a FRACLIT_METHOD_* value */
    uint64_t max_denominator;  /* for FRACLIT_METHOD_BOUNDED: at least 1 (0 beside
                                  max_numerator or fit: no bound) */
    int32_t syntax;            /* a FRACLIT_SYNTAX_* value */
    int32_t decimal_separator; /* '.' or ','; the other is then no separator */
    int32_t reduce;            /* nonzero: the result in lowest terms */
    uint64_t max_numerator;    /* for FRACLIT_METHOD_BOUNDED: |numerator| at most
                                  this; 0: no bound */
    uint64_t denominator;      /* for FRACLIT_METHOD_GRID: at least 1 */
    int32_t rounding;          /* a FRACLIT_ROUNDING_* value, for FRACLIT_METHOD_GRID */
    int32_t keep_denominator;  /* nonzero: the grid's result over `denominator`
                                  (with `reduce`: the lowest terms) */
    int32_t fit;               /* a FRACLIT_FIT_* value, for FRACLIT_METHOD_BOUNDED */
    /* Version 0.2 ended here (64 bytes where uint64_t is aligned to 8); the
     * next field starts at 64, past its tail padding. Read by the batch and
     * column calls only (fraclit_translate_column says how): */
    uint64_t missing_token_count;       /* how many texts missing_tokens holds */
    const fraclit_text* missing_tokens; /* texts that stand for no value ("NA"), each
                                           matched against the trimmed text, byte
                                           for byte; NULL when the count is 0 */
    int32_t missing;                    /* FRACLIT_BLANK_MISSING or FRACLIT_BLANK_INVALID */
    int32_t unused_invalid;             /* nonzero: a field the method doesn't read, set
                                           (fraclit_unused_option), makes every text
                                           FRACLIT_INVALID */
    /* Read by every call (from offset 88 where uint64_t is aligned to 8): */
    uint64_t mixed_separator_length; /* the bytes of mixed_separator */
    const char* mixed_separator;     /* between a mixed number's whole and its
                                        fraction; NULL: a space */
    int32_t group_separator;         /* 0 (none), ',', '.', '\'', '_' (not under
                                        FRACLIT_SYNTAX_PYTHON), ' ', or 0xA0 (or
                                        0x202F) for the no-break spaces: U+00A0 and
                                        U+202F in UTF-8, the byte 0xA0 */
    int32_t mixed;                   /* nonzero: mixed numbers "W n/d" read back,
                                        and ratios "n/d" */
} fraclit_options;

#define FRACLIT_OPTIONS_INIT                                                                       \
    {                                                                                              \
        (uint32_t)sizeof(fraclit_options), FRACLIT_METHOD_CONTINUED_FRACTION, 0,                   \
            FRACLIT_SYNTAX_STRICT, '.', 0, 0, 0, FRACLIT_ROUNDING_HALF_EVEN, 0, FRACLIT_FIT_NONE,  \
            0, NULL, FRACLIT_BLANK_MISSING, 0, 0, NULL, 0, 0                                       \
    }

/* Sets the first `size` bytes of `*options` to FRACLIT_OPTIONS_INIT's, and
 * `size` to how many it wrote: the caller's sizeof(fraclit_options), or this
 * library's when the caller's header is newer (its later fields are then
 * left as they were, and never read). Writes nothing at or past
 * `(char*)options + size`, so a record of an older header is set up whole
 * and nothing beyond it is touched. Does nothing for NULL or for a `size`
 * too small to hold the `size` field. Call it through the macro below. */
FRACLIT_EXPORT void fraclit_options_init_sized(fraclit_options* options,
                                               size_t size) FRACLIT_NOEXCEPT;

/* Sets `*options` to the defaults, writing exactly sizeof *options bytes:
 * fraclit_options_init_sized(options, sizeof *options). */
#define fraclit_options_init(options) fraclit_options_init_sized((options), sizeof *(options))

/* The function of that name, for binaries built against version 0.2, whose
 * record ended at `fit` (64 bytes where uint64_t is aligned to 8): writes
 * that record, those bytes and no more, with `size` its sizeof. Does nothing
 * for NULL. New code uses the macro above. */
FRACLIT_EXPORT void(fraclit_options_init)(fraclit_options* options) FRACLIT_NOEXCEPT;

/* Translates a literal as fraclit::translateNumber does: the mantissa read as
 * the nearest double, its continued-fraction convergent within a relative
 * 1e-10, the exponent applied exactly where that fits.
 *
 * Success: FRACLIT_OK, *result the fraction, not reduced ("-1.25e1" gives
 *   {-50, 4}, "9.99999999e12" gives {9999999990000, 1}); the denominator is
 *   never 0.
 * Failure (*result is always {0, 0}):
 *   FRACLIT_INVALID:      `text` is NULL, or its `length` bytes are not a
 *                         literal (a NUL among them, "1E5", "+1", "");
 *   FRACLIT_OUT_OF_RANGE: no way of translateNumber's fits (the first that
 *                         fits wins): the value's double is outside
 *                         -2^63 ... 2^63 - 1 ("1.2e20"), or it is nonzero and
 *                         too small for a 64-bit denominator ("5e-20");
 *   FRACLIT_OUT_OF_MEMORY: the pattern wasn't compiled yet and compiling it ran
 *                         out of memory; a later call tries again.
 * Never: reads past text[length - 1], allocates once the pattern is compiled,
 *   or depends on the locale. A NULL `result` is allowed: only the status is
 *   given. */
FRACLIT_EXPORT int32_t fraclit_translate(const char* text, size_t length,
                                         fraclit_fraction* result) FRACLIT_NOEXCEPT;

/* Translates a literal into its exact decimal value in lowest terms, the sign
 * on the numerator, as fraclit::translateExact does ("0.333333333" gives
 * {333333333, 1000000000}, "-2.5e-2" gives {-1, 40}, zero {0, 1}).
 * Failure (*result is always {0, 0}): FRACLIT_INVALID as fraclit_translate;
 *   FRACLIT_OUT_OF_RANGE when the lowest terms don't fit int64 over uint64
 *   ("0.30000000000000000001", "1e19", "1e-20"); FRACLIT_OUT_OF_MEMORY as
 *   fraclit_translate.
 * Never: as fraclit_translate; it never rounds. */
FRACLIT_EXPORT int32_t fraclit_translate_exact(const char* text, size_t length,
                                               fraclit_fraction* result) FRACLIT_NOEXCEPT;

/* The fraction closest to the literal's exact value with a denominator from 1
 * to `max_denominator`, in lowest terms: what Python's
 * Fraction(text).limit_denominator(max_denominator) gives, ties included
 * ("3.14159265358979" with 1000 gives {355, 113}), as fraclit::approximateNumber
 * does.
 * Failure (*result is always {0, 0}): FRACLIT_INVALID as fraclit_translate, or
 *   a `max_denominator` of 0; FRACLIT_OUT_OF_RANGE when the numerator doesn't
 *   fit int64; FRACLIT_OUT_OF_MEMORY as fraclit_translate.
 * Never: as fraclit_translate; a huge exponent costs nothing. */
FRACLIT_EXPORT int32_t fraclit_approximate(const char* text, size_t length,
                                           uint64_t max_denominator,
                                           fraclit_fraction* result) FRACLIT_NOEXCEPT;

/* Translates a literal as `options` ask (NULL: the defaults), as
 * fraclit::translate does: every method, syntax and separator; the result
 * as the function of that method gives it.
 * FRACLIT_METHOD_BOUNDED with max_numerator or fit bounds both parts, and
 * FRACLIT_METHOD_GRID rounds onto multiples of 1 / denominator, as the C++
 * translate documents ("5.19" with denominator 16 gives {83, 16}).
 * Failure (*result is always {0, 0}): as that function, and FRACLIT_INVALID
 *   for an unknown method or syntax, an unknown rounding under
 *   FRACLIT_METHOD_GRID or fit under FRACLIT_METHOD_BOUNDED (the methods that
 *   read them), a separator other than '.' or ',', a group separator that
 *   is none of group_separator's values or is the decimal one (or '_' under
 *   FRACLIT_SYNTAX_PYTHON), `mixed` with a separator that can't be read back
 *   or with ' ' as the group separator, FRACLIT_METHOD_BOUNDED
 *   with no bound (max_denominator, max_numerator and fit all 0), or
 *   FRACLIT_METHOD_GRID with a denominator of 0.
 * Never: as fraclit_translate. A NULL `result` is allowed. */
FRACLIT_EXPORT int32_t fraclit_translate_with(const char* text, size_t length,
                                              const fraclit_options* options,
                                              fraclit_fraction* result) FRACLIT_NOEXCEPT;

/* Translates `count` texts held the way Apache Arrow holds a string array:
 * text i is the bytes data[offsets[i]] up to, not including,
 * data[offsets[i + 1]]. results[i] and statuses[i] (a FRACLIT_* status) are
 * what fraclit_translate_with gives for text i under `options` (NULL: the
 * defaults), but for a text that stands for no value, which gets
 * FRACLIT_MISSING and {0, 0}: one that is empty or holds only blanks (the
 * syntax's trim set: the strict syntax's WHITE_SPACE, or the ASCII bytes
 * Python's str.isspace() takes; U+00A0 is no blank), unless `missing` is
 * FRACLIT_BLANK_INVALID, and one whose trimmed bytes equal one of the
 * `missing_token_count` texts of `missing_tokens` (fraclit::isMissingText's
 * rule). fraclit_translate_with itself reads no text as missing.
 *
 * Result: how many texts gave FRACLIT_OK.
 * Per text, FRACLIT_INVALID with {0, 0}: offsets[i] negative or above
 *   offsets[i + 1], a NULL `data` under a text that isn't empty, or options
 *   that aren't valid (then every text is invalid): besides
 *   fraclit_translate_with's, a `missing` other than the two values, a NULL
 *   `missing_tokens` with a nonzero count, or a token with a NULL `data`
 *   and a nonzero length.
 * Needs: `offsets` holding count + 1 values, `results` and `statuses` count
 *   elements each, and `data` every byte the offsets reach. With a `count` of
 *   0 nothing is read or written; a NULL `offsets`, `results` or `statuses`
 *   gives 0 and writes nothing.
 * Never: allocates (once the pattern is compiled; a python-syntax ratio of
 *   parts past 384 bits excepted, as the threads note above says) or locks,
 *   so callers can split one batch over their own threads, each with its own
 *   slice of `offsets`, `results` and `statuses`. */
FRACLIT_EXPORT size_t fraclit_translate_batch_with(const char* data, const int64_t* offsets,
                                                   size_t count, const fraclit_options* options,
                                                   fraclit_fraction* results,
                                                   uint8_t* statuses) FRACLIT_NOEXCEPT;

/* fraclit_translate_batch_with over an Arrow string column with its
 * validity bitmap: element i is present when bit i % 8 of validity[i / 8]
 * is 1 (least significant bit first, as Arrow lays it out); a NULL
 * `validity` means every element is present. A missing element gets
 * FRACLIT_MISSING and {0, 0}, and neither its offsets' bytes nor `data` are
 * read for it (its offsets are still read). The rest is as
 * fraclit_translate_batch_with, whose results a present element gets.
 * Needs: as fraclit_translate_batch_with, and `validity` holding
 *   (count + 7) / 8 bytes when it isn't NULL. */
FRACLIT_EXPORT size_t fraclit_translate_column(const char* data, const int64_t* offsets,
                                               const uint8_t* validity, size_t count,
                                               const fraclit_options* options,
                                               fraclit_fraction* results,
                                               uint8_t* statuses) FRACLIT_NOEXCEPT;

/* The same as fraclit_translate_batch_with (empty and blank texts missing),
 * the method in `mode` (a
 * FRACLIT_MODE_* value, or the continued-fraction, exact or bounded
 * FRACLIT_METHOD_* value of the same number) and its bound, the strict
 * syntax and the full stop. The grid needs a denominator this call can't
 * pass: FRACLIT_METHOD_GRID is an unknown `mode` here. An unknown `mode`
 * makes every text FRACLIT_INVALID. */
FRACLIT_EXPORT size_t fraclit_translate_batch(const char* data, const int64_t* offsets,
                                              size_t count, int32_t mode, uint64_t max_denominator,
                                              fraclit_fraction* results,
                                              uint8_t* statuses) FRACLIT_NOEXCEPT;

/* Why fraclit_translate_with refuses the text under `options` (NULL: the
 * defaults), in the one table's words (fraclit_reason_words of its
 * fraclit_reason_code), which name no program's option: "the exponent
 * marker is a lower-case 'e'" for "1.2E3" in the strict syntax; NULL when
 * the text isn't refused (an out-of-range literal is not refused). Never
 * allocates; the text is static. */
FRACLIT_EXPORT const char* fraclit_refusal_reason(const char* text, size_t length,
                                                  const fraclit_options* options) FRACLIT_NOEXCEPT;

/* The names of the methods, syntaxes, roundings, fits and statuses, one
 * table each, as the C++ methodName, syntaxName, roundingName, fitName and
 * statusName give them ("continued-fraction", "half-even", "uint32",
 * "out-of-range"): static texts, NULL for a value without a name (list them
 * by counting up from 0 until NULL). The *_by_name functions give the value
 * of exactly `length` bytes of `name` (no case folding, no former names), or
 * -1 for any other text or a NULL `name`. */
FRACLIT_EXPORT const char* fraclit_method_name(int32_t method) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT const char* fraclit_syntax_name(int32_t syntax) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT const char* fraclit_rounding_name(int32_t rounding) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT const char* fraclit_fit_name(int32_t fit) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT int32_t fraclit_method_by_name(const char* name, size_t length) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT int32_t fraclit_syntax_by_name(const char* name, size_t length) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT int32_t fraclit_rounding_by_name(const char* name, size_t length) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT int32_t fraclit_fit_by_name(const char* name, size_t length) FRACLIT_NOEXCEPT;
FRACLIT_EXPORT int32_t fraclit_status_by_name(const char* name, size_t length) FRACLIT_NOEXCEPT;

/* The options' fields that only some methods read (fraclit::OptionField). */
enum {
    FRACLIT_FIELD_NONE = 0,
    FRACLIT_FIELD_MAX_DENOMINATOR = 1, /* FRACLIT_METHOD_BOUNDED only */
    FRACLIT_FIELD_MAX_NUMERATOR = 2,   /* FRACLIT_METHOD_BOUNDED */
    FRACLIT_FIELD_FIT = 3,             /* FRACLIT_METHOD_BOUNDED */
    FRACLIT_FIELD_DENOMINATOR = 4,     /* FRACLIT_METHOD_GRID */
    FRACLIT_FIELD_ROUNDING = 5,        /* FRACLIT_METHOD_GRID */
    FRACLIT_FIELD_KEEP_DENOMINATOR = 6 /* FRACLIT_METHOD_GRID */
};

/* The first of those fields that `options` set away from its default though
 * its method doesn't read it, as fraclit::unusedOption; FRACLIT_FIELD_NONE
 * when there is none, or for NULL or options that aren't valid. With
 * `unused_invalid` nonzero such options make every text FRACLIT_INVALID. */
FRACLIT_EXPORT int32_t fraclit_unused_option(const fraclit_options* options) FRACLIT_NOEXCEPT;

/* Why a text gives no value: fraclit::Reason's values, fixed (see
 * <fraclit/number.hpp> for each one's use); fraclit_reason_words gives the
 * words, which name no program's option. */
enum {
    FRACLIT_REASON_NONE = 0,
    FRACLIT_REASON_NUL_BYTE = 1,
    FRACLIT_REASON_EMPTY_TEXT = 2,
    FRACLIT_REASON_ONLY_SPACES = 3,
    FRACLIT_REASON_NOT_ASCII = 4,
    FRACLIT_REASON_NOT_ASCII_PYTHON = 5,
    FRACLIT_REASON_INFINITY_OR_NAN = 6,
    FRACLIT_REASON_HEXADECIMAL = 7,
    FRACLIT_REASON_COMMA_NOT_DECIMAL = 8,
    FRACLIT_REASON_SECOND_DECIMAL_COMMA = 9,
    FRACLIT_REASON_FULL_STOP_UNDER_COMMA = 10,
    FRACLIT_REASON_SECOND_FULL_STOP = 11,
    FRACLIT_REASON_RATIO_ONLY_IN_PYTHON = 12,
    FRACLIT_REASON_UPPER_CASE_EXPONENT = 13,
    FRACLIT_REASON_LEADING_PLUS = 14,
    FRACLIT_REASON_PLUS_OUTSIDE_EXPONENT = 15,
    FRACLIT_REASON_INNER_SPACES = 16,
    FRACLIT_REASON_COMMA_WITHOUT_DIGITS = 17,
    FRACLIT_REASON_FULL_STOP_WITHOUT_DIGITS = 18,
    FRACLIT_REASON_NO_DIGITS = 19,
    FRACLIT_REASON_MINUS_WITHOUT_DIGIT = 20,
    FRACLIT_REASON_BAD_START = 21,
    FRACLIT_REASON_COMMA_WITHOUT_FRACTION = 22,
    FRACLIT_REASON_FULL_STOP_WITHOUT_FRACTION = 23,
    FRACLIT_REASON_EXPONENT_WITHOUT_DIGITS = 24,
    FRACLIT_REASON_TRAILING_CHARACTERS = 25,
    FRACLIT_REASON_SIGN_WITHOUT_DIGIT = 26,
    FRACLIT_REASON_FULL_STOP_ALONE = 27,
    FRACLIT_REASON_COMMA_ALONE = 28,
    FRACLIT_REASON_MISPLACED_UNDERSCORE = 29,
    FRACLIT_REASON_SECOND_SIGN = 30,
    FRACLIT_REASON_BAD_START_PYTHON = 31,
    FRACLIT_REASON_SIGN_WITHOUT_DIGIT_OR_SEPARATOR = 32,
    FRACLIT_REASON_RATIO_SHAPE = 33,
    FRACLIT_REASON_DENOMINATOR_WITHOUT_DIGITS = 34,
    FRACLIT_REASON_ZERO_DENOMINATOR = 35,
    FRACLIT_REASON_NOT_A_LITERAL = 36,
    FRACLIT_REASON_INVALID_OPTIONS = 37,
    FRACLIT_REASON_NULL_TEXT = 38,
    FRACLIT_REASON_VALUE_DOES_NOT_FIT = 39,
    FRACLIT_REASON_DOUBLE_OUTSIDE_RANGE = 40,
    FRACLIT_REASON_DOUBLE_TOO_SMALL = 41,
    FRACLIT_REASON_LOWEST_TERMS_DO_NOT_FIT = 42,
    FRACLIT_REASON_CLOSEST_NUMERATOR_DOES_NOT_FIT = 43,
    FRACLIT_REASON_BEYOND_NUMERATOR_BOUND = 44,
    FRACLIT_REASON_NEGATIVE_OR_BEYOND_BOUND = 45,
    FRACLIT_REASON_MULTIPLE_NUMERATOR_DOES_NOT_FIT = 46,
    FRACLIT_REASON_OUT_OF_MEMORY = 47,
    FRACLIT_REASON_OPTION_NOT_FOR_METHOD = 48,
    FRACLIT_REASON_GROUP_MISPLACED = 49,
    FRACLIT_REASON_GROUP_DOUBLED = 50,
    FRACLIT_REASON_GROUP_AFTER_DECIMAL = 51,
    FRACLIT_REASON_UNDERSCORE_AMONG_GROUPS = 52,
    FRACLIT_REASON_MIXED_SIGN_ON_FRACTION = 53,
    FRACLIT_REASON_MIXED_NEEDS_FRACTION = 54,
    FRACLIT_REASON_MIXED_FRACTION_NOT_BELOW_ONE = 55
};

/* The reason fraclit_translate_with gives no value for the text under
 * `options` (NULL: the defaults), as fraclit::reasonCode: FRACLIT_REASON_NONE
 * when it gives one, FRACLIT_REASON_NULL_TEXT for a NULL `text`,
 * FRACLIT_REASON_INVALID_OPTIONS for options that aren't valid. */
FRACLIT_EXPORT int32_t fraclit_reason_code(const char* text, size_t length,
                                           const fraclit_options* options) FRACLIT_NOEXCEPT;

/* The reason's words, static; NULL for FRACLIT_REASON_NONE and any value
 * outside the list. */
FRACLIT_EXPORT const char* fraclit_reason_words(int32_t reason) FRACLIT_NOEXCEPT;

/* The reason's words for this text, as fraclit::describeReason writes them
 * (the default method's out-of-range words name the value's double and the
 * exact method's fraction when it has one), as snprintf writes: at most
 * `size` bytes, NUL-terminated when `size` isn't 0; returns the whole length
 * (0 for no reason). `buffer` may be NULL when `size` is 0. */
FRACLIT_EXPORT size_t fraclit_describe_reason(const char* text, size_t length,
                                              const fraclit_options* options, char* buffer,
                                              size_t size) FRACLIT_NOEXCEPT;

/* Gives back the memory of the compiled literal pattern; a later
 * translation compiles it again. Must not run alongside a translation. */
FRACLIT_EXPORT void fraclit_cleanup(void) FRACLIT_NOEXCEPT;

/* `fraction` in lowest terms with the sign on the numerator; zero gives
 * {0, 1} and {0, 0} (no value) is given back as it is ({-50, 4} gives
 * {-25, 2}). Never traps or overflows, for any pair. */
FRACLIT_EXPORT fraclit_fraction fraclit_reduce(fraclit_fraction fraction) FRACLIT_NOEXCEPT;

/* `fraction` as a mixed number, as the C++ formatMixed writes it: "5 3/16"
 * for {83, 16}, "-1 1/2" for {-3, 2}, "3" for {3, 1}, "3/4" for {3, 4}, the
 * rest over the denominator as given; nothing for a denominator of 0.
 * As snprintf: writes at most `size` bytes, the last a NUL when `size` is not
 * 0, and returns the length of the whole text without the NUL, so a return of
 * `size` or more means the text was cut short. `buffer` may be NULL when
 * `size` is 0. */
FRACLIT_EXPORT size_t fraclit_format_mixed(fraclit_fraction fraction, char* buffer,
                                           size_t size) FRACLIT_NOEXCEPT;

/* As fraclit_format_mixed, with the `separator_length` bytes of `separator`
 * between the whole part and the rest: "-" gives "5-3/16". A separator that
 * would make the text read as another number (empty, NULL, or holding a digit
 * or '/') writes nothing and gives 0. */
FRACLIT_EXPORT size_t fraclit_format_mixed_with(fraclit_fraction fraction, const char* separator,
                                                size_t separator_length, char* buffer,
                                                size_t size) FRACLIT_NOEXCEPT;

/* The status's word, as the C++ statusName gives it: "ok", "invalid",
 * "out-of-range", "out-of-memory", "missing"; "unknown" for any other value.
 * Never NULL; the text is static. */
FRACLIT_EXPORT const char* fraclit_status_name(int32_t status) FRACLIT_NOEXCEPT;

/* The first continued-fraction convergent of `input` within a relative
 * tolerance of 1e-10, in double arithmetic, as fraclit::doubleToFraction:
 * 1.2 gives 6 and 5, -0.5 gives -1 and 2, 0 gives 0 and 1. Stores 0 and 0 when
 * it doesn't fit (a value outside -2^63 ... 2^63 - 1, infinity, NaN, or a
 * magnitude too small for a 64-bit denominator). Both pointers must be valid. */
FRACLIT_EXPORT void fraclit_double_to_fraction(double input, int64_t* numerator,
                                               uint64_t* denominator) FRACLIT_NOEXCEPT;

/* A chained hash table from int32_t keys to caller-owned payloads, with a
 * bucket count fixed at creation. The table owns its entries, never a
 * payload. Opaque: reach it only through these functions. */
typedef struct fraclit_table fraclit_table;

/* An empty table of `size` buckets, to release with fraclit_table_destroy;
 * NULL when `size` is below 1 or memory runs out (nothing is left
 * allocated). */
FRACLIT_EXPORT fraclit_table* fraclit_table_create(int32_t size) FRACLIT_NOEXCEPT;

/* Stores `payload` under `key`, replacing an existing key's payload (the old
 * one is dropped, not released). A NULL payload may be stored, but lookup
 * can't tell it from an absent key.
 * Result: 1 once stored; 0 when a new entry can't be allocated (the table is
 * unchanged) or `table` is NULL. */
FRACLIT_EXPORT int fraclit_table_insert(fraclit_table* table, int32_t key,
                                        void* payload) FRACLIT_NOEXCEPT;

/* The payload stored under `key`; NULL when the key is absent or `table` is
 * NULL. */
FRACLIT_EXPORT void* fraclit_table_lookup(const fraclit_table* table, int32_t key) FRACLIT_NOEXCEPT;

/* Removes the entry of `key`, never its payload.
 * Result: 1 when an entry was removed, 0 when the key was absent or `table`
 * is NULL. */
FRACLIT_EXPORT int fraclit_table_remove(fraclit_table* table, int32_t key) FRACLIT_NOEXCEPT;

/* Releases every entry and the table, never a payload. Does nothing for NULL.
 * The table must not be used afterwards. */
FRACLIT_EXPORT void fraclit_table_destroy(fraclit_table* table) FRACLIT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
