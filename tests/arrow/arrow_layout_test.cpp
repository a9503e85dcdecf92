// SPDX-License-Identifier: MIT
// Every fault of a schema or array the Arrow calls can see, as its error and
// before a byte past a buffer is read; the struct form and the stream form.
#include "columns.hpp"

#include <fraclit/arrow.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using fraclit::test::Cell;
using fraclit::test::Column;
using fraclit::test::Layout;
using fraclit::test::makeColumn;
using fraclit::test::translateCode;

// Under one data buffer, "pad" and the long text: 19 bytes.
const std::vector<Cell> CELLS = {Cell("1.5"), std::nullopt, Cell("3.14159265358979"), Cell(" "),
                                 Cell("-2e-3")};

// One row of the fault table: makeColumn lays CELLS out in `layout`, `change` spoils the result,
// and the translation must then answer `code`. Two rows expect FRACLIT_ARROW_OK, one for an edit
// that is allowed and one for a view that just fits.
struct Fault {
    const char* what;
    Layout layout;
    // Runs after the buffers are filled, so it may edit the schema, the array, an entry of
    // `buffers` or the bytes behind one.
    std::function<void(Column&)> change;
    int32_t code;
};

// Overwrites three fields of a 16-byte view in place: length at byte 0, buffer index at 8, offset
// at 12. The prefix at bytes 4 to 7 stays as it was. `element` counts from the start of the views
// buffer, not from the array's offset. With a length of 0 to 12 the last twelve bytes would be
// inline text and the index and offset would mean nothing, so callers pass lengths outside that
// range.
void setView(Column& column, std::size_t element, int32_t length, int32_t index, int32_t offset) {
    // The column keeps its buffers as pointers to const, so spoiling their bytes in place needs
    // the cast.
    auto* view = static_cast<char*>(const_cast<void*>(column.buffers[1])) + 16 * element;
    std::memcpy(view, &length, 4);
    std::memcpy(view + 8, &index, 4);
    std::memcpy(view + 12, &offset, 4);
}

// `Offset` must be the type of the column's layout, int32_t for offsets32 and int64_t for
// offsets64, or `at` lands on the wrong bytes. Entry `at` is both the start of cell `at` and the
// end of the cell before it.
template <typename Offset> void setOffset(Column& column, std::size_t at, Offset value) {
    static_cast<Offset*>(const_cast<void*>(column.buffers[1]))[at] = value;
}

// The numbers rest on CELLS with one view buffer. The offsets are 0, 3, 3, 19, 20, 25: entry 3 set
// to 2 falls below entry 2, and entry 2 set to 0 falls below entry 1, a fault although it only
// ends a null. The view buffer holds 19 bytes: a 16-byte view at offset 3 ends at 19 and passes,
// while at offset 4 it ends at 20 and fails.
const std::vector<Fault>& faults() {
    // Two rows separate the errors of a huge array. Offset INT64_MAX - 2 plus the length 5
    // overflows int64, which is a bad length. A length of INT64_MAX / 2 at offset 0 does not
    // overflow, so it is expected to fail for want of memory instead.
    static const std::vector<Fault> table = {
        {"another format", Layout::offsets32, [](Column& c) { c.schema.format = "z"; },
         FRACLIT_ARROW_UNSUPPORTED_FORMAT},
        {"large binary", Layout::offsets64, [](Column& c) { c.schema.format = "Z"; },
         FRACLIT_ARROW_UNSUPPORTED_FORMAT},
        {"a format with more", Layout::offsets32, [](Column& c) { c.schema.format = "uu"; },
         FRACLIT_ARROW_UNSUPPORTED_FORMAT},
        {"no format", Layout::views, [](Column& c) { c.schema.format = nullptr; },
         FRACLIT_ARROW_UNSUPPORTED_FORMAT},
        {"binary views", Layout::views, [](Column& c) { c.schema.format = "vz"; },
         FRACLIT_ARROW_UNSUPPORTED_FORMAT},
        {"the nullable flag off", Layout::offsets32, [](Column& c) { c.schema.flags = 0; },
         FRACLIT_ARROW_OK},
        {"two buffers", Layout::offsets32, [](Column& c) { c.array.n_buffers = 2; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"four buffers", Layout::offsets64, [](Column& c) { c.array.n_buffers = 4; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"views, two buffers", Layout::views, [](Column& c) { c.array.n_buffers = 2; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"no buffers", Layout::offsets32, [](Column& c) { c.array.buffers = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"a child", Layout::offsets32, [](Column& c) { c.array.n_children = 1; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"no offsets", Layout::offsets64, [](Column& c) { c.buffers[1] = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"no data", Layout::offsets32, [](Column& c) { c.buffers[2] = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"no views", Layout::views, [](Column& c) { c.buffers[1] = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"no sizes", Layout::views, [](Column& c) { c.buffers.back() = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"a view's data buffer missing", Layout::views, [](Column& c) { c.buffers[2] = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"nulls without a bitmap", Layout::offsets32, [](Column& c) { c.buffers[0] = nullptr; },
         FRACLIT_ARROW_BAD_LAYOUT},
        {"negative length", Layout::offsets32, [](Column& c) { c.array.length = -1; },
         FRACLIT_ARROW_BAD_LENGTH},
        {"negative offset", Layout::views, [](Column& c) { c.array.offset = -1; },
         FRACLIT_ARROW_BAD_LENGTH},
        {"null count below -1", Layout::offsets32, [](Column& c) { c.array.null_count = -2; },
         FRACLIT_ARROW_BAD_LENGTH},
        {"offset + length beyond int64", Layout::offsets64,
         [](Column& c) { c.array.offset = INT64_MAX - 2; }, FRACLIT_ARROW_BAD_LENGTH},
        {"a length no memory holds", Layout::offsets64,
         [](Column& c) { c.array.length = INT64_MAX / 2; }, FRACLIT_ARROW_OUT_OF_MEMORY},
        {"decreasing offsets", Layout::offsets32, [](Column& c) { setOffset<int32_t>(c, 3, 2); },
         FRACLIT_ARROW_BAD_OFFSETS},
        {"decreasing offsets at a null", Layout::offsets64,
         [](Column& c) { setOffset<int64_t>(c, 2, 0); }, FRACLIT_ARROW_BAD_OFFSETS},
        {"a negative first offset", Layout::offsets32,
         [](Column& c) { setOffset<int32_t>(c, 0, -1); }, FRACLIT_ARROW_BAD_OFFSETS},
        {"a negative view length", Layout::views, [](Column& c) { setView(c, 0, -1, 0, 0); },
         FRACLIT_ARROW_BAD_VIEW},
        {"a view's buffer past the buffers", Layout::views,
         [](Column& c) { setView(c, 2, 16, 2, 0); }, FRACLIT_ARROW_BAD_VIEW},
        {"a negative buffer index", Layout::views, [](Column& c) { setView(c, 2, 16, -1, 0); },
         FRACLIT_ARROW_BAD_VIEW},
        {"a view past its buffer", Layout::views, [](Column& c) { setView(c, 2, 16, 0, 4); },
         FRACLIT_ARROW_BAD_VIEW},
        {"a negative view offset", Layout::views, [](Column& c) { setView(c, 2, 16, 0, -1); },
         FRACLIT_ARROW_BAD_VIEW},
        {"a view longer than its buffer", Layout::views, [](Column& c) { setView(c, 2, 20, 0, 0); },
         FRACLIT_ARROW_BAD_VIEW},
        {"a view at its buffer's end", Layout::views, [](Column& c) { setView(c, 2, 16, 0, 3); },
         FRACLIT_ARROW_OK},
    };
    return table;
}

TEST(ArrowLayout, EachFaultIsItsError) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.what);
        // Each row needs its own column because `change` spoils it. Offset 0 makes the positions
        // given to setView and setOffset equal to cell numbers, and the single view buffer makes
        // index 2 point past the buffers.
        auto column = makeColumn(CELLS, fault.layout, 0, 1);
        fault.change(*column);
        // Takes the vector's storage again after the change, but keeps a null pointer null;
        // otherwise the "no buffers" row would be undone here.
        column->array.buffers = column->array.buffers == nullptr ? nullptr : column->buffers.data();
        // translateCode also checks that a refused call left its outputs unwritten, so a row tests
        // more than the code.
        EXPECT_EQ(translateCode(column->schema, column->array), fault.code);
    }
}

// Views are checked a block at a time: a fault in any block, at a block's
// edge or inside it, is still its element's error, and a null's view is
// never judged.
struct ViewFault {
    const char* what;
    // No row uses 0 to 12, the lengths whose text lies inside the view, because the index and
    // offset would then be read as text.
    int32_t length;
    int32_t index;
    int32_t offset; // from buffer 0's end, when `fromEnd`
    // The size of buffer 0 depends on the cells, so a fault at its edge cannot be written as a
    // fixed offset. When this is set, the test subtracts `offset` from the size.
    bool fromEnd;
    int32_t code;
};

// The last two rows hold the edge from both sides. With a buffer of S bytes, 13 bytes from S - 12
// end at S + 1 and fail, while 13 bytes from S - 13 end at S and pass. The row with INT32_MAX plus
// 16 does not fit an int32, so a sum kept in 32 bits could wrap and look small. Index 2 is a fault
// only while makeColumn's default gives at most two data buffers.
const ViewFault VIEW_FAULTS[] = {
    {"a negative length", -1, 0, 0, false, FRACLIT_ARROW_BAD_VIEW},
    {"the most negative length", INT32_MIN, 0, 0, false, FRACLIT_ARROW_BAD_VIEW},
    {"a buffer past the buffers", 16, 2, 0, false, FRACLIT_ARROW_BAD_VIEW},
    {"a negative buffer index", 16, -1, 0, false, FRACLIT_ARROW_BAD_VIEW},
    {"past its buffer", 16, 1, 1 << 20, false, FRACLIT_ARROW_BAD_VIEW},
    {"offset and length past int32", 16, 0, INT32_MAX, false, FRACLIT_ARROW_BAD_VIEW},
    {"a negative offset", 13, 1, -1, false, FRACLIT_ARROW_BAD_VIEW},
    {"one byte past its buffer", 13, 0, 12, true, FRACLIT_ARROW_BAD_VIEW},
    {"its buffer's last bytes", 13, 0, 13, true, FRACLIT_ARROW_OK},
};

// Makes `count` cells with a null at the end of every run of `nullEvery`; 7 makes cells 6, 13 and
// 20 null, and 0 makes none. Four of the six texts fit inside a view and two, of 16 and 14 bytes,
// need a data buffer, so both kinds of view are mixed within a block.
std::vector<Cell> blocksOfCells(std::size_t count, std::size_t nullEvery) {
    const char* texts[] = {"1.5", "3.14159265358979", "-2e-3", "123456789.0125", "7", " 2.5 "};
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < count; ++i) {
        // The test for 0 must come first, or the remainder would divide by zero.
        if (nullEvery != 0 && i % nullEvery == nullEvery - 1) {
            cells.emplace_back(std::nullopt);
        } else {
            cells.emplace_back(texts[i % std::size(texts)]);
        }
    }
    return cells;
}

TEST(ArrowLayout, AViewsFaultInAnyBlockIsItsError) {
    // The positions lie at and around multiples of 64, inside a later run of 64, and at 199, the
    // last element, in a final run of only eight.
    const std::size_t positions[] = {0, 1, 63, 64, 65, 127, 128, 150, 199};
    // 67 is neither a multiple of 64 nor of 8, so the array then starts in the middle of a byte of
    // the validity bitmap.
    for (const int64_t offset : {0, 67}) {
        for (const std::size_t nullEvery : {std::size_t{0}, std::size_t{7}}) {
            // Adding the offset to the count keeps the array 200 elements long in both rounds, so
            // position 199 stays its last element.
            const std::vector<Cell> cells =
                blocksOfCells(200 + static_cast<std::size_t>(offset), nullEvery);
            // A new column is built for each fault and position, so exactly one view is wrong at a
            // time and no earlier damage can give the expected error.
            for (const ViewFault& fault : VIEW_FAULTS) {
                for (const std::size_t at : positions) {
                    SCOPED_TRACE(std::string(fault.what) + " at " + std::to_string(at) +
                                 ", offset " + std::to_string(offset) + ", null every " +
                                 std::to_string(nullEvery));
                    auto column = makeColumn(cells, Layout::views, offset);
                    // setView counts from the start of the buffer, while `at` counts from the
                    // array's offset.
                    const std::size_t element = static_cast<std::size_t>(offset) + at;
                    int32_t faultOffset = fault.offset;
                    if (fault.fromEnd) {
                        int64_t size = 0; // buffer 0's, the first of the sizes
                        // The last buffer of a view column holds the data buffers' sizes as int64
                        // values, and the first eight bytes are buffer 0's.
                        std::memcpy(&size, column->buffers.back(), sizeof size);
                        faultOffset = static_cast<int32_t>(size) - fault.offset;
                    }
                    setView(*column, element, fault.length, fault.index, faultOffset);
                    // The same damage is no fault under a null. With offset 67 and every seventh
                    // cell null, position 65 is element 132, and 132 % 7 is 6, so that view is a
                    // null's and the call must succeed.
                    EXPECT_EQ(translateCode(column->schema, column->array),
                              cells[element] ? fault.code : FRACLIT_ARROW_OK);
                }
            }
        }
    }
}

TEST(ArrowLayout, AMissingDataBufferIsABadLayoutWhereAViewPointsIntoIt) {
    // The second round puts nulls among the short cells, so the missing buffer must be found with
    // and without them.
    for (const std::size_t nullEvery : {std::size_t{0}, std::size_t{7}}) {
        // Short texts, then from the third block long ones, alternating
        // between the two buffers; the second is gone.
        std::vector<Cell> cells = blocksOfCells(130, nullEvery);
        // Turns all texts into a short one that fits in its view and leaves the nulls, so none of
        // the first 130 elements touches a data buffer.
        for (Cell& cell : cells) {
            cell = cell ? Cell("-2.5") : cell;
        }
        // These take elements 130 to 149, past two full runs of 64. makeColumn deals long texts
        // out in turn, so element 130 goes to the first data buffer and 131 to the second.
        cells.insert(cells.end(), 20, Cell("3.14159265358979"));
        auto column = makeColumn(cells, Layout::views, 0, 2);
        // The buffers are the bitmap, the views, two data buffers and the sizes, so entry 3 is the
        // second data buffer. The views into it still agree with its recorded size; only the
        // pointer is gone, hence a bad layout and not a bad view.
        column->buffers[3] = nullptr;
        EXPECT_EQ(translateCode(column->schema, column->array), FRACLIT_ARROW_BAD_LAYOUT);
    }
    // A missing buffer no view points into is no fault.
    std::vector<Cell> oneLong = blocksOfCells(150, 7);
    // Element 140 is not null, as 140 % 7 is 0, and it alone needs a data buffer. As the first
    // long text it goes to buffer 0, which leaves buffer 1 with no view pointing into it.
    for (std::size_t i = 0; i < oneLong.size(); ++i) {
        oneLong[i] = !oneLong[i] ? oneLong[i] : Cell(i == 140 ? "3.14159265358979" : "-2.5");
    }
    auto unused = makeColumn(oneLong, Layout::views, 0, 2);
    unused->buffers[3] = nullptr;
    EXPECT_EQ(translateCode(unused->schema, unused->array), FRACLIT_ARROW_OK);
    // A column whose views are all inline reads no buffer.
    auto inlineOnly = makeColumn(std::vector<Cell>(150, Cell("-12.5e3")), Layout::views, 3, 1);
    // Entry 2 is the only data buffer here. Its size is still listed, so a null pointer beside a
    // size above zero is accepted as long as no view needs it.
    inlineOnly->buffers[2] = nullptr;
    EXPECT_EQ(translateCode(inlineOnly->schema, inlineOnly->array), FRACLIT_ARROW_OK);
}

TEST(ArrowLayout, NullPointersReleasedInputsAndOptions) {
    auto column = makeColumn(CELLS, Layout::offsets32);
    // Left unset on purpose of the calls below: a call refused for a null argument gives nothing
    // to release.
    ArrowArray out[3];
    EXPECT_EQ(fraclit_arrow_translate(nullptr, &column->array, nullptr, &out[0], &out[1], &out[2]),
              FRACLIT_ARROW_NULL_ARGUMENT);
    EXPECT_EQ(fraclit_arrow_translate(&column->schema, nullptr, nullptr, &out[0], &out[1], &out[2]),
              FRACLIT_ARROW_NULL_ARGUMENT);
    // One missing output is enough to refuse the call, even when the inputs and the other two
    // outputs are given.
    EXPECT_EQ(fraclit_arrow_translate(&column->schema, &column->array, nullptr, &out[0], nullptr,
                                      &out[2]),
              FRACLIT_ARROW_NULL_ARGUMENT);
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // Each change spoils default options in one way. The bounded and grid methods are refused when
    // their denominator is left at its default.
    const std::vector<std::function<void(fraclit_options&)>> invalid = {
        [](fraclit_options& o) { o.method = 9; },
        [](fraclit_options& o) { o.syntax = -1; },
        [](fraclit_options& o) { o.decimal_separator = ';'; },
        [](fraclit_options& o) { o.method = FRACLIT_METHOD_BOUNDED; },
        [](fraclit_options& o) { o.method = FRACLIT_METHOD_GRID; },
        [](fraclit_options& o) {
            // The denominator is filled in so that the rounding is what gets refused; without it
            // this row would repeat the one before.
            o.method = FRACLIT_METHOD_GRID;
            o.denominator = 4;
            o.rounding = 7;
        },
    };
    for (const auto& change : invalid) {
        // Starting again from the defaults keeps changes from adding up; the method 9 of the first
        // row would otherwise be refused in all later rows and hide their own faults.
        options = FRACLIT_OPTIONS_INIT;
        change(options);
        EXPECT_EQ(translateCode(column->schema, column->array, &options),
                  FRACLIT_ARROW_INVALID_OPTIONS);
    }
    // A record older than this header: the fields past its size are defaults.
    options = FRACLIT_OPTIONS_INIT;
    // This is the value refused in the first row above. Here it must pass, because the size set
    // next ends the record just before `method`, so the field does not count.
    options.method = 9;
    options.size = offsetof(fraclit_options, method);
    EXPECT_EQ(translateCode(column->schema, column->array, &options), FRACLIT_ARROW_OK);
    // Must stay last, as the callback clears `release` and the column cannot be translated after
    // that. The buffers still exist, so the answer comes from the cleared callback and not from
    // missing data.
    column->array.release(&column->array);
    EXPECT_EQ(translateCode(column->schema, column->array), FRACLIT_ARROW_RELEASED);
}

TEST(ArrowLayout, ErrorNamesAreFixed) {
    // A name's position is its code, from 0 to 11, so a new code must be added at the end here and
    // the check for 12 below must move with it.
    const std::vector<std::string> names = {
        "ok",         "null argument", "released",        "unsupported format",
        "bad layout", "bad length",    "bad offsets",     "bad view",
        "bad index",  "out of memory", "invalid options", "stream failed"};
    for (std::size_t code = 0; code < names.size(); ++code) {
        // Comparing with a std::string compares the characters; two plain char pointers would be
        // compared by address, which is why the checks below use EXPECT_STREQ.
        EXPECT_EQ(fraclit_arrow_error_name(static_cast<int32_t>(code)), names[code]);
    }
    EXPECT_STREQ(fraclit_arrow_error_name(-1), "unknown");
    EXPECT_STREQ(fraclit_arrow_error_name(12), "unknown");
}

TEST(ArrowStruct, TheThreeResultsAsChildrenWithTheirSchema) {
    // Offset 1 drops the first of the five cells, so the results must have length 4 and begin with
    // the null at CELLS[1].
    auto column = makeColumn(CELLS, Layout::views, 1);
    ArrowSchema schema;
    ArrowArray array;
    ASSERT_EQ(
        fraclit_arrow_translate_struct(&column->schema, &column->array, nullptr, &schema, &array),
        FRACLIT_ARROW_OK);
    EXPECT_STREQ(schema.format, "+s");
    ASSERT_EQ(schema.n_children, 3);
    // In Arrow's format strings these are int64, uint64 and int8, the types readResults casts the
    // value buffers to.
    const char* formats[] = {"l", "L", "c"};
    const char* names[] = {"numerator", "denominator", "status"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(schema.children[i]->format, formats[i]);
        EXPECT_STREQ(schema.children[i]->name, names[i]);
    }
    ASSERT_EQ(array.n_children, 3);
    EXPECT_EQ(array.length, 4);
    // The struct has no nulls of its own: a row without a fraction is null in the numerator and
    // denominator children. So its one buffer, the validity bitmap, may be a null pointer.
    EXPECT_EQ(array.null_count, 0);
    EXPECT_EQ(array.n_buffers, 1);
    EXPECT_EQ(array.buffers[0], nullptr);
    std::string fault;
    const auto results = fraclit::test::readResults(*array.children[0], *array.children[1],
                                                    *array.children[2], fault);
    EXPECT_EQ(fault, "");
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The results start at the array's offset, so result 0 belongs to CELLS[1].
        EXPECT_EQ(results[i], fraclit::test::expectedOf(CELLS[i + 1], nullptr));
    }
    ArrowSchema again;
    // The schema can be had without a column, and it must agree with the one a translation gives,
    // down to the nullable flags of the children.
    ASSERT_EQ(fraclit_arrow_result_schema(&again), FRACLIT_ARROW_OK);
    EXPECT_STREQ(again.format, "+s");
    ASSERT_EQ(again.n_children, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(again.children[i]->format, formats[i]);
        EXPECT_EQ(again.children[i]->flags, schema.children[i]->flags);
    }
    again.release(&again);
    EXPECT_EQ(fraclit_arrow_result_schema(nullptr), FRACLIT_ARROW_NULL_ARGUMENT);
    // A consumer may take a child over and release it apart from the parent.
    ArrowArray child = *array.children[1];
    // Clearing the parent's copy marks the child as moved, so the parent's release skips it.
    // Without this the child would be released twice.
    array.children[1]->release = nullptr;
    array.release(&array);
    // Released after its parent, so the child must not depend on memory that went with the parent.
    child.release(&child);
    schema.release(&schema);
    // Arrow asks a release callback to clear its own pointer; that is how a consumer sees that a
    // structure is gone.
    EXPECT_EQ(array.release, nullptr);
    EXPECT_EQ(schema.release, nullptr);
}

// A stream over columns made here; get_next fails at `failAt`.
struct Chunks {
    // The columns own the memory of the chunks handed out, so this object must outlive the stream
    // and every chunk taken from it.
    std::vector<std::unique_ptr<Column>> columns;
    std::size_t next = 0;
    // Compared with `next`, so the default is a position that is not reached and the stream does
    // not fail.
    std::size_t failAt = SIZE_MAX;
    bool released = false;
};

// Makes a stream whose private data is the address of `chunks`. The stream owns nothing: it reads
// the columns and writes `next` and `released`, which lets a test look at them afterwards.
ArrowArrayStream streamOf(Chunks& chunks) {
    ArrowArrayStream stream{};
    // Copies the struct only. The column keeps its own schema, whose release callback frees
    // nothing, so the call can be repeated. At least one column is needed, even for a stream
    // without further chunks.
    stream.get_schema = [](ArrowArrayStream* s, ArrowSchema* out) {
        *out = static_cast<Chunks*>(s->private_data)->columns.front()->schema;
        return 0;
    };
    stream.get_next = [](ArrowArrayStream* s, ArrowArray* out) {
        auto& state = *static_cast<Chunks*>(s->private_data);
        // Checked before the end of the columns, so `failAt` equal to their number gives an error
        // where the end would be. `next` does not move, so asking again fails again.
        if (state.next == state.failAt) {
            return EIO;
        }
        if (state.next == state.columns.size()) {
            // Arrow marks the end of a stream by success with a released array, not by an error.
            out->release = nullptr;
            return 0;
        }
        *out = state.columns[state.next++]->array;
        return 0;
    };
    stream.get_last_error = [](ArrowArrayStream*) -> const char* { return "the disk failed"; };
    stream.release = [](ArrowArrayStream* s) {
        // Records the release, so that a test can tell when the output stream lets go of its
        // input.
        static_cast<Chunks*>(s->private_data)->released = true;
        s->release = nullptr;
    };
    stream.private_data = &chunks;
    return stream;
}

TEST(ArrowStream, EachChunkAsAStructArray) {
    Chunks chunks;
    // The empty chunk in the middle must come out as a struct array of length 0 and must not be
    // taken for the end of the stream.
    std::vector<std::vector<Cell>> cells = {CELLS, {}, {Cell("2.5"), Cell("")}};
    for (const auto& chunk : cells) {
        chunks.columns.push_back(makeColumn(chunk, Layout::offsets64));
    }
    ArrowArrayStream input = streamOf(chunks);
    ArrowArrayStream output;
    ASSERT_EQ(fraclit_arrow_translate_stream(&input, nullptr, &output), FRACLIT_ARROW_OK);
    EXPECT_EQ(input.release, nullptr); // moved
    ArrowSchema schema;
    ASSERT_EQ(output.get_schema(&output, &schema), 0);
    EXPECT_STREQ(schema.format, "+s");
    schema.release(&schema);
    for (const auto& chunk : cells) {
        ArrowArray array;
        ASSERT_EQ(output.get_next(&output, &array), 0);
        // A set callback tells a chunk, even an empty one, from the end of the stream.
        ASSERT_NE(array.release, nullptr);
        std::string fault;
        const auto results = fraclit::test::readResults(*array.children[0], *array.children[1],
                                                        *array.children[2], fault);
        EXPECT_EQ(fault, "");
        ASSERT_EQ(results.size(), chunk.size());
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            EXPECT_EQ(results[i], fraclit::test::expectedOf(chunk[i], nullptr));
        }
        array.release(&array);
    }
    ArrowArray end;
    ASSERT_EQ(output.get_next(&output, &end), 0);
    EXPECT_EQ(end.release, nullptr);
    // Reaching the end does not release the input; the output stream holds it until it is released
    // itself.
    EXPECT_FALSE(chunks.released);
    output.release(&output);
    EXPECT_TRUE(chunks.released);
}

TEST(ArrowStream, FailuresOfTheInputAndOfAChunk) {
    Chunks chunks;
    chunks.columns.push_back(makeColumn(CELLS, Layout::offsets32));
    chunks.columns.push_back(makeColumn(CELLS, Layout::offsets32));
    // Spoils the second chunk only, so the first must still translate before the fault shows up.
    chunks.columns.back()->array.length = -4;
    // Two columns give chunks 0 and 1, so the third request fails instead of ending the stream.
    chunks.failAt = 2;
    ArrowArrayStream input = streamOf(chunks);
    ArrowArrayStream output;
    ASSERT_EQ(fraclit_arrow_translate_stream(&input, nullptr, &output), FRACLIT_ARROW_OK);
    ArrowArray array;
    ASSERT_EQ(output.get_next(&output, &array), 0);
    array.release(&array);
    // A fault in a chunk is reported as EINVAL, with the name of the Arrow error in the message.
    // It does not end the stream: the next request goes on to the input.
    EXPECT_EQ(output.get_next(&output, &array), EINVAL);
    EXPECT_STREQ(output.get_last_error(&output), "fraclit: a chunk gave bad length");
    // The input's own error number is passed on, and its message is put behind the prefix.
    EXPECT_EQ(output.get_next(&output, &array), EIO);
    EXPECT_STREQ(output.get_last_error(&output),
                 "fraclit: the input stream failed: the disk failed");
    output.release(&output);

    // A schema of another format is refused at once; the input stays the caller's.
    Chunks other;
    other.columns.push_back(makeColumn(CELLS, Layout::offsets32));
    // The format of an int32 column, which is not text. The schema is looked at when the stream is
    // made, before a chunk is requested.
    other.columns.back()->schema.format = "i";
    ArrowArrayStream refused = streamOf(other);
    EXPECT_EQ(fraclit_arrow_translate_stream(&refused, nullptr, &output),
              FRACLIT_ARROW_UNSUPPORTED_FORMAT);
    // A stream that was refused has not been moved, so its callback is still set and the caller
    // has to release it.
    EXPECT_NE(refused.release, nullptr);
    EXPECT_EQ(fraclit_arrow_translate_stream(nullptr, nullptr, &output),
              FRACLIT_ARROW_NULL_ARGUMENT);
    refused.release(&refused);
    EXPECT_EQ(fraclit_arrow_translate_stream(&refused, nullptr, &output), FRACLIT_ARROW_RELEASED);
}

} // namespace
