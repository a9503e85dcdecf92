// SPDX-License-Identifier: MIT
#include "duckdb_columns.hpp"

namespace fraclit::test {
namespace {

// Moves columns between DuckDB and the Arrow C structs, and lets SQL judge the results. An export
// runs a query, converts the schema and then drains the result chunk by chunk into an
// ExportedColumn, which owns the arrays from then on. An import goes the other way: the schema is
// converted once, each array becomes a data chunk, and an appender writes the chunks to a new
// table. The comparison then pairs that table's rows with expected ones by position, so it needs a
// table filled in order. Errors travel as text in `error`, where an empty string means success.
bool exportChunks(const DuckDB& api, duckdb_result& result, duckdb_arrow_options options,
                  ExportedColumn& column, std::string& error) {
    for (;;) {
        duckdb_data_chunk chunk = api.duckdb_fetch_chunk(result);
        if (chunk == nullptr) {
            return true;
        }
        ArrowArray array;
        error = takeError(api, api.duckdb_data_chunk_to_arrow(options, chunk, &array));
        api.duckdb_destroy_data_chunk(&chunk);
        if (!error.empty()) {
            return false;
        }
        column.tops.push_back(array);
    }
}

} // namespace

ExportedColumn::~ExportedColumn() {
    // Releasing a top struct releases its children too, so the column inside needs no call of its
    // own. The null checks cover an export that stopped early.
    for (ArrowArray& chunk : tops) {
        if (chunk.release != nullptr) {
            chunk.release(&chunk);
        }
    }
    if (top.release != nullptr) {
        top.release(&top);
    }
}

bool exportColumn(const DuckDB& api, const Database& database, const std::string& sql,
                  ExportedColumn& column, std::string& error) {
    duckdb_result result;
    // A failed query still leaves a result, which holds the message; the text is copied into
    // `error` before the result is destroyed.
    if (api.duckdb_query(database.connection(), sql.c_str(), &result) != DuckDBSuccess) {
        error = api.duckdb_result_error(&result);
        api.duckdb_destroy_result(&result);
        return false;
    }
    duckdb_arrow_options options = api.duckdb_result_get_arrow_options(&result);
    duckdb_logical_type type = api.duckdb_column_logical_type(&result, 0);
    const char* names[] = {"x"};
    // The schema and the chunks are converted with the same options, so the buffers have the
    // layout the schema names.
    error = takeError(api, api.duckdb_to_arrow_schema(options, &type, names, 1, &column.top));
    // No chunk is fetched when the schema failed. Both outcomes go on to the three destroy calls
    // below.
    bool ok = error.empty() && exportChunks(api, result, options, column, error);
    api.duckdb_destroy_logical_type(&type);
    api.duckdb_destroy_arrow_options(&options);
    api.duckdb_destroy_result(&result);
    return ok;
}

bool importResults(const DuckDB& api, const Database& database, const std::string& table,
                   ArrowSchema& schema, std::vector<ArrowArray>& arrays, std::string& error) {
    // The columns stand in the order of the struct's children, numerator, denominator and status,
    // since the chunks are appended by position.
    if (!database.run("CREATE TABLE " + table +
                          " (numerator BIGINT, denominator UBIGINT, status TINYINT)",
                      error)) {
        return false;
    }
    duckdb_arrow_converted_schema converted = nullptr;
    error =
        takeError(api, api.duckdb_schema_from_arrow(database.connection(), &schema, &converted));
    // From here on only the converted form is used, so the schema goes whether or not the
    // conversion worked.
    schema.release(&schema);
    duckdb_appender appender = nullptr;
    if (error.empty() && api.duckdb_appender_create(database.connection(), nullptr, table.c_str(),
                                                    &appender) != DuckDBSuccess) {
        error = "can't make an appender";
    }
    // The loop runs on after an error, because the remaining arrays still have to be released; the
    // checks on `error` keep them from being converted or appended.
    for (ArrowArray& array : arrays) {
        duckdb_data_chunk chunk = nullptr;
        if (error.empty()) {
            error = takeError(api, api.duckdb_data_chunk_from_arrow(database.connection(), &array,
                                                                    converted, &chunk));
        }
        if (error.empty() && api.duckdb_append_data_chunk(appender, chunk) != DuckDBSuccess) {
            error = api.duckdb_appender_error(appender);
        }
        // A chunk that was made has taken the array over, and destroying it lets go of the data.
        // Without one, an array whose release is still set remains to be freed here.
        if (chunk != nullptr) {
            api.duckdb_destroy_data_chunk(&chunk);
        } else if (array.release != nullptr) {
            array.release(&array); // not taken by DuckDB
        }
    }
    // Destroying the appender flushes its rows, so a late failure can show up here. The test of
    // `error` comes last so that the destroy call runs even after an earlier error, whose message
    // is then kept.
    if (appender != nullptr && api.duckdb_appender_destroy(&appender) != DuckDBSuccess &&
        error.empty()) {
        error = "the appender failed to flush";
    }
    if (converted != nullptr) {
        api.duckdb_destroy_arrow_converted_schema(&converted);
    }
    return error.empty();
}

int64_t rowsDiffering(const Database& database, const std::string& table,
                      const std::vector<Expected>& expected, std::string& error) {
    const std::string wanted = table + "_expected";
    if (!database.run("CREATE TABLE " + wanted +
                          " (id BIGINT, numerator BIGINT, denominator UBIGINT, status TINYINT)",
                      error)) {
        return -1;
    }
    // The rows go in by batches of 1000 to bound the length of a statement: 5000 rows make five,
    // and an empty list makes none.
    for (std::size_t start = 0; start < expected.size(); start += 1000) {
        std::string sql = "INSERT INTO " + wanted + " VALUES ";
        for (std::size_t i = start; i < expected.size() && i < start + 1000; ++i) {
            const Expected& e = expected[i];
            // Where the status isn't FRACLIT_OK the table must hold NULL for both numbers,
            // whatever the Expected carries.
            const bool ok = e.status == FRACLIT_OK;
            sql += (i == start ? "(" : ", (") + std::to_string(i) + ", " +
                   (ok ? std::to_string(e.numerator) : "NULL") + ", " +
                   (ok ? std::to_string(e.denominator) : "NULL") + ", " + std::to_string(e.status) +
                   ")";
        }
        if (!database.run(sql, error)) {
            return -1;
        }
    }
    // In a freshly filled table rowid counts from 0, as the ids above do. The FULL JOIN keeps rows
    // that lack a partner on either side, so a missing or surplus row counts as a difference. IS
    // DISTINCT FROM takes two NULLs as equal and a NULL against a value as different, where <>
    // would give NULL and drop the row.
    return database.value("SELECT count(*) FROM (SELECT rowid AS id, * FROM " + table +
                              ") AS got FULL JOIN " + wanted +
                              " AS wanted ON got.id = wanted.id WHERE got.id IS NULL OR "
                              "wanted.id IS NULL OR got.numerator IS DISTINCT FROM "
                              "wanted.numerator OR got.denominator IS DISTINCT FROM "
                              "wanted.denominator OR got.status IS DISTINCT FROM wanted.status",
                          error);
}

std::string quoted(const std::string& text) {
    std::string sql = "'";
    for (char c : text) {
        // A quote inside the text is doubled, so it's becomes 'it''s'.
        sql += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return sql + "'";
}

} // namespace fraclit::test
