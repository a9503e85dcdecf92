// SPDX-License-Identifier: MIT
// fraclit's DuckDB scalar functions, registered by fraclit_duckdb_register
// from the module built beside these tests, against the row-by-row answers
// of the C interface. Skipped when DuckDB can't be had, except under CI=true.
#include "columns.hpp"
#include "duckdb_columns.hpp"
#include "duckdb_loader.hpp"
#include "options.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using fraclit::test::Cell;

// Checks the SQL functions by running them over a table of texts and counting the rows that differ
// from the C interface's answers. SetUp loads DuckDB, then the module, registers its functions on
// the test's connection and fills table t by the same formula as cellOf. For each option text a
// table of expected values is computed in C++ and joined to t by id, and SQL compares each
// function's result with its column. Refused texts make the value functions fail the whole query,
// so those rows are kept out of the counts and tested on their own by message.
const std::vector<std::string> TEXTS = {"1.5",
                                        "-2.5e-2",
                                        "",
                                        "   ",
                                        "1E5",
                                        "0.333333333",
                                        "1.2e20",
                                        "  3.25  ",
                                        "\t",
                                        "3.14159265358979323846",
                                        "1,5",
                                        "0",
                                        "-0.000000000001",
                                        "123456789012",
                                        "9.99999999e12",
                                        "5e-20",
                                        "+7",
                                        "1_000.5",
                                        "2,75",
                                        "-42"};

// This is more than two of DuckDB's chunks of 2048 rows, so the functions are called on several
// chunks, the last one only partly full.
constexpr int64_t ROWS = 5000;

Cell cellOf(int64_t i) {
    // The NULLs fall on ids 6, 19, 32 and so on; the CASE in SetUp repeats the test and must
    // change with it.
    if (i % 13 == 6) {
        return std::nullopt;
    }
    // 3 and the 20 texts share no factor, so the index runs through every text within 20 rows. Row
    // 1 takes TEXTS[3], the three blanks.
    return TEXTS[static_cast<std::size_t>(i * 3) % TEXTS.size()];
}

class DuckDBFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        api_ = fraclit::test::loadDuckDB(why);
        if (api_ != nullptr) {
            // RTLD_NOW resolves the module's symbols at once, so a missing one fails here with
            // dlerror's text and not in the middle of a query. RTLD_LOCAL keeps its symbols out of
            // the lookups of other libraries.
            module_ = dlopen(FRACLIT_DUCKDB_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (module_ == nullptr) {
                FAIL() << "can't load " << FRACLIT_DUCKDB_MODULE << ": " << dlerror();
            }
        } else if (fraclit::test::duckdbRequired()) {
            FAIL() << "DuckDB is required under CI=true: " << why;
        } else {
            GTEST_SKIP() << "DuckDB can't be had: " << why;
        }
        // The other branches have all returned by now, so module_ is set. The function is looked
        // up by name, which gives a bare pointer; the cast has to match its real signature.
        auto registerAll =
            reinterpret_cast<int (*)(duckdb_connection)>(dlsym(module_, "fraclit_duckdb_register"));
        ASSERT_NE(registerAll, nullptr);
        database_ = std::make_unique<fraclit::test::Database>(*api_);
        ASSERT_EQ(registerAll(database_->connection()), 0);
        // A null connection must be refused with 1, and the registration made just before has to
        // go on working.
        EXPECT_EQ(registerAll(nullptr), 1);
        std::string list = "[";
        for (const std::string& text : TEXTS) {
            list += (list.size() > 1 ? ", " : "") + fraclit::test::quoted(text);
        }
        list += "]";
        std::string error;
        // The + 1 is there because SQL lists count from 1: row 1 reads element 4, which is
        // TEXTS[3].
        ASSERT_TRUE(database_->run(
            "CREATE TABLE t AS SELECT i AS id, CASE WHEN i % 13 = 6 THEN NULL ELSE " + list +
                "[(i * 3) % " + std::to_string(TEXTS.size()) + " + 1] END AS x FROM range(" +
                std::to_string(ROWS) + ") AS r(i)",
            error))
            << error;
    }

    // The module stays loaded: the pattern its copy of the library compiled
    // stays reachable, as the program's own does.
    void TearDown() override { database_.reset(); }

    // Table `name` (id, fraction, numerator, denominator, status) of what
    // each row of t gives under the option text, NULL where the row gives
    // NULL; `good` says which rows give no error.
    void expectedTable(const std::string& name, const std::string& optionText) {
        fraclit_sql_options parsed;
        std::string tokens(optionText.size(), '\0');
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        // A return of 1 means the option text was accepted; the assertion stops before `parsed` is
        // read otherwise.
        ASSERT_EQ(fraclit_sql_parse_options(optionText.data(), optionText.size(), &parsed,
                                            tokens.data(), message, 1),
                  1);
        // This refers into `parsed`, which therefore has to stay in scope for the whole loop.
        const fraclit_options& options = parsed.translation;
        std::string error;
        ASSERT_TRUE(database_->run("CREATE TABLE " + name +
                                       " (id BIGINT, fraction VARCHAR, numerator BIGINT, "
                                       "denominator UBIGINT, status VARCHAR, good BOOLEAN)",
                                   error))
            << error;
        std::string sql;
        for (int64_t i = 0; i < ROWS; ++i) {
            const Cell cell = cellOf(i);
            const auto e = fraclit::test::expectedOf(cell, &options);
            const bool ok = e.status == FRACLIT_OK;
            // The text is built for every row but used only where the status is FRACLIT_OK.
            const std::string fraction =
                std::to_string(e.numerator) + "/" + std::to_string(e.denominator);
            // An empty `sql` marks the start of a batch and brings the INSERT; later rows only add
            // a tuple. The status is stored by name, as fraclit_status returns it. `good` also
            // covers missing rows, for which the value functions give NULL and no error.
            sql += (sql.empty() ? "INSERT INTO " + name + " VALUES (" : ", (") + std::to_string(i) +
                   ", " + (ok ? "'" + fraction + "'" : "NULL") + ", " +
                   (ok ? std::to_string(e.numerator) : "NULL") + ", " +
                   (ok ? std::to_string(e.denominator) : "NULL") + ", " + "'" +
                   std::string(fraclit_status_name(cell ? e.status : int32_t{FRACLIT_MISSING})) +
                   "', " + (ok || e.status == FRACLIT_MISSING ? "true" : "false") + ")";
            // Sends a batch after rows 999, 1999 and so on, and whatever is left after the last
            // row. Clearing the string makes the next row begin a new INSERT.
            if (i % 1000 == 999 || i == ROWS - 1) {
                ASSERT_TRUE(database_->run(sql, error)) << error;
                sql.clear();
            }
        }
    }

    // Rows where `call` (of x and the options) differs from `column` of the
    // expected table, over the rows `filter` keeps.
    int64_t differing(const std::string& expected, const std::string& call,
                      const std::string& column, const std::string& filter) {
        std::string error;
        // The filter is applied inside the subquery, where it can name `id` or `good`, while the
        // call stands outside and must reach the text as g.x. IS DISTINCT FROM also counts a NULL
        // against a value.
        const int64_t count =
            database_->value("SELECT count(*) FROM (SELECT t.x, e.* FROM t JOIN " + expected +
                                 " AS e USING (id) WHERE " + filter + ") AS g WHERE " + call +
                                 " IS DISTINCT FROM g." + column,
                             error);
        // A failed query is reported through its message, so a broken call can't pass for a count
        // of differences.
        EXPECT_EQ(error, "");
        return count;
    }

    const fraclit::test::DuckDB* api_ = nullptr;
    void* module_ = nullptr;
    std::unique_ptr<fraclit::test::Database> database_;
};

TEST_F(DuckDBFunctions, EachFunctionAndOptionTextGivesTheRowByRowAnswers) {
    const std::vector<std::string> optionTexts = {
        "", "exact", "python", "bounded:1000", "reduce", "exact, python"};
    int number = 0;
    for (const std::string& text : optionTexts) {
        SCOPED_TRACE("options '" + text + "'");
        // The fixture's database is shared by all option texts, so each gets a table of its own,
        // e0 to e5.
        const std::string name = "e" + std::to_string(number++);
        expectedTable(name, text);
        // The one-argument forms are the defaults'.
        const std::string args = text.empty() ? "g.x" : "g.x, " + fraclit::test::quoted(text);
        // fraclit_status names a refusal instead of raising it, so it is compared on all rows; the
        // three calls below keep to the good ones.
        EXPECT_EQ(differing(name, "fraclit_status(" + args + ")", "status", "true"), 0);
        EXPECT_EQ(differing(name, "fraclit(" + args + ")", "fraction", "good"), 0);
        EXPECT_EQ(differing(name, "fraclit_numerator(" + args + ")", "numerator", "good"), 0);
        EXPECT_EQ(differing(name, "fraclit_denominator(" + args + ")", "denominator", "good"), 0);
    }
}

TEST_F(DuckDBFunctions, OptionsPerRowAndNullOptions) {
    expectedTable("plain", "");
    expectedTable("exact", "exact");
    std::string error;
    // Options that change from row to row: exact on the even ids.
    const std::string call = "fraclit_status(g.x, CASE WHEN g.id % 2 = 0 THEN 'exact' ELSE '' END)";
    // Even ids must match the table made with "exact" and odd ids the default one, which fails if
    // the options of one row are used for a whole chunk.
    EXPECT_EQ(differing("exact", call, "status", "id % 2 = 0"), 0);
    EXPECT_EQ(differing("plain", call, "status", "id % 2 = 1"), 0);
    // NULL options give NULL on each row, those with a NULL text included, so the count is all
    // 5000.
    EXPECT_EQ(
        database_->value("SELECT count(*) FROM t WHERE fraclit_status(x, NULL) IS NULL", error),
        ROWS);
}

TEST_F(DuckDBFunctions, RefusedTextsAndOptionsAreErrorsOfTheQuery) {
    const struct {
        const char* sql;
        // Only a part of the error, looked for with find, since DuckDB may put words of its own
        // around it.
        const char* message;
    } cases[] = {
        {"SELECT fraclit('1E5')",
         "fraclit: '1E5': not a number literal: the exponent marker is a lower-case 'e'"},
        {"SELECT fraclit_numerator('1.2e20')", "fraclit: '1.2e20': out of range"},
        {"SELECT fraclit_denominator('1.5', 'fast')", "fraclit: bad option string 'fast'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The query itself has to fail; a NULL result would count as success here.
        EXPECT_FALSE(database_->run(c.sql, error)) << c.sql;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // A denominator past int64 is DuckDB's UBIGINT.
    EXPECT_EQ(database_->value(
                  "SELECT fraclit_denominator('6e-20') = 16666666666666665984::UBIGINT", error),
              1)
        << error;
    // A blank text is missing and not refused: the query succeeds and its single row is NULL.
    EXPECT_EQ(
        database_->value("SELECT count(*) FROM (SELECT fraclit(' ') AS f) WHERE f IS NULL", error),
        1);
}

} // namespace
