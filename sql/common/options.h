/* SPDX-License-Identifier: MIT */
/* What the SQL extensions share: the short option text of their functions
 * ("exact", "bounded:1000", "python", joined by commas) read into the
 * library's fraclit_options, and the words of their messages. The
 * translation itself is the library's fraclit_translate_with. */
#ifndef FRACLIT_SQL_OPTIONS_H
#define FRACLIT_SQL_OPTIONS_H

#include <fraclit/fraclit.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room enough for every message this unit writes: each quoted text is cut
 * to at most 64 bytes shown, and the rest is this unit's words and the
 * library's reasons. */
#define FRACLIT_SQL_MESSAGE_SIZE 512

/* What a call's option text asks: the translation, and what the value
 * functions give for a text that isn't translated. The tokens point into the
 * room the parse was given. */
typedef struct fraclit_sql_options {
    fraclit_options translation;
    int32_t invalid_null;     /* "invalid:null": an invalid or out-of-range text gives NULL */
    int32_t blank_is_invalid; /* "missing:invalid": a blank text is refused as a literal */
    const char* tokens;       /* the "missing-token:T" texts, each followed by a comma */
    size_t tokens_length;
} fraclit_sql_options;

/* Parses `length` bytes of option text into *options (the translation set up
 * as fraclit_options_init does, then the items applied). Items are separated
 * by commas, with spaces around them allowed; the empty text is the defaults.
 * Methods, at most one: "continued-fraction" (the default), "exact",
 * "bounded:N" (N from 1 to 2^64 - 1). Syntaxes, at most one: "strict" (the
 * default), "python". "reduce": the result in lowest terms. "decimal-comma".
 * At most one each of "invalid:error" (the default) or "invalid:null", and
 * "missing:missing" (the default) or "missing:invalid". "missing-token:T",
 * repeatable: a text whose trimmed bytes are T is missing (T holds no comma,
 * isn't empty and has no blank at either end).
 * `tokens`: room for `length` bytes, where the tokens are kept (it may be
 * written also when the text is refused; NULL only for an empty `length`);
 * the record points into it, so it must live as long as the record is used.
 * Result: 1 when parsed; 0 when not, *options untouched and `message` (of
 * FRACLIT_SQL_MESSAGE_SIZE bytes) holding "fraclit: bad option string
 * '<text>': <why>". `utf8`: nonzero where the database's texts are UTF-8;
 * a quoted text's bytes that don't make a UTF-8 character (every byte from
 * 0x80 up where `utf8` is 0) are written as \xNN and a backslash as \\, so
 * that the message is valid in the database's encoding and no two texts are
 * quoted alike. */
int fraclit_sql_parse_options(const char* text, size_t length, fraclit_sql_options* options,
                              char* tokens, char* message, int utf8);

/* The status of `text` under `options`: FRACLIT_MISSING for a missing value
 * by the library's one rule (fraclit::isMissingText: empty, blank, or one of
 * the tokens; a blank text is translated, and so refused, under
 * "missing:invalid"), else what fraclit_translate_with gives, *result
 * included (NULL allowed). */
int32_t fraclit_sql_translate(const fraclit_sql_options* options, const char* text, size_t length,
                              fraclit_fraction* result);

/* What a value function gives for a translation's `status`. */
enum {
    FRACLIT_SQL_VALUE = 0, /* the fraction */
    FRACLIT_SQL_NULL = 1,  /* NULL: a missing value, or a refused one under "invalid:null" */
    FRACLIT_SQL_ERROR = 2  /* an error (fraclit_sql_describe_failure says why) */
};
int fraclit_sql_outcome(const fraclit_sql_options* options, int32_t status);

/* A number of the database's own types as the text it is translated from:
 * an integer's digits; a double's shortest text that reads back to the same
 * double (std::to_chars: "0.30000000000000004" for 0.1 + 0.2, "1e+300"),
 * whatever the database would print; NaN and the infinities as "NaN",
 * "Infinity" and "-Infinity", as PostgreSQL writes them. NUL-terminated
 * into `text` (FRACLIT_SQL_NUMBER_SIZE bytes); the result is the length. */
#define FRACLIT_SQL_NUMBER_SIZE 32
size_t fraclit_sql_int64_text(int64_t value, char* text);
size_t fraclit_sql_double_text(double value, char* text);

/* The status of a number's text (an integer's or double's above, or
 * numeric's own digits) under `options`' method, bound and "reduce", in the
 * strict syntax with the full stop whatever the options' syntax and
 * separator: a number is never missing. "NaN" is FRACLIT_INVALID and
 * "Infinity" and "-Infinity" FRACLIT_OUT_OF_RANGE, with {0, 0}. */
int32_t fraclit_sql_translate_number(const fraclit_sql_options* options, const char* text,
                                     size_t length, fraclit_fraction* result);

/* As fraclit_sql_describe_failure, for a number's text: "fraclit: NaN: not
 * a number: NaN has no fraction", "fraclit: Infinity: out of range: an
 * infinity has no fraction", and for the rest that function's message. */
void fraclit_sql_describe_number_failure(const fraclit_sql_options* options, const char* text,
                                         size_t length, int32_t status, char* message);

/* Writes into `message` (FRACLIT_SQL_MESSAGE_SIZE bytes) why `text` failed
 * with `status` under `options`: "fraclit: '1.2E3': not a number literal:
 * the exponent marker is a lower-case 'e'", "fraclit: '1e19': out of range:
 * ...". `utf8` as fraclit_sql_parse_options takes it. */
void fraclit_sql_describe_failure(const fraclit_options* options, const char* text, size_t length,
                                  int32_t status, char* message, int utf8);

/* `value` in decimal digits, NUL-terminated, into `digits` (21 bytes at
 * least); the result is the digit count. */
size_t fraclit_sql_unsigned_digits(uint64_t value, char* digits);

/* "n/d" into `text` (42 bytes at least); the result is its length. */
size_t fraclit_sql_fraction_text(fraclit_fraction fraction, char* text);

#ifdef __cplusplus
}
#endif

#endif
