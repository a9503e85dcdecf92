// SPDX-License-Identifier: MIT
#include "columns.hpp"

#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace fraclit::test {
namespace {

// The Column owns the buffers through its pool, so releasing frees nothing and only clears the
// callback, the mark of a released structure.
void releaseNothing(ArrowSchema* schema) {
    schema->release = nullptr;
}

void releaseNothing(ArrowArray* array) {
    array->release = nullptr;
}

// Appends the offsets and then the joined text, which must follow the bitmap as buffers 1 and 2.
// There is one offset more than cells: "1.5", a null and " " give 0, 3, 3, 4.
template <typename Offset> void addOffsets(Column& column, const std::vector<Cell>& cells) {
    std::vector<Offset> offsets{0};
    std::string data;
    for (const Cell& cell : cells) {
        // A null adds no bytes, so its end repeats its start, and the offsets stay in order.
        data += cell.value_or("");
        offsets.push_back(static_cast<Offset>(data.size()));
    }
    column.buffers.push_back(column.pool.copy(offsets));
    // With no text at all the data pointer is null, a case the translation has to accept.
    column.buffers.push_back(data.empty() ? nullptr
                                          : column.pool.copyBytes(data.data(), data.size()));
}

// Appends the views, the data buffers and their sizes, in that order. `viewBuffers` may be 0 only
// if no cell is longer than twelve bytes, since a long text needs a buffer to go to.
void addViews(Column& column, const std::vector<Cell>& cells, int viewBuffers) {
    // The filler makes the first text of each buffer start at offset 3, so a reader that ignores
    // the offset fails. It also keeps a buffer without texts from being empty.
    std::vector<std::string> data(static_cast<std::size_t>(viewBuffers), std::string("pad"));
    // Zeros matter for short texts: Arrow wants the unused bytes of an inline view to be zero.
    std::vector<char> views(16 * cells.size(), '\0');
    std::size_t next = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string text = cells[i].value_or("");
        const auto length = static_cast<int32_t>(text.size());
        char* view = views.data() + 16 * i;
        if (!cells[i]) {
            // A null element's view is not read: this one points nowhere.
            const int32_t nowhere[4] = {1000, 0, 77, -5};
            std::memcpy(view, nowhere, 16);
            continue;
        }
        std::memcpy(view, &length, 4);
        // Twelve bytes are what is left of a view after the length; one byte more and the text
        // goes to a data buffer.
        if (text.size() <= 12) {
            std::memcpy(view + 4, text.data(), text.size());
            continue;
        }
        std::string& buffer = data[next];
        const auto index = static_cast<int32_t>(next);
        // Taken before the text is appended, so it is where the text will start.
        const auto offset = static_cast<int32_t>(buffer.size());
        // A long view repeats the first four bytes of its text before the buffer index.
        std::memcpy(view + 4, text.data(), 4);
        std::memcpy(view + 8, &index, 4);
        std::memcpy(view + 12, &offset, 4);
        buffer += text;
        // Deals the long texts out in turn, so neighbouring ones lie in different buffers when
        // there are several.
        next = (next + 1) % data.size();
    }
    column.buffers.push_back(column.pool.copyBytes(views.data(), views.size()));
    std::vector<int64_t> sizes;
    for (const std::string& buffer : data) {
        column.buffers.push_back(column.pool.copyBytes(buffer.data(), buffer.size()));
        sizes.push_back(static_cast<int64_t>(buffer.size()));
    }
    // The sizes go last, where a reader finds them by the buffer count.
    column.buffers.push_back(column.pool.copy(sizes));
}

} // namespace

const char* formatOf(Layout layout) {
    switch (layout) {
    case Layout::offsets32:
        return "u";
    case Layout::offsets64:
        return "U";
    // Leaves the switch for the last return, so the function has a value to give on every path.
    case Layout::views:
        break;
    }
    return "vu";
}

// Lays all the cells out and lets the array start at `offset`, so the cells before it are in the
// buffers but not in the array. `offset` must lie between 0 and the number of cells.
std::unique_ptr<Column> makeColumn(const std::vector<Cell>& cells, Layout layout, int64_t offset,
                                   int viewBuffers, bool unknownNulls) {
    auto column = std::make_unique<Column>();
    // Rounds up to whole bytes: nine cells need two.
    std::vector<uint8_t> bitmap((cells.size() + 7) / 8, 0);
    int64_t nulls = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) {
            bitmap[i / 8] = static_cast<uint8_t>(bitmap[i / 8] | 1U << (i % 8));
        } else if (static_cast<int64_t>(i) >= offset) {
            ++nulls;
        }
    }
    // The bitmap is there even without nulls, which keeps the other buffers at fixed positions.
    column->buffers.push_back(column->pool.copy(bitmap));
    if (layout == Layout::offsets32) {
        addOffsets<int32_t>(*column, cells);
    } else if (layout == Layout::offsets64) {
        addOffsets<int64_t>(*column, cells);
    } else {
        addViews(*column, cells, viewBuffers);
    }
    column->schema =
        ArrowSchema{formatOf(layout), "text",          nullptr, ARROW_FLAG_NULLABLE, 0, nullptr,
                    nullptr,          &releaseNothing, nullptr};
    // Filled in last, because appending a buffer may move the vector's storage and leave the
    // pointer taken here invalid.
    column->array = ArrowArray{static_cast<int64_t>(cells.size()) - offset,
                               unknownNulls ? -1 : nulls,
                               offset,
                               static_cast<int64_t>(column->buffers.size()),
                               0,
                               column->buffers.data(),
                               nullptr,
                               nullptr,
                               &releaseNothing,
                               nullptr};
    return column;
}

// Gives the row a column must hold for one cell, by way of the single-value call.
Expected expectedOf(const Cell& cell, const fraclit_options* options) {
    if (!cell) {
        return {0, 0, FRACLIT_MISSING};
    }
    fraclit_fraction fraction{};
    int32_t status = fraclit_translate_with(cell->data(), cell->size(), options, &fraction);
    const bool python = options != nullptr && options->syntax == FRACLIT_SYNTAX_PYTHON;
    // The single-value call reports blank text as invalid, while a column counts it as missing, so
    // the status is changed here. What is blank depends on the syntax, strict if there are no
    // options.
    if (status == FRACLIT_INVALID &&
        fraclit::isMissingText(*cell, python ? fraclit::Syntax::python : fraclit::Syntax::strict)) {
        status = FRACLIT_MISSING;
    }
    return {fraction.numerator, fraction.denominator, static_cast<int8_t>(status)};
}

// Copies the rows out and adds what is wrong to `fault`, so the caller checks that it is still
// empty. The length of the statuses sets how many rows are read.
std::vector<Expected> readResults(const ArrowArray& numerators, const ArrowArray& denominators,
                                  const ArrowArray& statuses, std::string& fault) {
    std::vector<Expected> results;
    const auto* n = static_cast<const int64_t*>(numerators.buffers[1]);
    const auto* d = static_cast<const uint64_t*>(denominators.buffers[1]);
    const auto* s = static_cast<const int8_t*>(statuses.buffers[1]);
    const auto* nBits = static_cast<const uint8_t*>(numerators.buffers[0]);
    const auto* dBits = static_cast<const uint8_t*>(denominators.buffers[0]);
    int64_t nulls = 0;
    for (int64_t i = 0; i < statuses.length; ++i) {
        const bool ok = s[i] == FRACLIT_OK;
        // The shift binds tighter than the mask, so this takes bit i % 8 of byte i / 8.
        const bool nValid = (nBits[i / 8] >> (i % 8) & 1) != 0;
        const bool dValid = (dBits[i / 8] >> (i % 8) & 1) != 0;
        if (nValid != ok || dValid != ok) {
            fault += "validity differs from the status at " + std::to_string(i) + "; ";
        }
        nulls += ok ? 0 : 1;
        results.push_back({n[i], d[i], s[i]});
    }
    // A status is present in every row, so that array must have neither nulls nor a bitmap; the
    // other two are null wherever the status is not ok.
    if (numerators.null_count != nulls || denominators.null_count != nulls ||
        statuses.null_count != 0 || statuses.buffers[0] != nullptr) {
        fault += "null counts differ; ";
    }
    if (numerators.length != statuses.length || denominators.length != statuses.length ||
        numerators.offset != 0 || denominators.offset != 0 || statuses.offset != 0) {
        fault += "lengths or offsets differ; ";
    }
    return results;
}

int32_t translateCode(const ArrowSchema& schema, const ArrowArray& array,
                      const fraclit_options* options) {
    ArrowArray out[3];
    for (ArrowArray& result : out) {
        // Set before the call, so that a failed call which wrote to an output is noticed below.
        result.release = nullptr;
    }
    const int32_t code =
        fraclit_arrow_translate(&schema, &array, options, &out[0], &out[1], &out[2]);
    for (ArrowArray& result : out) {
        if (code == FRACLIT_ARROW_OK) {
            result.release(&result);
        } else {
            EXPECT_EQ(result.release, nullptr); // nothing written
        }
    }
    return code;
}

} // namespace fraclit::test
