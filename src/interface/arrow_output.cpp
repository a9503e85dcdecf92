// SPDX-License-Identifier: MIT
// The arrays the Arrow calls give: each in one block of this library's,
// freed by its release callback, the buffers 64-byte aligned as Arrow
// recommends.
#include "arrow_internal.hpp"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fraclit::arrow {
namespace {

constexpr std::size_t ALIGNMENT = 64;

std::size_t aligned(std::size_t size) {
    return (size + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

// The head of a values array's block; the bitmap and the values follow.
struct ValuesBlock {
    const void* buffers[2];
};

void releaseBlock(ArrowArray* array) {
    std::free(array->private_data);
    array->release = nullptr;
}

// A struct array's block: the children it owns and the pointers to them.
struct StructBlock {
    ArrowArray children[3];
    ArrowArray* pointers[3];
    const void* buffers[1];
};

void releaseStruct(ArrowArray* array) {
    auto* block = static_cast<StructBlock*>(array->private_data);
    for (ArrowArray& child : block->children) {
        release(child);
    }
    std::free(block);
    array->release = nullptr;
}

struct SchemaBlock {
    ArrowSchema children[3];
    ArrowSchema* pointers[3];
};

void releaseChildSchema(ArrowSchema* schema) {
    schema->release = nullptr;
}

void releaseSchema(ArrowSchema* schema) {
    auto* block = static_cast<SchemaBlock*>(schema->private_data);
    for (ArrowSchema& child : block->children) {
        if (child.release != nullptr) {
            child.release(&child);
        }
    }
    std::free(block);
    schema->release = nullptr;
}

ArrowSchema leafSchema(const char* format, const char* name, int64_t flags) {
    return ArrowSchema{format, name, nullptr, flags, 0, nullptr, nullptr, &releaseChildSchema,
                       nullptr};
}

ArrowArray emptyArray() {
    return ArrowArray{0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

} // namespace

bool makeValues(ArrowArray& out, int64_t length, std::size_t width, bool nullable) noexcept {
    const auto count = static_cast<std::size_t>(length);
    if (count > SIZE_MAX / 16) { // no block could hold it
        return false;
    }
    const std::size_t bitmap = nullable ? aligned((count + 7) / 8) : 0;
    const std::size_t head = aligned(sizeof(ValuesBlock));
    const std::size_t size = head + bitmap + aligned(count * width);
    auto* base = static_cast<unsigned char*>(std::aligned_alloc(ALIGNMENT, size));
    if (base == nullptr) {
        return false;
    }
    auto* block = reinterpret_cast<ValuesBlock*>(base);
    block->buffers[0] = nullable ? base + head : nullptr;
    block->buffers[1] = base + head + bitmap;
    out = emptyArray();
    out.length = length;
    out.n_buffers = 2;
    out.buffers = block->buffers;
    out.release = &releaseBlock;
    out.private_data = block;
    return true;
}

namespace {

// The validity byte of `count` statuses (at most 8): bit i set where
// status i is FRACLIT_OK (zero); `valid` grows by how many are. Eight at
// once: each byte's high bit is first made "not zero" without a carry into
// its neighbour, then the eight bits are gathered into the top byte by one
// product (no two of its terms land on the same bit), and counted by
// another (the sum of eight bytes of 0 or 1). A big-endian target, whose
// word holds status 0 in its top byte, and a short tail go one status at a
// time.
uint8_t okBits(const int8_t* statuses, std::size_t count, std::size_t& valid) {
    if (std::endian::native != std::endian::little || count < 8) {
        unsigned value = 0;
        for (std::size_t bit = 0; bit < count; ++bit) {
            const bool ok = statuses[bit] == FRACLIT_OK;
            value |= static_cast<unsigned>(ok) << bit;
            valid += ok ? 1 : 0;
        }
        return static_cast<uint8_t>(value);
    }
    constexpr uint64_t LOW = 0x7f7f7f7f7f7f7f7f;
    constexpr uint64_t HIGH = 0x8080808080808080;
    uint64_t word = 0;
    std::memcpy(&word, statuses, sizeof word);
    const uint64_t notZero = ((word & LOW) + LOW) | word;
    const uint64_t ok = (~notZero & HIGH) >> 7;
    valid += static_cast<std::size_t>(ok * 0x0101010101010101 >> 56);
    return static_cast<uint8_t>(ok * 0x0102040810204080 >> 56);
}

} // namespace

void setValidity(ArrowArray& numerators, ArrowArray& denominators,
                 const int8_t* statuses) noexcept {
    auto* bitmap = static_cast<uint8_t*>(const_cast<void*>(numerators.buffers[0]));
    const auto count = static_cast<std::size_t>(numerators.length);
    std::size_t valid = 0;
    for (std::size_t byte = 0; byte * 8 < count; ++byte) {
        const std::size_t bits = count - byte * 8 < 8 ? count - byte * 8 : 8;
        bitmap[byte] = okBits(statuses + byte * 8, bits, valid);
    }
    std::memcpy(const_cast<void*>(denominators.buffers[0]), bitmap, (count + 7) / 8);
    numerators.null_count = static_cast<int64_t>(count - valid);
    denominators.null_count = numerators.null_count;
}

bool makeStructSchema(ArrowSchema& schema) noexcept {
    auto* schemas = static_cast<SchemaBlock*>(std::malloc(sizeof(SchemaBlock)));
    if (schemas == nullptr) {
        return false;
    }
    schemas->children[0] = leafSchema("l", "numerator", ARROW_FLAG_NULLABLE);
    schemas->children[1] = leafSchema("L", "denominator", ARROW_FLAG_NULLABLE);
    schemas->children[2] = leafSchema("c", "status", 0);
    for (int i = 0; i < 3; ++i) {
        schemas->pointers[i] = &schemas->children[i];
    }
    schema =
        ArrowSchema{"+s", "", nullptr, 0, 3, schemas->pointers, nullptr, &releaseSchema, schemas};
    return true;
}

bool makeStruct(ArrowArray results[3], ArrowSchema& schema, ArrowArray& array) noexcept {
    auto* block = static_cast<StructBlock*>(std::malloc(sizeof(StructBlock)));
    if (block == nullptr || !makeStructSchema(schema)) {
        std::free(block);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        block->children[i] = results[i];
        results[i].release = nullptr; // moved
        block->pointers[i] = &block->children[i];
    }
    block->buffers[0] = nullptr;
    array = emptyArray();
    array.length = block->children[0].length;
    array.n_buffers = 1;
    array.n_children = 3;
    array.buffers = block->buffers;
    array.children = block->pointers;
    array.release = &releaseStruct;
    array.private_data = block;
    return true;
}

} // namespace fraclit::arrow
