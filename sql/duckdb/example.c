/* SPDX-License-Identifier: MIT */
/* A C program that embeds DuckDB with fraclit's functions: the example of
 * sql/duckdb/README.md, built and run by the tests. */
#include <duckdb.h>

#include "fraclit_duckdb.h"

#include <stdio.h>

/* Runs one query through fraclit's functions on an in-memory database and prints each column on
   its own line. Registration has to follow the connection and precede the query, which names the
   functions. */
int main(void) {
    duckdb_database database;
    duckdb_connection connection;
    duckdb_result result;
    idx_t column;
    if (duckdb_open(NULL, &database) != DuckDBSuccess ||
        duckdb_connect(database, &connection) != DuckDBSuccess ||
        fraclit_duckdb_register(connection) != DuckDBSuccess) {
        return 1;
    }
    if (duckdb_query(connection,
                     "SELECT fraclit('2.5e-2'), fraclit_numerator('1.5', 'reduce'), "
                     "fraclit_status('  '), fraclit('3.14159', 'bounded:100')",
                     &result) != DuckDBSuccess) {
        fprintf(stderr, "%s\n", duckdb_result_error(&result));
        return 1;
    }
    /* The bound matches the four expressions selected; the query has no FROM, so row 0 is the only
       row. */
    for (column = 0; column < 4; ++column) {
        char* value = duckdb_value_varchar(&result, column, 0);
        printf("%s\n", value);
        duckdb_free(value);
    }
    /* Released in reverse order of creation. */
    duckdb_destroy_result(&result);
    duckdb_disconnect(&connection);
    duckdb_close(&database);
    return 0;
}
