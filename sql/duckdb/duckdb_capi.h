/* SPDX-License-Identifier: MIT */
/* The few calls of DuckDB's C API that fraclit's DuckDB functions and their
 * tests use, declared as DuckDB's duckdb.h declares them (DuckDB 1.4 and
 * later), for builds that have the library but not its header: the npm
 * package the tests fetch ships libduckdb.so alone. A program with duckdb.h
 * compiles fraclit_duckdb.cpp against these and links the same symbols. The
 * handles are DuckDB's pointers to structures of one pointer; only their
 * address crosses. */
#ifndef FRACLIT_DUCKDB_CAPI_H
#define FRACLIT_DUCKDB_CAPI_H

#include <fraclit/arrow.h>

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Gives the compiler just enough of DuckDB's C interface to call it: handle types, enums, two
   structures shared by layout, and prototypes the linker binds to the library. Queries go from
   database to connection to result, whose chunks give vectors. A scalar function goes the other
   way: it is built, put in a set and registered on a connection, after which DuckDB calls it with
   an input chunk and an output vector. C linkage carries no argument types, so a signature or
   layout that differs from the library's still links and fails only at run time. */
typedef uint64_t idx_t;
/* Success is zero, so a bare truth test reads backwards; callers compare with DuckDBSuccess. */
typedef enum duckdb_state { DuckDBSuccess = 0, DuckDBError = 1 } duckdb_state;

/* The type ids used here, with DuckDB's values. */
typedef enum duckdb_type {
    DUCKDB_TYPE_TINYINT = 2,
    DUCKDB_TYPE_BIGINT = 5,
    /* Elements are uint64_t, which lets fraclit_denominator give values past 2^63 that BIGINT
       can't hold. */
    DUCKDB_TYPE_UBIGINT = 9,
    DUCKDB_TYPE_DOUBLE = 11,
    DUCKDB_TYPE_VARCHAR = 17
} duckdb_type;

/* The structure tags stay incomplete, yet each is a distinct type, so the compiler rejects a
   vector passed where a chunk is expected. */
typedef struct _duckdb_database* duckdb_database;
typedef struct _duckdb_connection* duckdb_connection;
typedef struct _duckdb_data_chunk* duckdb_data_chunk;
typedef struct _duckdb_vector* duckdb_vector;
typedef struct _duckdb_logical_type* duckdb_logical_type;
typedef struct _duckdb_arrow_options* duckdb_arrow_options;
typedef struct _duckdb_arrow_converted_schema* duckdb_arrow_converted_schema;
typedef struct _duckdb_error_data* duckdb_error_data;
typedef struct _duckdb_appender* duckdb_appender;
typedef struct _duckdb_function_info* duckdb_function_info;
typedef struct _duckdb_scalar_function* duckdb_scalar_function;
typedef struct _duckdb_scalar_function_set* duckdb_scalar_function_set;

/* A query's result, by value; the fields are DuckDB's own. */
typedef struct duckdb_result {
    /* These fields are here for size and offsets: duckdb_query fills the caller's structure and
       duckdb_fetch_chunk takes it by value, so dropping or reordering one would corrupt both
       calls. */
    idx_t deprecated_column_count;
    idx_t deprecated_row_count;
    idx_t deprecated_rows_changed;
    void* deprecated_columns;
    char* deprecated_error_message;
    void* internal_data;
} duckdb_result;

/* A VARCHAR element: its bytes inline up to 12, else behind a pointer. */
typedef struct duckdb_string_t {
    /* Both arms start with `length`, so it can be read before knowing which arm holds the text. A
       12-byte text is in `inlined`; one of 13 bytes is reached through `ptr`. Neither arm promises
       a terminating NUL. */
    union {
        struct {
            uint32_t length;
            char prefix[4];
            char* ptr;
        } pointer;
        struct {
            uint32_t length;
            char inlined[12];
        } inlined;
    } value;
} duckdb_string_t;

typedef void (*duckdb_delete_callback_t)(void* data);
/* Called once per chunk, not per row. It returns nothing, so a failure is reported through
   duckdb_scalar_function_set_error. */
typedef void (*duckdb_scalar_function_t)(duckdb_function_info info, duckdb_data_chunk input,
                                         duckdb_vector output);

duckdb_state duckdb_open(const char* path, duckdb_database* out_database);
void duckdb_close(duckdb_database* database);
duckdb_state duckdb_connect(duckdb_database database, duckdb_connection* out_connection);
void duckdb_disconnect(duckdb_connection* connection);
duckdb_state duckdb_query(duckdb_connection connection, const char* query,
                          duckdb_result* out_result);
void duckdb_destroy_result(duckdb_result* result);
const char* duckdb_result_error(duckdb_result* result);
int64_t duckdb_value_int64(duckdb_result* result, idx_t col, idx_t row);
/* Column comes before row. The string is allocated for the caller, who releases it with
   duckdb_free. */
char* duckdb_value_varchar(duckdb_result* result, idx_t col, idx_t row);
void duckdb_free(void* ptr);
duckdb_logical_type duckdb_column_logical_type(duckdb_result* result, idx_t col);
duckdb_data_chunk duckdb_fetch_chunk(duckdb_result result);

idx_t duckdb_data_chunk_get_size(duckdb_data_chunk chunk);
idx_t duckdb_data_chunk_get_column_count(duckdb_data_chunk chunk);
/* The vector belongs to its chunk and has no destroy call; it is valid only while the chunk is. */
duckdb_vector duckdb_data_chunk_get_vector(duckdb_data_chunk chunk, idx_t col_idx);
void duckdb_destroy_data_chunk(duckdb_data_chunk* chunk);
/* Untyped, so the cast must match the column's type: int64_t for BIGINT, duckdb_string_t for
   VARCHAR. */
void* duckdb_vector_get_data(duckdb_vector vector);
/* One bit per row, set when the row is valid; NULL means every row is. Row 70 is bit 6 of word 1. */
uint64_t* duckdb_vector_get_validity(duckdb_vector vector);
/* Needed before fetching the bitmap to write a NULL, since until then the vector may have none. */
void duckdb_vector_ensure_validity_writable(duckdb_vector vector);
void duckdb_validity_set_row_invalid(uint64_t* validity, idx_t row);
/* Copies the bytes into the vector's own storage, so a stack buffer will do as the source.
   `str_len` leaves out any NUL. */
void duckdb_vector_assign_string_element_len(duckdb_vector vector, idx_t index, const char* str,
                                             idx_t str_len);

duckdb_logical_type duckdb_create_logical_type(duckdb_type type);
void duckdb_destroy_logical_type(duckdb_logical_type* type);

duckdb_arrow_options duckdb_result_get_arrow_options(duckdb_result* result);
void duckdb_destroy_arrow_options(duckdb_arrow_options* arrow_options);
/* This and the three conversions below report failure by an error object, not a duckdb_state: test
   it with duckdb_error_data_has_error and read the message before destroying it. */
duckdb_error_data duckdb_to_arrow_schema(duckdb_arrow_options arrow_options,
                                         duckdb_logical_type* types, const char** names,
                                         idx_t column_count, struct ArrowSchema* out_schema);
duckdb_error_data duckdb_data_chunk_to_arrow(duckdb_arrow_options arrow_options,
                                             duckdb_data_chunk chunk,
                                             struct ArrowArray* out_arrow_array);
duckdb_error_data duckdb_schema_from_arrow(duckdb_connection connection, struct ArrowSchema* schema,
                                           duckdb_arrow_converted_schema* out_types);
duckdb_error_data duckdb_data_chunk_from_arrow(duckdb_connection connection,
                                               struct ArrowArray* arrow_array,
                                               duckdb_arrow_converted_schema converted_schema,
                                               duckdb_data_chunk* out_chunk);
void duckdb_destroy_arrow_converted_schema(duckdb_arrow_converted_schema* arrow_converted_schema);
bool duckdb_error_data_has_error(duckdb_error_data error_data);
const char* duckdb_error_data_message(duckdb_error_data error_data);
void duckdb_destroy_error_data(duckdb_error_data* error_data);

duckdb_state duckdb_appender_create(duckdb_connection connection, const char* schema,
                                    const char* table, duckdb_appender* out_appender);
duckdb_state duckdb_append_data_chunk(duckdb_appender appender, duckdb_data_chunk chunk);
const char* duckdb_appender_error(duckdb_appender appender);
duckdb_state duckdb_appender_destroy(duckdb_appender* appender);

duckdb_scalar_function duckdb_create_scalar_function(void);
void duckdb_destroy_scalar_function(duckdb_scalar_function* scalar_function);
void duckdb_scalar_function_set_name(duckdb_scalar_function scalar_function, const char* name);
void duckdb_scalar_function_add_parameter(duckdb_scalar_function scalar_function,
                                          duckdb_logical_type type);
void duckdb_scalar_function_set_return_type(duckdb_scalar_function scalar_function,
                                            duckdb_logical_type type);
/* The pointer comes back in each call through duckdb_scalar_function_get_extra_info. `destroy` may
   be null for static data, as with the Part values here. */
void duckdb_scalar_function_set_extra_info(duckdb_scalar_function scalar_function, void* extra_info,
                                           duckdb_delete_callback_t destroy);
void duckdb_scalar_function_set_function(duckdb_scalar_function scalar_function,
                                         duckdb_scalar_function_t function);
void duckdb_scalar_function_set_special_handling(duckdb_scalar_function scalar_function);
void* duckdb_scalar_function_get_extra_info(duckdb_function_info info);
/* Only records the error; the callback must still return by itself. */
void duckdb_scalar_function_set_error(duckdb_function_info info, const char* error);
duckdb_scalar_function_set duckdb_create_scalar_function_set(const char* name);
void duckdb_destroy_scalar_function_set(duckdb_scalar_function_set* scalar_function_set);
/* The caller keeps its own handle and destroys it afterwards. One set holds overloads of one name,
   here the forms with one and two arguments. */
duckdb_state duckdb_add_scalar_function_to_set(duckdb_scalar_function_set set,
                                               duckdb_scalar_function function);
duckdb_state duckdb_register_scalar_function_set(duckdb_connection con,
                                                 duckdb_scalar_function_set set);

#ifdef __cplusplus
}
#endif

#endif
