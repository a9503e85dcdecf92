// SPDX-License-Identifier: MIT
// Columns from DuckDB's own Arrow export, and results sent back into DuckDB
// to be compared with SQL.
#ifndef FRACLIT_TESTS_ARROW_DUCKDB_COLUMNS_HPP
#define FRACLIT_TESTS_ARROW_DUCKDB_COLUMNS_HPP

#include "columns.hpp"
#include "duckdb_loader.hpp"

#include <string>
#include <vector>

namespace fraclit::test {

// The first column of a query's result in DuckDB's Arrow, one array per
// chunk: children of DuckDB's structs of the chunk's columns, which stay
// alive with them (DuckDB's child schemas point into their parent's data).
// Released with the object.
struct ExportedColumn {
    ArrowSchema top{};
    std::vector<ArrowArray> tops;
    const ArrowSchema& schema() const { return *top.children[0]; }
    const ArrowArray& chunk(std::size_t i) const { return *tops[i].children[0]; }
    std::size_t chunks() const { return tops.size(); }
    ExportedColumn() = default;
    ExportedColumn(const ExportedColumn&) = delete;
    ExportedColumn& operator=(const ExportedColumn&) = delete;
    ~ExportedColumn();
};

// The first column of `sql`'s result; false with DuckDB's message.
bool exportColumn(const DuckDB& api, const Database& database, const std::string& sql,
                  ExportedColumn& column, std::string& error);

// `schema` (a struct of numerator, denominator and status, released here)
// and the arrays of `arrays` (moved into DuckDB) appended to a new table
// `table`, in order; false with DuckDB's message.
bool importResults(const DuckDB& api, const Database& database, const std::string& table,
                   ArrowSchema& schema, std::vector<ArrowArray>& arrays, std::string& error);

// How many rows of `table` (in insertion order) differ from `expected`, by
// SQL over `table` and a table of the expected values; -1 on an error.
int64_t rowsDiffering(const Database& database, const std::string& table,
                      const std::vector<Expected>& expected, std::string& error);

// `text` as an SQL string literal.
std::string quoted(const std::string& text);

} // namespace fraclit::test

#endif
