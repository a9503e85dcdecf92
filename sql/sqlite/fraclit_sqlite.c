/* SPDX-License-Identifier: MIT */
/* fraclit as an SQLite loadable extension: fraclit(text [, options]) gives
 * 'n/d', fraclit_numerator and fraclit_denominator its parts, fraclit_status
 * the status word; INTEGER and REAL values are read from their own text.
 * Load it with `.load libfraclit_sqlite` in the shell or
 * SELECT load_extension('libfraclit_sqlite'). */
#include "options.h"

#include <sqlite3ext.h>

#include <stdint.h>
#include <string.h>

SQLITE_EXTENSION_INIT1

/* Which part of the translation a function gives. */
enum { PART_FRACTION, PART_NUMERATOR, PART_DENOMINATOR, PART_STATUS };

/* The bytes of a text or BLOB argument: a BLOB's own, whatever the
 * database's encoding, and a text as UTF-8, with their count in *length.
 * NULL where they couldn't be made (out of memory); an empty BLOB is "". */
static const char* valueBytes(sqlite3_value* value, int* length) {
    const char* bytes;
    if (sqlite3_value_type(value) == SQLITE_BLOB) {
        bytes = (const char*)sqlite3_value_blob(value);
        *length = sqlite3_value_bytes(value);
        return bytes == NULL && *length == 0 ? "" : bytes;
    }
    bytes = (const char*)sqlite3_value_text(value);
    *length = sqlite3_value_bytes(value);
    return bytes;
}

/* The options of the call (*defaults set up, for a call without them): the
 * second argument parsed, kept with the statement while that argument is a
 * constant (sqlite3_get_auxdata), so a query parses it once. A record parsed
 * here is also put in *parsed, which the caller hands to SQLite once it is
 * done with it (SQLite may free it at once). NULL after setting an error on
 * `context`. */
static const fraclit_sql_options* callOptions(sqlite3_context* context, int argc,
                                              sqlite3_value** argv, fraclit_sql_options* defaults,
                                              fraclit_sql_options** parsed) {
    fraclit_sql_options* options;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    const char* text;
    int length;
    *parsed = NULL;
    if (argc < 2) {
        fraclit_sql_parse_options("", 0, defaults, NULL, message, 1);
        return defaults;
    }
    options = (fraclit_sql_options*)sqlite3_get_auxdata(context, 1);
    if (options != NULL) {
        return options;
    }
    text = valueBytes(argv[1], &length);
    /* The record, then room for its tokens. */
    options =
        text == NULL
            ? NULL
            : (fraclit_sql_options*)sqlite3_malloc64(sizeof *options + (sqlite3_uint64)length);
    if (options == NULL) { /* a value that isn't NULL: its text couldn't be made */
        sqlite3_result_error_nomem(context);
        return NULL;
    }
    if (!fraclit_sql_parse_options(text, (size_t)length, options, (char*)(options + 1), message,
                                   1)) {
        sqlite3_free(options);
        sqlite3_result_error(context, message, -1);
        return NULL;
    }
    *parsed = options;
    return options;
}

/* The error of a text, or of a number's text (`isNumber`), that failed. */
static void resultFailure(sqlite3_context* context, const fraclit_sql_options* options,
                          const char* text, int length, int32_t status, int isNumber) {
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    if (status == FRACLIT_OUT_OF_MEMORY) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (isNumber) {
        fraclit_sql_describe_number_failure(options, text, (size_t)length, status, message);
    } else {
        fraclit_sql_describe_failure(&options->translation, text, (size_t)length, status, message,
                                     1);
    }
    sqlite3_result_error(context, message, -1);
}

/* Texts go to SQLite with a length of -1, NUL-terminated: SQLite then keeps
 * the terminator, and a later sqlite3_value_text (length(), comparisons)
 * needn't reallocate the result to add it. */
static void resultPart(sqlite3_context* context, int part, fraclit_fraction fraction) {
    char text[48];
    switch (part) {
    case PART_NUMERATOR:
        sqlite3_result_int64(context, fraction.numerator);
        return;
    case PART_DENOMINATOR:
        /* SQLite's integers are signed 64-bit: a larger denominator is text. */
        if (fraction.denominator <= (uint64_t)INT64_MAX) {
            sqlite3_result_int64(context, (sqlite3_int64)fraction.denominator);
            return;
        }
        fraclit_sql_unsigned_digits(fraction.denominator, text);
        sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
        return;
    default:
        fraclit_sql_fraction_text(fraction, text);
        sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
        return;
    }
}

static void translateCall(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const int part = *(const int*)sqlite3_user_data(context);
    const fraclit_sql_options* options;
    fraclit_sql_options defaults;
    fraclit_sql_options* parsed;
    fraclit_fraction fraction;
    char number[FRACLIT_SQL_NUMBER_SIZE];
    const char* text;
    int length;
    int type;
    int32_t status;
    /* NULL options give NULL; the options are read before the literal, so a
     * bad option text is an error also beside a NULL. */
    if (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    options = callOptions(context, argc, argv, &defaults, &parsed);
    if (options == NULL) {
        return;
    }
    type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        status = FRACLIT_MISSING;
        text = "";
        length = 0;
    } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        length = (int)(type == SQLITE_INTEGER
                           ? fraclit_sql_int64_text(sqlite3_value_int64(argv[0]), number)
                           : fraclit_sql_double_text(sqlite3_value_double(argv[0]), number));
        text = number;
        status = fraclit_sql_translate_number(options, text, (size_t)length, &fraction);
    } else {
        text = valueBytes(argv[0], &length);
        if (text == NULL) {
            sqlite3_result_error_nomem(context);
            sqlite3_free(parsed);
            return;
        }
        status = fraclit_sql_translate(options, text, (size_t)length, &fraction);
    }
    if (part == PART_STATUS) {
        sqlite3_result_text(context, fraclit_status_name(status), -1, SQLITE_STATIC);
    } else {
        switch (fraclit_sql_outcome(options, status)) {
        case FRACLIT_SQL_VALUE:
            resultPart(context, part, fraction);
            break;
        case FRACLIT_SQL_NULL:
            sqlite3_result_null(context);
            break;
        default:
            resultFailure(context, options, text, length, status, text == number);
            break;
        }
    }
    if (parsed != NULL) {
        sqlite3_set_auxdata(context, 1, parsed, sqlite3_free);
    }
}

#ifdef _WIN32
__declspec(dllexport)
#endif
    int sqlite3_fraclitsqlite_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    static const int PARTS[] = {PART_FRACTION, PART_NUMERATOR, PART_DENOMINATOR, PART_STATUS};
    static const char* const NAMES[] = {"fraclit", "fraclit_numerator", "fraclit_denominator",
                                        "fraclit_status"};
    /* Deterministic and free of side effects: usable in indexes, generated
     * columns and CHECK constraints, and from schemas of untrusted origin. */
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int i;
    int argc;
    int result;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    for (i = 0; i < 4; ++i) {
        for (argc = 1; argc <= 2; ++argc) {
            result = sqlite3_create_function_v2(db, NAMES[i], argc, flags, (void*)&PARTS[i],
                                                translateCall, NULL, NULL, NULL);
            if (result != SQLITE_OK) {
                return result;
            }
        }
    }
    return SQLITE_OK;
}
