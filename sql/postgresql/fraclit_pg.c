/* SPDX-License-Identifier: MIT */
/* fraclit as a PostgreSQL extension (CREATE EXTENSION fraclit): fraclit(text,
 * options) gives 'n/d', fraclit_numerator an int8, fraclit_denominator a
 * numeric (it can pass 2^63) and fraclit_status the status word; each also
 * of numeric, bigint and double precision, read from their own text. Each
 * call reads a text argument's bytes in place and keeps the parsed options
 * in fn_extra, so a query parses its option text once and allocates nothing
 * per row for the integer results of a text (numeric's digits are made per
 * row). */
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

/* Which part of the translation a function gives. */
typedef enum Part { PART_TEXT, PART_NUMERATOR, PART_DENOMINATOR } Part;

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

/* `part` of `fraction`, or NULL when it wasn't `translated`. */
static Datum partResult(FunctionCallInfo fcinfo, Part part, int translated,
                        fraclit_fraction fraction) {
    char text[48];
    size_t length;
    if (!translated) {
        PG_RETURN_NULL();
    }
    switch (part) {
    case PART_NUMERATOR:
        PG_RETURN_INT64(fraction.numerator);
    case PART_DENOMINATOR:
        PG_RETURN_DATUM(denominatorDatum(fraction.denominator));
    default:
        length = fraclit_sql_fraction_text(fraction, text);
        PG_RETURN_TEXT_P(cstring_to_text_with_len(text, (int)length));
    }
}

static Datum textPart(FunctionCallInfo fcinfo, Part part) {
    fraclit_fraction fraction;
    const int translated = translatedFraction(fcinfo, &fraction);
    return partResult(fcinfo, part, translated, fraction);
}

PG_FUNCTION_INFO_V1(fraclit_pg_text);
Datum fraclit_pg_text(PG_FUNCTION_ARGS) {
    return textPart(fcinfo, PART_TEXT);
}

PG_FUNCTION_INFO_V1(fraclit_pg_numerator);
Datum fraclit_pg_numerator(PG_FUNCTION_ARGS) {
    return textPart(fcinfo, PART_NUMERATOR);
}

PG_FUNCTION_INFO_V1(fraclit_pg_denominator);
Datum fraclit_pg_denominator(PG_FUNCTION_ARGS) {
    return textPart(fcinfo, PART_DENOMINATOR);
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

/* The database's number types, translated from their own text: numeric's
 * digits, a bigint's, a double's shortest round-trip text. */
typedef enum NumberType { NUMBER_NUMERIC, NUMBER_INT8, NUMBER_FLOAT8 } NumberType;

/* The first argument's text: in `buffer` (FRACLIT_SQL_NUMBER_SIZE bytes),
 * or numeric's, palloc'd. */
static char* numberText(FunctionCallInfo fcinfo, NumberType type, char* buffer, size_t* length) {
    char* digits;
    switch (type) {
    case NUMBER_NUMERIC:
        digits = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(0)));
        *length = strlen(digits);
        return digits;
    case NUMBER_INT8:
        *length = fraclit_sql_int64_text(PG_GETARG_INT64(0), buffer);
        return buffer;
    default:
        *length = fraclit_sql_double_text(PG_GETARG_FLOAT8(0), buffer);
        return buffer;
    }
}

/* As translatedFraction, for a number. */
static int numberFraction(FunctionCallInfo fcinfo, NumberType type, fraclit_fraction* fraction) {
    const fraclit_sql_options* options = callOptions(fcinfo);
    char buffer[FRACLIT_SQL_NUMBER_SIZE];
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    size_t length;
    char* digits = numberText(fcinfo, type, buffer, &length);
    const int32_t status = fraclit_sql_translate_number(options, digits, length, fraction);
    const int outcome = fraclit_sql_outcome(options, status);
    if (outcome == FRACLIT_SQL_ERROR) {
        if (status == FRACLIT_OUT_OF_MEMORY) {
            ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("fraclit: out of memory")));
        }
        fraclit_sql_describe_number_failure(options, digits, length, status, message);
        ereport(ERROR,
                (errcode(status == FRACLIT_OUT_OF_RANGE ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                                        : ERRCODE_INVALID_TEXT_REPRESENTATION),
                 errmsg("%s", message)));
    }
    if (digits != buffer) {
        pfree(digits);
    }
    return outcome == FRACLIT_SQL_VALUE;
}

static Datum numberPart(FunctionCallInfo fcinfo, NumberType type, Part part) {
    fraclit_fraction fraction;
    const int translated = numberFraction(fcinfo, type, &fraction);
    return partResult(fcinfo, part, translated, fraction);
}

/* Not STRICT, as fraclit_pg_status. */
static Datum numberStatus(FunctionCallInfo fcinfo, NumberType type) {
    const fraclit_sql_options* options;
    char buffer[FRACLIT_SQL_NUMBER_SIZE];
    size_t length;
    char* digits;
    int32_t status = FRACLIT_MISSING;
    if (PG_ARGISNULL(1)) {
        PG_RETURN_NULL();
    }
    options = callOptions(fcinfo);
    if (!PG_ARGISNULL(0)) {
        digits = numberText(fcinfo, type, buffer, &length);
        status = fraclit_sql_translate_number(options, digits, length, NULL);
        if (digits != buffer) {
            pfree(digits);
        }
    }
    PG_RETURN_TEXT_P(cstring_to_text(fraclit_status_name(status)));
}

/* The four functions of one number type. */
#define FRACLIT_NUMBER_FUNCTIONS(name, type)                                                       \
    PG_FUNCTION_INFO_V1(fraclit_pg_##name##_text);                                                 \
    Datum fraclit_pg_##name##_text(PG_FUNCTION_ARGS) {                                             \
        return numberPart(fcinfo, type, PART_TEXT);                                                \
    }                                                                                              \
    PG_FUNCTION_INFO_V1(fraclit_pg_##name##_numerator);                                            \
    Datum fraclit_pg_##name##_numerator(PG_FUNCTION_ARGS) {                                        \
        return numberPart(fcinfo, type, PART_NUMERATOR);                                           \
    }                                                                                              \
    PG_FUNCTION_INFO_V1(fraclit_pg_##name##_denominator);                                          \
    Datum fraclit_pg_##name##_denominator(PG_FUNCTION_ARGS) {                                      \
        return numberPart(fcinfo, type, PART_DENOMINATOR);                                         \
    }                                                                                              \
    PG_FUNCTION_INFO_V1(fraclit_pg_##name##_status);                                               \
    Datum fraclit_pg_##name##_status(PG_FUNCTION_ARGS) {                                           \
        return numberStatus(fcinfo, type);                                                         \
    }

FRACLIT_NUMBER_FUNCTIONS(numeric, NUMBER_NUMERIC)
FRACLIT_NUMBER_FUNCTIONS(int8, NUMBER_INT8)
FRACLIT_NUMBER_FUNCTIONS(float8, NUMBER_FLOAT8)
