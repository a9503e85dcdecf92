// SPDX-License-Identifier: MIT
// The growable array: it grows and keeps its elements, and a size whose bytes
// don't fit size_t is refused, never wrapped into a smaller block.
#include "pattern/buffer.hpp"

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace fraclit::pattern_engine {
namespace {

TEST(Buffer, GrowsAndKeepsItsElements) {
    Buffer<uint64_t> buffer;
    for (uint64_t i = 0; i < 1000; ++i) {
        ASSERT_TRUE(buffer.push(i * 3));
    }
    ASSERT_EQ(buffer.size, 1000u);
    EXPECT_GE(buffer.capacity, 1000u);
    for (uint64_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(buffer.data[i], i * 3);
    }
}

TEST(Buffer, ASizeBeyondTheAddressSpaceIsRefused) {
    Buffer<uint64_t> buffer;
    ASSERT_TRUE(buffer.push(7));
    const std::size_t capacity = buffer.capacity;
    // SIZE_MAX / 4 elements of 8 bytes: the byte count would wrap to a small one.
    for (const std::size_t wanted : {SIZE_MAX, SIZE_MAX / 4, SIZE_MAX / 8 + 1}) {
        EXPECT_FALSE(buffer.reserve(wanted)) << wanted;
        EXPECT_EQ(buffer.capacity, capacity);
        EXPECT_EQ(buffer.data[0], 7u);
    }
    // A capacity already past half the most: doubling stops at the most.
    // AddressSanitizer ends the process on a request that size rather than
    // refusing it, so that half is left to the builds without it.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on an allocation beyond its limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer aborts on an allocation beyond its limit";
#endif
#endif
    Buffer<uint64_t> huge;
    huge.capacity = Buffer<uint64_t>::MOST / 2 + 1; // pretend, with no block
    huge.size = huge.capacity;
    EXPECT_FALSE(huge.reserve(huge.capacity + 1)); // the heap refuses the most
    EXPECT_EQ(huge.data, nullptr);
    huge.size = Buffer<uint64_t>::MOST;
    EXPECT_FALSE(huge.push(1)); // no size past the most
    huge.capacity = 0;
    huge.size = 0;
}

TEST(Buffer, ARefusedHeapLeavesItAsItWas) {
    Buffer<int> buffer;
    ASSERT_TRUE(buffer.push(1));
    const std::size_t capacity = buffer.capacity;
    bool pushed = true;
    {
        test::FailingHeap heap(test::FailingHeap::EVERY);
        for (std::size_t i = buffer.size; i <= capacity && pushed; ++i) {
            pushed = buffer.push(2);
        }
    }
    EXPECT_FALSE(pushed);
    EXPECT_EQ(buffer.capacity, capacity);
    EXPECT_EQ(buffer.data[0], 1);
}

} // namespace
} // namespace fraclit::pattern_engine
