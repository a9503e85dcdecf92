// SPDX-License-Identifier: MIT
// DuckDB's C library, loaded at run time from $FRACLIT_DUCKDB_LIBRARY (which
// fetch_duckdb.sh fetches), and a connection to an in-memory database.
#ifndef FRACLIT_TESTS_ARROW_DUCKDB_LOADER_HPP
#define FRACLIT_TESTS_ARROW_DUCKDB_LOADER_HPP

#include "duckdb_capi.h"

#include <cstdint>
#include <string>

namespace fraclit::test {

#define FRACLIT_DUCKDB_CALLS(X)                                                                    \
    X(duckdb_open)                                                                                 \
    X(duckdb_close)                                                                                \
    X(duckdb_connect)                                                                              \
    X(duckdb_disconnect)                                                                           \
    X(duckdb_query)                                                                                \
    X(duckdb_destroy_result)                                                                       \
    X(duckdb_result_error)                                                                         \
    X(duckdb_value_int64)                                                                          \
    X(duckdb_column_logical_type)                                                                  \
    X(duckdb_fetch_chunk)                                                                          \
    X(duckdb_data_chunk_get_size)                                                                  \
    X(duckdb_destroy_data_chunk)                                                                   \
    X(duckdb_destroy_logical_type)                                                                 \
    X(duckdb_result_get_arrow_options)                                                             \
    X(duckdb_destroy_arrow_options)                                                                \
    X(duckdb_to_arrow_schema)                                                                      \
    X(duckdb_data_chunk_to_arrow)                                                                  \
    X(duckdb_schema_from_arrow)                                                                    \
    X(duckdb_data_chunk_from_arrow)                                                                \
    X(duckdb_destroy_arrow_converted_schema)                                                       \
    X(duckdb_error_data_has_error)                                                                 \
    X(duckdb_error_data_message)                                                                   \
    X(duckdb_destroy_error_data)                                                                   \
    X(duckdb_appender_create)                                                                      \
    X(duckdb_append_data_chunk)                                                                    \
    X(duckdb_appender_error)                                                                       \
    X(duckdb_appender_destroy)

struct DuckDB {
#define FRACLIT_DUCKDB_POINTER(name) decltype(&::name) name = nullptr;
    FRACLIT_DUCKDB_CALLS(FRACLIT_DUCKDB_POINTER)
#undef FRACLIT_DUCKDB_POINTER
};

// The library, loaded once (with RTLD_GLOBAL, so that a module loaded after
// it finds DuckDB's symbols); nullptr, with the reason in `why`, when it
// can't be had.
const DuckDB* loadDuckDB(std::string& why);

// Whether a test that can't have DuckDB fails rather than skips: under
// CI=true, where the fetch step must have run.
bool duckdbRequired();

// An in-memory database and a connection to it.
class Database {
public:
    explicit Database(const DuckDB& api);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    duckdb_connection connection() const { return connection_; }
    // Runs `sql`; false with DuckDB's message in `error`.
    bool run(const std::string& sql, std::string& error) const;
    // The first column of the first row of `sql`'s result, as int64 (-1 and
    // `error` set when the query fails).
    int64_t value(const std::string& sql, std::string& error) const;

private:
    const DuckDB& api_;
    duckdb_database database_ = nullptr;
    duckdb_connection connection_ = nullptr;
};

// DuckDB's message of an error record, destroying it; "" when it holds none.
std::string takeError(const DuckDB& api, duckdb_error_data error);

} // namespace fraclit::test

#endif
