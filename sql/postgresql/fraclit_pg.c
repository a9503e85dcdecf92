/* SPDX-License-Identifier: MIT */
/* fraclit as a PostgreSQL extension (CREATE EXTENSION fraclit): fraclit(text,
 * options) gives 'n/d', fraclit_numerator an int8, fraclit_denominator a
 * numeric (it can pass 2^63) and fraclit_status the status word. Each call
 * reads the argument's bytes in place and keeps the parsed options in
 * fn_extra, so a query parses its option text once and allocates nothing per
 * row for the integer results. */
#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"
#include "utils/numeric.h"

#include "options.h"

PG_MODULE_MAGIC;

/* The options of one call site, with the text they came from: the text's
 * bytes, then room for the tokens the record points to. */
typedef struct CachedOptions {
    fraclit_sql_options options;
    int length;
    char text[FLEXIBLE_ARRAY_MEMBER];
} CachedOptions;

/* Whether the database's texts are UTF-8; in another encoding a message
 * quotes every byte from 0x80 up as \xNN, valid in any server encoding. */
static int databaseIsUtf8(void) {
    return GetDatabaseEncoding() == PG_UTF8;
}

static const fraclit_sql_options* callOptions(FunctionCallInfo fcinfo) {
    text* argument = PG_GETARG_TEXT_PP(1);
    const char* bytes = VARDATA_ANY(argument);
    const int length = (int)VARSIZE_ANY_EXHDR(argument);
    CachedOptions* cached = (CachedOptions*)fcinfo->flinfo->fn_extra;
    CachedOptions* parsed;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    if (cached != NULL && cached->length == length &&
        memcmp(cached->text, bytes, (size_t)length) == 0) {
        return &cached->options;
    }
    parsed = (CachedOptions*)MemoryContextAlloc(fcinfo->flinfo->fn_mcxt,
                                                offsetof(CachedOptions, text) + 2 * (size_t)length);
    if (!fraclit_sql_parse_options(bytes, (size_t)length, &parsed->options, parsed->text + length,
                                   message, databaseIsUtf8())) {
        pfree(parsed);
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", message)));
    }
    parsed->length = length;
    memcpy(parsed->text, bytes, (size_t)length);
    if (cached != NULL) {
        pfree(cached);
    }
    fcinfo->flinfo->fn_extra = parsed;
    return &parsed->options;
}

/* Raises the SQL error of a text that failed with `status`. */
static void raiseFailure(const fraclit_sql_options* options, const char* bytes, size_t length,
                         int32_t status) {
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    if (status == FRACLIT_OUT_OF_MEMORY) {
        ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("fraclit: out of memory")));
    }
    fraclit_sql_describe_failure(&options->translation, bytes, length, status, message,
                                 databaseIsUtf8());
    ereport(ERROR, (errcode(status == FRACLIT_OUT_OF_RANGE ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                                           : ERRCODE_INVALID_TEXT_REPRESENTATION),
                    errmsg("%s", message)));
}

/* The call's translation into *fraction: 1 for a value, 0 for NULL (a
 * missing value, or a refused one under "invalid:null"); an SQL error
 * otherwise. */
static int translatedFraction(FunctionCallInfo fcinfo, fraclit_fraction* fraction) {
    const fraclit_sql_options* options = callOptions(fcinfo);
    text* argument = PG_GETARG_TEXT_PP(0);
    const char* bytes = VARDATA_ANY(argument);
    const size_t length = VARSIZE_ANY_EXHDR(argument);
    const int32_t status = fraclit_sql_translate(options, bytes, length, fraction);
    switch (fraclit_sql_outcome(options, status)) {
    case FRACLIT_SQL_VALUE:
        return 1;
    case FRACLIT_SQL_NULL:
        return 0;
    default:
        raiseFailure(options, bytes, length, status);
        return 0; /* not reached: ereport(ERROR) doesn't return */
    }
}

PG_FUNCTION_INFO_V1(fraclit_pg_text);
Datum fraclit_pg_text(PG_FUNCTION_ARGS) {
    char result[48];
    fraclit_fraction fraction;
    size_t length;
    if (!translatedFraction(fcinfo, &fraction)) {
        PG_RETURN_NULL();
    }
    length = fraclit_sql_fraction_text(fraction, result);
    PG_RETURN_TEXT_P(cstring_to_text_with_len(result, (int)length));
}

PG_FUNCTION_INFO_V1(fraclit_pg_numerator);
Datum fraclit_pg_numerator(PG_FUNCTION_ARGS) {
    fraclit_fraction fraction;
    if (!translatedFraction(fcinfo, &fraction)) {
        PG_RETURN_NULL();
    }
    PG_RETURN_INT64(fraction.numerator);
}

/* A denominator as numeric: it can pass 2^63. */
static Datum denominatorDatum(uint64_t denominator) {
    char digits[24];
    if (denominator <= (uint64_t)PG_INT64_MAX) {
        return NumericGetDatum(int64_to_numeric((int64)denominator));
    }
    fraclit_sql_unsigned_digits(denominator, digits);
    return DirectFunctionCall3(numeric_in, CStringGetDatum(digits), ObjectIdGetDatum(InvalidOid),
                               Int32GetDatum(-1));
}

PG_FUNCTION_INFO_V1(fraclit_pg_denominator);
Datum fraclit_pg_denominator(PG_FUNCTION_ARGS) {
    fraclit_fraction fraction;
    if (!translatedFraction(fcinfo, &fraction)) {
        PG_RETURN_NULL();
    }
    PG_RETURN_DATUM(denominatorDatum(fraction.denominator));
}

/* Not STRICT: a NULL literal is missing. NULL options give NULL, and options
 * are read first, so a bad option text is an error beside a NULL too. */
PG_FUNCTION_INFO_V1(fraclit_pg_status);
Datum fraclit_pg_status(PG_FUNCTION_ARGS) {
    const fraclit_sql_options* options;
    text* argument;
    int32_t status = FRACLIT_MISSING;
    if (PG_ARGISNULL(1)) {
        PG_RETURN_NULL();
    }
    options = callOptions(fcinfo);
    if (!PG_ARGISNULL(0)) {
        argument = PG_GETARG_TEXT_PP(0);
        status = fraclit_sql_translate(options, VARDATA_ANY(argument), VARSIZE_ANY_EXHDR(argument),
                                       NULL);
    }
    PG_RETURN_TEXT_P(cstring_to_text(fraclit_status_name(status)));
}
