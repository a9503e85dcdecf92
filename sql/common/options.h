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

/* Parses `length` bytes of option text into *options (set up as
 * fraclit_options_init does, then the items applied). Items are separated by
 * commas, with spaces around them allowed; the empty text is the defaults.
 * Methods, at most one: "continued-fraction" (the default), "exact",
 * "bounded:N" (N from 1 to 2^64 - 1). Syntaxes, at most one: "strict" (the
 * default), "python". And "reduce": the result in lowest terms.
 * Result: 1 when parsed; 0 when not, *options untouched and `message` (of
 * FRACLIT_SQL_MESSAGE_SIZE bytes) holding "fraclit: bad option string
 * '<text>': <why>". `utf8`: nonzero where the database's texts are UTF-8;
 * a quoted text's bytes that don't make a UTF-8 character (every byte from
 * 0x80 up where `utf8` is 0) are written as \xNN, so that the message is
 * valid in the database's encoding. */
int fraclit_sql_parse_options(const char* text, size_t length, fraclit_options* options,
                              char* message, int utf8);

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
