// SPDX-License-Identifier: MIT
// The Arrow call on hostile string views ("vu"): the views' lengths, buffer
// indices and offsets, the array's offset, its validity bitmap and the data
// buffers all come from the input, and every buffer is a heap block of
// exactly the bytes its layout gives (the variadic sizes tell the truth, as
// the format requires), so a read past one is a sanitizer report. The call
// must refuse the column with FRACLIT_ARROW_BAD_VIEW exactly when a present
// element's view points outside its buffer, and otherwise give every element
// what fraclit_translate_with gives its text: missing where absent or blank.
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"

#include <fraclit/arrow.h>
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using Input = FuzzInput;

struct Free {
    void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<unsigned char, Free>;

// A heap block of exactly `size` bytes (at least 1), filled from the input.
Block blockOf(Input& input, std::size_t size) {
    Block block(static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size)));
    FUZZ_CHECK(block != nullptr);
    for (std::size_t i = 0; i < size; ++i) {
        block.get()[i] = input.byte();
    }
    return block;
}

struct View {
    int32_t length;
    int32_t index;
    int32_t offset;
};

// A view as Arrow lays it out, its inline bytes or prefix from the input.
void writeView(unsigned char* at, const View& view, Input& input) {
    std::memcpy(at, &view.length, 4);
    for (int i = 4; i < 16; ++i) {
        at[i] = input.byte();
    }
    if (view.length > 12) {
        std::memcpy(at + 8, &view.index, 4);
        std::memcpy(at + 12, &view.offset, 4);
    }
}

// Mostly views that fit, sometimes one that doesn't, now and then any words.
View viewOf(Input& input, const std::vector<int64_t>& sizes) {
    const uint8_t kind = input.byte();
    if (kind % 3 == 0) {
        return {kind % 2 == 0 ? input.byte() % 13 : -1 - input.byte() % 2, 0, 0};
    }
    const auto buffers = static_cast<int32_t>(sizes.size());
    if (kind % 16 == 1) {
        return {input.value<int32_t>(), input.value<int32_t>(), input.value<int32_t>()};
    }
    const int32_t index = buffers == 0 ? 0 : input.byte() % (buffers + (kind % 8 == 2 ? 1 : 0));
    const int64_t size = index < buffers ? sizes[static_cast<std::size_t>(index)] : 0;
    const int32_t length = 13 + input.byte() % 40;
    const int32_t spare = static_cast<int32_t>(size > length ? size - length : 0);
    const int32_t offset = input.byte() % (spare + 2); // spare + 1: one byte too far
    return {length, index, offset};
}

bool viewFits(const View& view, const std::vector<int64_t>& sizes) {
    if (view.length < 0) {
        return false;
    }
    if (view.length <= 12) {
        return true;
    }
    if (view.index < 0 || static_cast<std::size_t>(view.index) >= sizes.size() || view.offset < 0) {
        return false;
    }
    return int64_t{view.offset} + view.length <= sizes[static_cast<std::size_t>(view.index)];
}

std::string_view textOf(const unsigned char* views, std::size_t element, const View& view,
                        const std::vector<Block>& data) {
    const unsigned char* bytes =
        view.length <= 12 ? views + 16 * element + 4
                          : data[static_cast<std::size_t>(view.index)].get() + view.offset;
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(view.length)};
}

void noRelease(ArrowSchema* schema) {
    schema->release = nullptr;
}
void noRelease(ArrowArray* array) {
    array->release = nullptr;
}

// What one present element must come out as.
void checkElement(std::string_view text, int8_t status, int64_t numerator, uint64_t denominator) {
    if (fraclit::isMissingText(text, fraclit::Syntax::strict)) {
        FUZZ_CHECK(status == FRACLIT_MISSING);
        return;
    }
    fraclit_fraction expected{};
    const int32_t code = fraclit_translate_with(text.data(), text.size(), nullptr, &expected);
    FUZZ_CHECK(status == code);
    FUZZ_CHECK(numerator == (code == FRACLIT_OK ? expected.numerator : 0));
    FUZZ_CHECK(denominator == (code == FRACLIT_OK ? expected.denominator : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    Input input{bytes, size};
    const std::size_t count = input.byte() % 100;
    const std::size_t offset = input.byte() % 9;
    const std::size_t elements = offset + count;
    const bool withValidity = (input.byte() & 1) != 0;

    std::vector<int64_t> sizes(input.byte() % 4);
    std::vector<Block> data;
    for (int64_t& bufferSize : sizes) {
        bufferSize = input.byte() % 96;
        data.push_back(blockOf(input, static_cast<std::size_t>(bufferSize)));
    }
    Block sizesBlock(static_cast<unsigned char*>(std::malloc(8 * sizes.size() + 1)));
    FUZZ_CHECK(sizesBlock != nullptr);
    if (!sizes.empty()) {
        std::memcpy(sizesBlock.get(), sizes.data(), 8 * sizes.size());
    }

    Block views(static_cast<unsigned char*>(std::malloc(16 * elements + 1)));
    FUZZ_CHECK(views != nullptr);
    std::vector<View> layout(elements);
    for (std::size_t i = 0; i < elements; ++i) {
        layout[i] = viewOf(input, sizes);
        writeView(views.get() + 16 * i, layout[i], input);
    }
    const Block validity = blockOf(input, (elements + 7) / 8);
    const auto present = [&](std::size_t i) {
        return !withValidity || (validity.get()[i / 8] >> (i % 8) & 1) != 0;
    };

    std::vector<const void*> buffers{withValidity ? validity.get() : nullptr, views.get()};
    for (const Block& buffer : data) {
        buffers.push_back(buffer.get());
    }
    buffers.push_back(sizesBlock.get());

    ArrowSchema schema{};
    schema.format = "vu";
    schema.flags = ARROW_FLAG_NULLABLE;
    schema.release = noRelease;
    ArrowArray array{};
    array.length = static_cast<int64_t>(count);
    array.offset = static_cast<int64_t>(offset);
    array.null_count = withValidity ? -1 : 0;
    array.n_buffers = static_cast<int64_t>(buffers.size());
    array.buffers = buffers.data();
    array.release = noRelease;

    bool fits = true;
    for (std::size_t i = offset; i < elements; ++i) {
        fits = fits && (!present(i) || viewFits(layout[i], sizes));
    }
    ArrowArray numerators{};
    ArrowArray denominators{};
    ArrowArray statuses{};
    const int32_t code =
        fraclit_arrow_translate(&schema, &array, nullptr, &numerators, &denominators, &statuses);
    if (!fits) {
        FUZZ_CHECK(code == FRACLIT_ARROW_BAD_VIEW);
        FUZZ_CHECK(numerators.release == nullptr && statuses.release == nullptr);
        return 0;
    }
    FUZZ_CHECK(code == FRACLIT_ARROW_OK);
    FUZZ_CHECK(statuses.length == static_cast<int64_t>(count));
    const auto* status = static_cast<const int8_t*>(statuses.buffers[1]);
    const auto* numerator = static_cast<const int64_t*>(numerators.buffers[1]);
    const auto* denominator = static_cast<const uint64_t*>(denominators.buffers[1]);
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t i = offset + row;
        if (!present(i)) {
            FUZZ_CHECK(status[row] == FRACLIT_MISSING);
            continue;
        }
        checkElement(textOf(views.get(), i, layout[i], data), status[row], numerator[row],
                     denominator[row]);
    }
    numerators.release(&numerators);
    denominators.release(&denominators);
    statuses.release(&statuses);
    return 0;
}
