// SPDX-License-Identifier: MIT
// The Arrow calls on columns built here, every buffer ending at a guard
// page: each layout, offset, null pattern and dictionary against the
// row-by-row answers, and each fault of a layout as its error.
#include "columns.hpp"

#include <fraclit/arrow.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fraclit::test::Cell;
using fraclit::test::Column;
using fraclit::test::Expected;
using fraclit::test::Layout;
using fraclit::test::makeColumn;
using fraclit::test::translateCode;

// Literals, refusals, blanks and texts past a view's twelve inline bytes.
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
                                        "12345678901",
                                        "123456789012",
                                        "1234567890123",
                                        " 1.25e1   pad",
                                        "9.99999999e12",
                                        "5e-20",
                                        "1_000.5",
                                        "+7",
                                        "1/3",
                                        "2,75"};

// `count` cells cycling through TEXTS, every `nullEvery`-th one null.
std::vector<Cell> cellsOf(std::size_t count, std::size_t nullEvery) {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < count; ++i) {
        // With `nullEvery` 1 every cell is null, with 64 cells 63 and 127 are, and 0 gives no
        // nulls and must be tested before the remainder.
        if (nullEvery != 0 && i % nullEvery == nullEvery - 1) {
            cells.emplace_back(std::nullopt);
        } else {
            // 7 and the 24 texts share no factor, so the steps 0, 7, 14, 21, 4 and so on reach
            // each text before one repeats, while neighbours are far apart in the list.
            cells.emplace_back(TEXTS[(i * 7) % TEXTS.size()]);
        }
    }
    return cells;
}

// Builds the expected rows from single-value calls, skipping the cells before the array's offset.
// The inner call is qualified because this function hides the one for a single cell.
std::vector<Expected> expectedOf(const std::vector<Cell>& cells, std::size_t offset,
                                 const fraclit_options* options) {
    std::vector<Expected> expected;
    for (std::size_t i = offset; i < cells.size(); ++i) {
        expected.push_back(fraclit::test::expectedOf(cells[i], options));
    }
    return expected;
}

// Translates a column and returns its rows as plain values, after checking the three result arrays
// against each other and releasing them. The inputs are not released, so a caller may use them
// again.
std::vector<Expected> translated(const ArrowSchema& schema, const ArrowArray& array,
                                 const fraclit_options* options) {
    ArrowArray out[3];
    const int32_t code =
        fraclit_arrow_translate(&schema, &array, options, &out[0], &out[1], &out[2]);
    EXPECT_EQ(code, FRACLIT_ARROW_OK) << fraclit_arrow_error_name(code);
    // EXPECT_EQ only records the failure and goes on, so the return is needed: after an error the
    // outputs are not filled and must not be read or released.
    if (code != FRACLIT_ARROW_OK) {
        return {};
    }
    std::string fault;
    std::vector<Expected> results = fraclit::test::readResults(out[0], out[1], out[2], fault);
    EXPECT_EQ(fault, "");
    // The rows have been copied out by now, so the arrays can go. A release has to clear its own
    // callback.
    for (ArrowArray& result : out) {
        result.release(&result);
        EXPECT_EQ(result.release, nullptr);
    }
    return results;
}

// Starts from the defaults so that a change names only the fields it is about. A plain function
// pointer is enough, as the lambdas passed in capture nothing.
fraclit_options optionsWith(void (*change)(fraclit_options&)) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    change(options);
    return options;
}

const Layout LAYOUTS[] = {Layout::offsets32, Layout::offsets64, Layout::views};

TEST(ArrowColumn, EachLayoutOffsetAndNullPatternGivesTheRowByRowAnswers) {
    // 8 and 64 start on a whole byte or word of the validity bitmap; 1, 3, 13 and 67 start inside
    // a byte.
    const std::size_t offsets[] = {0, 1, 3, 8, 13, 64, 67};
    // From no nulls at all, over all null, to one null in 64 cells, which leaves long runs of
    // valid cells between nulls.
    const std::size_t nullEvery[] = {0, 1, 2, 5, 64};
    for (Layout layout : LAYOUTS) {
        for (std::size_t offset : offsets) {
            for (std::size_t every : nullEvery) {
                // Unknown nulls are announced by a null count of -1, and the answers must not
                // differ from those with the true count.
                for (bool unknownNulls : {false, true}) {
                    // formatOf has no using-declaration; it is found through the namespace of its
                    // Layout argument.
                    SCOPED_TRACE(std::string(formatOf(layout)) + " offset " +
                                 std::to_string(offset) + " null every " + std::to_string(every));
                    // The cells before the offset are added on top, so the array has 150 elements
                    // at each offset.
                    const std::vector<Cell> cells = cellsOf(offset + 150, every);
                    auto column =
                        makeColumn(cells, layout, static_cast<int64_t>(offset), 2, unknownNulls);
                    EXPECT_EQ(translated(column->schema, column->array, nullptr),
                              expectedOf(cells, offset, nullptr));
                }
            }
        }
    }
}

TEST(ArrowColumn, OptionsAreThoseOfTheOtherCalls) {
    const fraclit_options cases[] = {
        optionsWith([](fraclit_options& o) { o.method = FRACLIT_METHOD_EXACT; }),
        optionsWith([](fraclit_options& o) { o.decimal_separator = ','; }),
        optionsWith([](fraclit_options& o) { o.syntax = FRACLIT_SYNTAX_PYTHON; }),
        optionsWith([](fraclit_options& o) {
            o.method = FRACLIT_METHOD_BOUNDED;
            o.max_denominator = 1000;
        }),
        optionsWith([](fraclit_options& o) {
            o.method = FRACLIT_METHOD_GRID;
            o.denominator = 16;
            o.rounding = FRACLIT_ROUNDING_UP;
        }),
        optionsWith([](fraclit_options& o) { o.reduce = 1; }),
    };
    // TEXTS has "1,5" and "2,75" for the comma and "1_000.5" for the Python syntax, so those
    // options meet texts written for them.
    const std::vector<Cell> cells = cellsOf(100, 9);
    for (const fraclit_options& options : cases) {
        for (Layout layout : LAYOUTS) {
            auto column = makeColumn(cells, layout, 5);
            // The expected rows come from the single-value call with the same options, so the test
            // compares two ways to an answer and holds no fractions of its own.
            EXPECT_EQ(translated(column->schema, column->array, &options),
                      expectedOf(cells, 5, &options));
        }
    }
}

TEST(ArrowColumn, EmptyColumnsAndViewsWithoutDataBuffers) {
    for (Layout layout : LAYOUTS) {
        // With no cells the offset layouts still have one offset, 0, but a null data pointer, and
        // a view column has an empty views buffer.
        auto empty = makeColumn({}, layout);
        EXPECT_TRUE(translated(empty->schema, empty->array, nullptr).empty());
        const std::vector<Cell> shortTexts = {Cell("1.5"), std::nullopt, Cell(""), Cell("-2")};
        // Without data buffers a view column has only bitmap, views and sizes. makeColumn can
        // build that only if each text fits in twelve bytes, as a longer one would have no buffer
        // to go to. The offset layouts ignore the last argument.
        auto column = makeColumn(shortTexts, layout, 0, 0);
        EXPECT_EQ(translated(column->schema, column->array, nullptr),
                  expectedOf(shortTexts, 0, nullptr));
    }
}

// A dictionary-encoded column: indices of `format` and `width` bytes.
struct Dictionary {
    std::unique_ptr<Column> values;
    fraclit::test::GuardedPool pool;
    // The validity bitmap, then the indices; a dictionary-encoded array has these two whatever the
    // layout of its values.
    const void* buffers[2];
    ArrowSchema schema;
    ArrowArray array;
};

// The column or Dictionary owns the memory, so there is nothing to free, but the callback must
// still clear itself to mark the structure as released.
void releaseNothing(ArrowSchema* schema) {
    schema->release = nullptr;
}
void releaseNothing(ArrowArray* array) {
    array->release = nullptr;
}

// Builds a column of indices into `values`. `width` must be the size in bytes that `format` stands
// for, at most 8. An index below -100 means null; those from -100 up are stored as given, so tests
// can store bad ones such as -3.
std::unique_ptr<Dictionary> makeDictionary(const std::vector<Cell>& values, Layout layout,
                                           const char* format, std::size_t width,
                                           const std::vector<int64_t>& indices, int64_t offset) {
    auto dictionary = std::make_unique<Dictionary>();
    // The dictionary itself starts at offset 1, so index k stands for values[k + 1], and a reader
    // that forgets the offset gets the wrong value.
    dictionary->values = makeColumn(values, layout, 1);
    std::vector<uint8_t> bitmap((indices.size() + 7) / 8, 0);
    std::vector<unsigned char> bytes;
    int64_t nulls = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A null's index is past every dictionary: it must not be read.
        unsigned char raw[8] = {0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f};
        if (indices[i] >= -100) {
            // Copies the whole int64, of which the first `width` bytes are kept below. On a
            // little-endian machine these are the low ones: -3 with width 2 becomes fd ff.
            std::memcpy(raw, &indices[i], 8);
        }
        bytes.insert(bytes.end(), raw, raw + width);
        if (indices[i] >= -100) {
            // Bits count from the lowest: index 10 is bit 2 of byte 1.
            bitmap[i / 8] = static_cast<uint8_t>(bitmap[i / 8] | 1U << (i % 8));
        } else if (static_cast<int64_t>(i) >= offset) {
            // The null count covers only the array's own elements, so nulls before the offset are
            // left out.
            ++nulls;
        }
    }
    dictionary->buffers[0] = dictionary->pool.copy(bitmap);
    dictionary->buffers[1] = dictionary->pool.copyBytes(bytes.data(), bytes.size());
    // The index type stands in `format`; the type of the text is in the schema under `dictionary`.
    dictionary->schema = ArrowSchema{format,
                                     "text",
                                     nullptr,
                                     ARROW_FLAG_NULLABLE,
                                     0,
                                     nullptr,
                                     &dictionary->values->schema,
                                     &releaseNothing,
                                     nullptr};
    dictionary->array = ArrowArray{static_cast<int64_t>(indices.size()) - offset,
                                   nulls,
                                   offset,
                                   2,
                                   0,
                                   dictionary->buffers,
                                   nullptr,
                                   &dictionary->values->array,
                                   &releaseNothing,
                                   nullptr};
    return dictionary;
}

// Has to stay below -100, where makeDictionary starts to read an index as null.
constexpr int64_t NUL = -1000; // a null index

TEST(ArrowColumn, DictionaryEncodedColumnsOfEachIndexType) {
    // The dictionary's first value lies before its offset.
    const std::vector<Cell> values = {
        Cell("unused"), Cell("1.5"), std::nullopt, Cell(" "), Cell("3.14159265358979"), Cell("x")};
    // The offset of 1 skips the leading 4. Index 1 leads to a null value and NUL is a null index;
    // both must give a missing row.
    const std::vector<int64_t> indices = {4, 0, 1, NUL, 2, 3, 4, 4, 0, NUL, 1, 2, 3};
    const struct {
        const char* format;
        std::size_t width;
    } types[] = {{"c", 1}, {"C", 1}, {"s", 2}, {"S", 2}, {"i", 4}, {"I", 4}, {"l", 8}, {"L", 8}};
    for (Layout layout : LAYOUTS) {
        for (const auto& type : types) {
            SCOPED_TRACE(std::string(formatOf(layout)) + " indices " + type.format);
            auto dictionary = makeDictionary(values, layout, type.format, type.width, indices, 1);
            std::vector<Expected> expected;
            for (std::size_t i = 1; i < indices.size(); ++i) {
                // The added 1 is the dictionary's offset: index 0 is "1.5", and index 4 is "x",
                // the last value.
                expected.push_back(fraclit::test::expectedOf(
                    indices[i] == NUL ? Cell() : values[static_cast<std::size_t>(indices[i]) + 1],
                    nullptr));
            }
            EXPECT_EQ(translated(dictionary->schema, dictionary->array, nullptr), expected);
        }
    }
}

TEST(ArrowColumn, DictionaryIndicesPastTheDictionaryAreRefused) {
    const std::vector<Cell> values = {Cell("unused"), Cell("1.5"), Cell("2")};
    // With offset 1 the dictionary has two values, so 0 and 1 are good and 2 is the first index
    // past the end.
    const struct {
        const char* format;
        std::size_t width;
        int64_t index;
    } cases[] = {{"c", 1, -1},         {"C", 1, 2},  {"s", 2, -3}, {"S", 2, 0xffff}, {"i", 4, 2},
                 {"I", 4, 0xffffffff}, {"l", 8, -1}, {"L", 8, -1}, {"l", 8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + std::string(" ") + std::to_string(c.index));
        auto dictionary =
            makeDictionary(values, Layout::offsets32, c.format, c.width, {0, 1, c.index}, 0);
        EXPECT_EQ(translateCode(dictionary->schema, dictionary->array), FRACLIT_ARROW_BAD_INDEX);
    }
}

TEST(ArrowColumn, DictionaryLayoutFaults) {
    const std::vector<Cell> values = {Cell("unused"), Cell("1.5")};
    // One dictionary serves all the faults, so each is undone before the next is made. The success
    // at the end shows that nothing was left spoiled.
    auto dictionary = makeDictionary(values, Layout::offsets64, "i", 4, {0, 0}, 0);
    dictionary->schema.format = "f";
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array),
              FRACLIT_ARROW_UNSUPPORTED_FORMAT);
    dictionary->schema.format = "i";
    // The schema still names a dictionary, so the two structures no longer agree.
    dictionary->array.dictionary = nullptr;
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array), FRACLIT_ARROW_BAD_LAYOUT);
    dictionary->array.dictionary = &dictionary->values->array;
    dictionary->array.n_buffers = 3;
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array), FRACLIT_ARROW_BAD_LAYOUT);
    dictionary->array.n_buffers = 2;
    dictionary->values->schema.format = "z";
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array),
              FRACLIT_ARROW_UNSUPPORTED_FORMAT);
    dictionary->values->schema.format = "U";
    // Copied before the link is set, so the copy has no dictionary of its own and the chain is
    // just one level deeper.
    ArrowSchema nested = dictionary->values->schema;
    dictionary->values->schema.dictionary = &nested;
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array),
              FRACLIT_ARROW_UNSUPPORTED_FORMAT);
    dictionary->values->schema.dictionary = nullptr;
    EXPECT_EQ(translateCode(dictionary->schema, dictionary->array), FRACLIT_ARROW_OK);
}

} // namespace
