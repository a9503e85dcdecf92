// SPDX-License-Identifier: MIT
// The Arrow calls on DuckDB's own Arrow export: string columns of each
// layout DuckDB gives, sliced, with NULLs and dictionary-encoded, translated
// and sent back into DuckDB, where SQL compares them with the row-by-row
// answers. Skipped when the library can't be had, except under CI=true.
#include "duckdb_columns.hpp"

#include <fraclit/arrow.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fraclit::test::Cell;
using fraclit::test::Expected;

// Literals, refusals, blanks and texts past a view's twelve inline bytes;
// distinct, so that they can make an ENUM.
const std::vector<std::string> TEXTS = {"1.5",
                                        "-2.5e-2",
                                        "",
                                        "   ",
                                        "abc",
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
                                        "1234567890123",
                                        "9.99999999e12",
                                        "5e-20",
                                        "+7",
                                        "100000000000.5",
                                        "-42"};

// The last chunk holds 5000 - 2 * 2048 = 904 rows, fewer than the longest skip in SLICES, so one
// slice of it comes out empty.
constexpr int64_t ROWS = 5000; // three of DuckDB's chunks of 2048

// Row i of the table the tests make: NULL every eleventh, else a text.
Cell cellOf(int64_t i) {
    // The CASE expression in open has to keep this same test and index, because the answers are
    // worked out from cellOf and not read back from the table.
    if (i % 11 == 4) {
        return std::nullopt;
    }
    // Row 1, for example, takes index 7 % 21 = 7, the text "1.2e20".
    return TEXTS[static_cast<std::size_t>(i * 7) % TEXTS.size()];
}

std::string textList() {
    std::string list = "[";
    for (const std::string& text : TEXTS) {
        // The size passes 1 as soon as one text is in, since even an empty text adds its two
        // quotes, so the comma is left out only before the first.
        list += (list.size() > 1 ? ", " : "") + fraclit::test::quoted(text);
    }
    return list + "]";
}

struct LayoutCase {
    // The Arrow format string the export must carry under these settings.
    const char* format;
    // SQL that open runs ahead of its own statements, joined to them by a semicolon.
    const char* settings;
};

// In Arrow's format strings "u" is text with 32-bit offsets, "U" text with 64-bit offsets and "vu"
// string views. The first case takes DuckDB's defaults, so its SQL is a query without effect.
const LayoutCase LAYOUTS[] = {
    {"u", "SELECT 1"},
    {"U", "SET arrow_large_buffer_size = true"},
    {"vu", "SET produce_arrow_string_view = true; SET arrow_output_version = '1.4'"},
};

class DuckDBArrow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        api_ = fraclit::test::loadDuckDB(why);
        // FAIL and GTEST_SKIP both return from SetUp, and GoogleTest then leaves out the test
        // body, so the tests can use api_ without a null check.
        if (api_ == nullptr) {
            if (fraclit::test::duckdbRequired()) {
                FAIL() << "DuckDB is required under CI=true: " << why;
            }
            GTEST_SKIP() << "DuckDB can't be had: " << why;
        }
    }

    // A database with table t(id, x) of ROWS rows and the ENUM type lit.
    std::unique_ptr<fraclit::test::Database> open(const LayoutCase& layout) {
        auto database = std::make_unique<fraclit::test::Database>(*api_);
        std::string error;
        // SQL lists count from 1, hence the + 1 that cellOf doesn't have: row 1 reads element 7 %
        // 21 + 1 = 8, which is TEXTS[7].
        const std::string sql =
            std::string(layout.settings) + "; CREATE TYPE lit AS ENUM (SELECT unnest(" +
            textList() +
            ")); CREATE TABLE t AS SELECT i AS id, CASE WHEN i % 11 = 4 THEN NULL "
            "ELSE " +
            textList() + "[(i * 7) % " + std::to_string(TEXTS.size()) +
            " + 1] END AS x FROM range(" + std::to_string(ROWS) + ") AS r(i)";
        // The ASSERT macros need a function returning void, so a failure here is only recorded and
        // the caller still gets the database.
        EXPECT_TRUE(database->run(sql, error)) << error;
        return database;
    }

    const fraclit::test::DuckDB* api_ = nullptr;
};

// The answers for rows `first` to `first + count - 1` of t under the default options; a count of 0
// gives an empty list, as a fully skipped chunk needs.
std::vector<Expected> expectedRows(int64_t first, int64_t count) {
    std::vector<Expected> expected;
    for (int64_t i = first; i < first + count; ++i) {
        expected.push_back(fraclit::test::expectedOf(cellOf(i), nullptr));
    }
    return expected;
}

// The struct results of `array` (`schema`'s), checked against the rows from
// `first` on in C++, and kept for DuckDB.
void translateChunk(const ArrowSchema& schema, const ArrowArray& array, int64_t first,
                    ArrowSchema& outSchema, std::vector<ArrowArray>& results) {
    // Both are left unset for the call to fill, and are read only once the code is known to be
    // FRACLIT_ARROW_OK.
    ArrowSchema resultSchema;
    ArrowArray result;
    const int32_t code =
        fraclit_arrow_translate_struct(&schema, &array, nullptr, &resultSchema, &result);
    ASSERT_EQ(code, FRACLIT_ARROW_OK) << fraclit_arrow_error_name(code);
    std::string fault;
    const auto got = fraclit::test::readResults(*result.children[0], *result.children[1],
                                                *result.children[2], fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(got, expectedRows(first, array.length));
    // One schema serves all the chunks, so the first is kept and each later one released at once.
    // This relies on the caller starting with a zeroed outSchema.
    if (outSchema.release == nullptr) {
        outSchema = resultSchema;
    } else {
        resultSchema.release(&resultSchema);
    }
    // The copy takes over the ownership, so the local struct must not be released as well.
    results.push_back(result);
}

// Slices of a chunk: from `skip` on, `cut` elements short of its end.
struct Slice {
    int64_t skip;
    int64_t cut;
};

// A skip of 1, 3 or 13 starts inside a byte of the validity bits, one of 8 or 64 on a byte's edge.
// On a chunk of 2048 rows {3, 5} leaves 2040 and {1000, 999} leaves 49.
const Slice SLICES[] = {{0, 0}, {1, 0}, {3, 5}, {8, 1}, {13, 100}, {64, 0}, {1000, 999}};

// Every chunk of `column`, each slice of it, through fraclit and back into
// DuckDB as table `table`, which SQL then compares with the answers.
void checkColumn(const fraclit::test::Database& database, const fraclit::test::DuckDB& api,
                 const fraclit::test::ExportedColumn& column, const std::string& table) {
    int sliceNumber = 0;
    for (const Slice& slice : SLICES) {
        ArrowSchema schema{};
        std::vector<ArrowArray> results;
        std::vector<Expected> expected;
        int64_t first = 0;
        for (std::size_t i = 0; i < column.chunks(); ++i) {
            const ArrowArray& chunk = column.chunk(i);
            // This is a shallow copy: the buffers still belong to the column, so the slice is
            // never released here.
            ArrowArray sliced = chunk;
            // The skip is held to the chunk's length: for the 904 rows of the last chunk a skip of
            // 1000 becomes 904, and the length below becomes 0.
            const int64_t skip = slice.skip < chunk.length ? slice.skip : chunk.length;
            sliced.offset += skip;
            sliced.length =
                chunk.length - skip - slice.cut > 0 ? chunk.length - skip - slice.cut : 0;
            translateChunk(column.schema(), sliced, first + skip, schema, results);
            const auto rows = expectedRows(first + skip, sliced.length);
            expected.insert(expected.end(), rows.begin(), rows.end());
            // This moves on by the whole chunk and not the slice, so that `first` stays the id of
            // the next chunk's first row.
            first += chunk.length;
        }
        EXPECT_EQ(first, ROWS);
        // A failed assertion in translateChunk returns only from that function, so this stops the
        // import when no chunk has given a schema.
        ASSERT_NE(schema.release, nullptr);
        std::string error;
        // All slices share one database, so each needs a table name of its own: r_0, r_1 and so
        // on.
        const std::string name = table + "_" + std::to_string(sliceNumber++);
        ASSERT_TRUE(fraclit::test::importResults(api, database, name, schema, results, error))
            << error;
        EXPECT_EQ(fraclit::test::rowsDiffering(database, name, expected, error), 0) << error;
        EXPECT_EQ(database.value("SELECT count(*) FROM " + name, error),
                  static_cast<int64_t>(expected.size()));
    }
}

TEST_F(DuckDBArrow, EachLayoutSlicedWithNullsGivesTheRowByRowAnswersInSql) {
    for (const LayoutCase& layout : LAYOUTS) {
        SCOPED_TRACE(layout.format);
        auto database = open(layout);
        fraclit::test::ExportedColumn column;
        std::string error;
        // The ORDER BY ties a row's position in the export to its id, which is what cellOf
        // computes from.
        ASSERT_TRUE(fraclit::test::exportColumn(*api_, *database, "SELECT x FROM t ORDER BY id",
                                                column, error))
            << error;
        // This shows that the settings took effect; without it the three cases could all run on
        // one layout unnoticed.
        EXPECT_STREQ(column.schema().format, layout.format);
        EXPECT_EQ(column.chunks(), 3U);
        checkColumn(*database, *api_, column, "r");
    }
}

TEST_F(DuckDBArrow, DictionaryEncodedColumnsFromAnEnum) {
    for (const LayoutCase& layout : LAYOUTS) {
        SCOPED_TRACE(layout.format);
        auto database = open(layout);
        fraclit::test::ExportedColumn column;
        std::string error;
        ASSERT_TRUE(fraclit::test::exportColumn(
            *api_, *database, "SELECT CAST(x AS lit) FROM t ORDER BY id", column, error))
            << error;
        // In a dictionary-encoded column the schema's own format is that of the indices, and the
        // texts sit in the dictionary. Here the 21 values of the ENUM fit an unsigned byte.
        ASSERT_NE(column.schema().dictionary, nullptr);
        EXPECT_STREQ(column.schema().format, "C"); // fewer than 256 values
        checkColumn(*database, *api_, column, "d");
    }
}

// A stream over the chunks of an exported column, each moved out in turn.
struct ChunkStream {
    // Borrowed: the column has to outlive the stream and whatever was handed out from it.
    fraclit::test::ExportedColumn* column;
    // Index of the chunk to give next; equal to chunks() once the stream is at its end.
    std::size_t next;
};

void releaseNothing(ArrowSchema* schema) {
    schema->release = nullptr;
}

// Assigning to a release member picks the overload by its pointer type. Marking is enough, since
// ~ExportedColumn frees the memory.
void releaseNothing(ArrowArray* array) {
    array->release = nullptr;
}

// The chunks are handed out as copies the column keeps alive.
ArrowArrayStream streamOver(ChunkStream& state) {
    // The lambdas capture nothing, so they convert to the plain function pointers of the C
    // interface and reach their state through private_data. `state` must therefore outlive the
    // stream.
    ArrowArrayStream stream{};
    stream.get_schema = [](ArrowArrayStream* s, ArrowSchema* out) {
        *out = static_cast<ChunkStream*>(s->private_data)->column->schema();
        out->release = &releaseNothing;
        return 0;
    };
    stream.get_next = [](ArrowArrayStream* s, ArrowArray* out) {
        auto& own = *static_cast<ChunkStream*>(s->private_data);
        // A stream ends with a return of 0 and an array marked released, not with an error code.
        if (own.next == own.column->chunks()) {
            out->release = nullptr;
            return 0;
        }
        *out = own.column->chunk(own.next++);
        out->release = &releaseNothing;
        return 0;
    };
    // Neither callback above reports an error, so there is no message to give.
    stream.get_last_error = [](ArrowArrayStream*) -> const char* { return nullptr; };
    stream.release = [](ArrowArrayStream* s) { s->release = nullptr; };
    stream.private_data = &state;
    return stream;
}

TEST_F(DuckDBArrow, ChunkedColumnsThroughTheStream) {
    for (const LayoutCase& layout : LAYOUTS) {
        SCOPED_TRACE(layout.format);
        auto database = open(layout);
        fraclit::test::ExportedColumn column;
        std::string error;
        ASSERT_TRUE(fraclit::test::exportColumn(*api_, *database, "SELECT x FROM t ORDER BY id",
                                                column, error))
            << error;
        ChunkStream state{&column, 0};
        ArrowArrayStream input = streamOver(state);
        ArrowArrayStream output;
        ASSERT_EQ(fraclit_arrow_translate_stream(&input, nullptr, &output), FRACLIT_ARROW_OK);
        ArrowSchema schema;
        ASSERT_EQ(output.get_schema(&output, &schema), 0);
        std::vector<ArrowArray> results;
        for (;;) {
            ArrowArray array;
            ASSERT_EQ(output.get_next(&output, &array), 0);
            // An array without a release callback is the end of the stream and holds nothing to
            // free.
            if (array.release == nullptr) {
                break;
            }
            results.push_back(array);
        }
        // Arrays and schema taken from an Arrow stream have release callbacks of their own, so
        // they stay usable after the stream is gone.
        output.release(&output);
        ASSERT_TRUE(fraclit::test::importResults(*api_, *database, "s", schema, results, error))
            << error;
        // The chunks must come out in the order they went in, as row k of the table is compared
        // with the answer for id k.
        EXPECT_EQ(fraclit::test::rowsDiffering(*database, "s", expectedRows(0, ROWS), error), 0)
            << error;
    }
}

} // namespace
