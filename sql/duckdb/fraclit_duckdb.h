/* SPDX-License-Identifier: MIT */
/* fraclit's scalar functions for a program that embeds DuckDB through its C
 * or C++ API: fraclit(text [, options]) gives 'n/d', fraclit_numerator
 * (BIGINT) and fraclit_denominator (UBIGINT) its parts, fraclit_status the
 * status word, with the options text of the SQLite and PostgreSQL
 * extensions ("exact", "bounded:1000", "python", "reduce", joined by
 * commas). A NULL argument gives NULL; an empty or blank text is missing:
 * status 'missing', NULL from the others; a text that isn't a literal, or
 * whose value doesn't fit, is an error of the query, as in those
 * extensions. Valid C99 and C++; include it after duckdb.h or alone. */
#ifndef FRACLIT_DUCKDB_H
#define FRACLIT_DUCKDB_H

#ifdef __cplusplus
extern "C" {
#endif

struct _duckdb_connection; /* duckdb.h's duckdb_connection points to it */

/* Registers the four functions, each with one argument and with two, on
 * `connection` (so on its database). Result: 0 (DuckDBSuccess) when all are
 * registered, 1 (DuckDBError) when one was refused (a function of that name
 * is already there) or `connection` is NULL. */
int fraclit_duckdb_register(struct _duckdb_connection* connection);

#ifdef __cplusplus
}
#endif

#endif
