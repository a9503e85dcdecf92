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

/* The options of one call site, with the text they came from. */
typedef struct CachedOptions {
    fraclit_options options;
    int length;
    char text[FLEXIBLE_ARRAY_MEMBER];
} CachedOptions;

/* Whether the database's texts are UTF-8; in another encoding a message
 * quotes every byte from 0x80 up as \xNN, valid in any server encoding. */
static int databaseIsUtf8(void) {
    return GetDatabaseEncoding() == PG_UTF8;
}

static const fraclit_options* callOptions(FunctionCallInfo fcinfo) {
    text* argument = PG_GETARG_TEXT_PP(1);
    const char* bytes = VARDATA_ANY(argument);
    const int length = (int)VARSIZE_ANY_EXHDR(argument);
    CachedOptions* cached = (CachedOptions*)fcinfo->flinfo->fn_extra;
    fraclit_options options;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    if (cached != NULL && cached->length == length &&
        memcmp(cached->text, bytes, (size_t)length) == 0) {
        return &cached->options;
    }
    if (!fraclit_sql_parse_options(bytes, (size_t)length, &options, message, databaseIsUtf8())) {
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", message)));
    }
    if (cached != NULL) {
        pfree(cached);
    }
    cached = (CachedOptions*)MemoryContextAlloc(fcinfo->flinfo->fn_mcxt,
                                                offsetof(CachedOptions, text) + (size_t)length);
    cached->options = options;
    cached->length = length;
    memcpy(cached->text, bytes, (size_t)length);
    fcinfo->flinfo->fn_extra = cached;
    return &cached->options;
}

/* The call's translation; an SQL error unless it is ok. */
static fraclit_fraction translatedFraction(FunctionCallInfo fcinfo) {
    const fraclit_options* options = callOptions(fcinfo);
    text* argument = PG_GETARG_TEXT_PP(0);
    const char* bytes = VARDATA_ANY(argument);
    const size_t length = VARSIZE_ANY_EXHDR(argument);
    fraclit_fraction fraction;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    const int32_t status = fraclit_translate_with(bytes, length, options, &fraction);
    if (status == FRACLIT_OK) {
        return fraction;
    }
    if (status == FRACLIT_OUT_OF_MEMORY) {
        ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("fraclit: out of memory")));
    }
    fraclit_sql_describe_failure(options, bytes, length, status, message, databaseIsUtf8());
    ereport(ERROR, (errcode(status == FRACLIT_OUT_OF_RANGE ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                                           : ERRCODE_INVALID_TEXT_REPRESENTATION),
                    errmsg("%s", message)));
    return fraction; /* not reached: ereport(ERROR) doesn't return */
}

PG_FUNCTION_INFO_V1(fraclit_pg_text);
Datum fraclit_pg_text(PG_FUNCTION_ARGS) {
    char result[48];
    const size_t length = fraclit_sql_fraction_text(translatedFraction(fcinfo), result);
    PG_RETURN_TEXT_P(cstring_to_text_with_len(result, (int)length));
}

PG_FUNCTION_INFO_V1(fraclit_pg_numerator);
Datum fraclit_pg_numerator(PG_FUNCTION_ARGS) {
    PG_RETURN_INT64(translatedFraction(fcinfo).numerator);
}

PG_FUNCTION_INFO_V1(fraclit_pg_denominator);
Datum fraclit_pg_denominator(PG_FUNCTION_ARGS) {
    const uint64_t denominator = translatedFraction(fcinfo).denominator;
    char digits[24];
    if (denominator <= (uint64_t)PG_INT64_MAX) {
        PG_RETURN_NUMERIC(int64_to_numeric((int64)denominator));
    }
    fraclit_sql_unsigned_digits(denominator, digits);
    PG_RETURN_DATUM(DirectFunctionCall3(numeric_in, CStringGetDatum(digits),
                                        ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1)));
}

PG_FUNCTION_INFO_V1(fraclit_pg_status);
Datum fraclit_pg_status(PG_FUNCTION_ARGS) {
    const fraclit_options* options = callOptions(fcinfo);
    text* argument = PG_GETARG_TEXT_PP(0);
    const int32_t status =
        fraclit_translate_with(VARDATA_ANY(argument), VARSIZE_ANY_EXHDR(argument), options, NULL);
    PG_RETURN_TEXT_P(cstring_to_text(fraclit_status_name(status)));
}
