/* SPDX-License-Identifier: MIT */
/* What the SQL extensions share: the short option text of their functions
 * ("exact", "bounded:1000", "python", joined by commas), the translation it
 * picks, and the words of their messages. The extensions are C (PostgreSQL's
 * headers are); this unit is their one bridge to the library. */
#ifndef FRACLIT_SQL_OPTIONS_H
#define FRACLIT_SQL_OPTIONS_H

#include <fraclit/fraclit.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room enough for every message this unit writes, the quoted text cut short. */
#define FRACLIT_SQL_MESSAGE_SIZE 256

/* A parsed option text: the translation (a fraclit_mode value) and its bound. */
typedef struct fraclit_sql_options {
    int32_t method;
    uint64_t max_denominator;
} fraclit_sql_options;

/* Parses `length` bytes of option text into *options. Items are separated by
 * commas, with spaces around them allowed: "continued-fraction" (the
 * default, also what an empty text gives), "exact", "bounded:N" (N from 1 to
 * 2^64 - 1) and "strict" (the literal syntax, the only one). At most one
 * method.
 * Result: 1 when parsed; 0 when not, *options untouched and `message` (of
 * FRACLIT_SQL_MESSAGE_SIZE bytes) holding "fraclit: bad option string
 * '<text>': <why>". */
int fraclit_sql_parse_options(const char* text, size_t length, fraclit_sql_options* options,
                              char* message);

/* Translates `length` bytes of `text` as `options` say; the status is a
 * fraclit_status value and *result {0, 0} on failure. */
int32_t fraclit_sql_translate(const fraclit_sql_options* options, const char* text, size_t length,
                              fraclit_fraction* result);

/* Writes into `message` (FRACLIT_SQL_MESSAGE_SIZE bytes) why `text` failed
 * with `status`: "fraclit: '1.2E3': not a number literal: the exponent
 * marker is a lower-case 'e'", "fraclit: '1e19': out of range: ...". */
void fraclit_sql_describe_failure(const fraclit_sql_options* options, const char* text,
                                  size_t length, int32_t status, char* message);

/* The status as the word SQL users see: "ok", "invalid", "out-of-range",
 * "out-of-memory"; "unknown" for any other value. */
const char* fraclit_sql_status_word(int32_t status);

/* `value` in decimal digits, NUL-terminated, into `digits` (21 bytes at
 * least); the result is the digit count. */
size_t fraclit_sql_unsigned_digits(uint64_t value, char* digits);

/* "n/d" into `text` (42 bytes at least); the result is its length. */
size_t fraclit_sql_fraction_text(fraclit_fraction fraction, char* text);

#ifdef __cplusplus
}
#endif

#endif
