/* SPDX-License-Identifier: MIT */
/* fraclit as an SQLite loadable extension: fraclit(text [, options]) gives
 * 'n/d', fraclit_numerator and fraclit_denominator its parts, fraclit_status
 * the status word. Load it with `.load libfraclit_sqlite` in the shell or
 * SELECT load_extension('libfraclit_sqlite'). */
#include "options.h"

#include <sqlite3ext.h>

#include <stdint.h>
#include <string.h>

SQLITE_EXTENSION_INIT1

/* Which part of the translation a function gives. */
enum { PART_FRACTION, PART_NUMERATOR, PART_DENOMINATOR, PART_STATUS };

/* The bytes of an argument: a BLOB's own, whatever the database's encoding,
 * and any other value as UTF-8 text, with their count in *length. NULL where
 * they couldn't be made (out of memory); an empty BLOB is "". */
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

/* The options of the call: the second argument parsed, kept with the
 * statement while that argument is a constant (sqlite3_set_auxdata), so a
 * query parses it once. Returns 0 after setting an error on `context`. */
static int callOptions(sqlite3_context* context, int argc, sqlite3_value** argv,
                       fraclit_options* options) {
    fraclit_options* cached;
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    const char* text;
    int length;
    if (argc < 2) {
        fraclit_options_init(options);
        return 1;
    }
    cached = (fraclit_options*)sqlite3_get_auxdata(context, 1);
    if (cached != NULL) {
        *options = *cached;
        return 1;
    }
    text = valueBytes(argv[1], &length);
    if (text == NULL) { /* a value that isn't NULL: its text couldn't be made */
        sqlite3_result_error_nomem(context);
        return 0;
    }
    if (!fraclit_sql_parse_options(text, (size_t)length, options, message, 1)) {
        sqlite3_result_error(context, message, -1);
        return 0;
    }
    cached = (fraclit_options*)sqlite3_malloc((int)sizeof *cached);
    if (cached != NULL) {
        *cached = *options;
        sqlite3_set_auxdata(context, 1, cached, sqlite3_free);
    }
    return 1;
}

static void resultFailure(sqlite3_context* context, const fraclit_options* options,
                          const char* text, int length, int32_t status) {
    char message[FRACLIT_SQL_MESSAGE_SIZE];
    if (status == FRACLIT_OUT_OF_MEMORY) {
        sqlite3_result_error_nomem(context);
        return;
    }
    fraclit_sql_describe_failure(options, text, (size_t)length, status, message, 1);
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
    fraclit_options options;
    fraclit_fraction fraction;
    const char* text;
    int length;
    int32_t status;
    int i;
    for (i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    if (!callOptions(context, argc, argv, &options)) {
        return;
    }
    text = valueBytes(argv[0], &length);
    if (text == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    status = fraclit_translate_with(text, (size_t)length, &options, &fraction);
    if (part == PART_STATUS) {
        sqlite3_result_text(context, fraclit_status_name(status), -1, SQLITE_STATIC);
    } else if (status != FRACLIT_OK) {
        resultFailure(context, &options, text, length, status);
    } else {
        resultPart(context, part, fraction);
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
