// SPDX-License-Identifier: MIT
// Walks every allocation of a representative run: refuse the 1st, then the
// 2nd, and so on until a run completes untouched. Each refusal must be told to
// the caller, lose nothing already stored and leak nothing (the sanitize
// build's leak check fails the test otherwise).
#include <fraclit/hashmap.hpp>
#include <fraclit/number.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace fraclit {
namespace {

// Runs `run` with the nth allocation refused, for n = 1, 2, ... until a run
// reaches no refusal; gives how many runs were refused.
template <typename Run> long walkAllocations(Run run) {
    for (long nth = 1;; ++nth) {
        const test::FailingHeap heap(nth);
        run(heap);
        if (!heap.refused()) {
            return nth - 1;
        }
    }
}

struct Expected {
    const char* text;
    NumberStatus status;
    int64_t numerator;
    uint64_t denominator;
};

TEST(AllocationWalk, Translation) {
    const std::vector<Expected> run = {
        {" -1.25e1\n", NumberStatus::ok, -50, 4},
        {"2.5e-19", NumberStatus::ok, 1, 4000000000000000000},
        {"abc", NumberStatus::invalid, 0, 0},
        {"1.2e20", NumberStatus::outOfRange, 0, 0},
    };
    const long refused = walkAllocations([&](const test::FailingHeap& heap) {
        cleanupNumber(); // so the lazy compile is part of the run
        bool refusalSeen = false;
        for (const Expected& e : run) {
            const bool first = &e == &run.front();
            char text[32];
            std::strcpy(text, e.text);
            NumberStatus status = NumberStatus::ok;
            const Fraction result = translateNumber(text, status);
            EXPECT_STREQ(text, e.text);
            const bool refusedHere = heap.refused() && !refusalSeen;
            refusalSeen = heap.refused();
            if (refusedHere) {
                // Only the compile allocates, and it comes with the first.
                EXPECT_TRUE(first) << e.text;
                EXPECT_EQ(status, NumberStatus::noMemory) << e.text;
                EXPECT_EQ(result.numerator, 0);
                EXPECT_EQ(result.denominator, 0u);
            } else {
                EXPECT_EQ(status, e.status) << e.text;
                EXPECT_EQ(result.numerator, e.numerator) << e.text;
                EXPECT_EQ(result.denominator, e.denominator) << e.text;
            }
        }
    });
    EXPECT_GT(refused, 0);
    initNumber();
}

void* token(uintptr_t n) {
    return reinterpret_cast<void*>(n);
}

TEST(AllocationWalk, TableUse) {
    const long refused = walkAllocations([](const test::FailingHeap& heap) {
        HashTable* table = createTable(4);
        if (table == nullptr) {
            EXPECT_TRUE(heap.refused());
            return;
        }
        // What the table should hold; kept off the heap, which is being refused.
        std::array<std::pair<int32_t, void*>, 8> stored{};
        std::size_t storedCount = 0;
        const auto find = [&](int32_t key) {
            return std::find_if(stored.begin(), stored.begin() + storedCount,
                                [key](const auto& entry) { return entry.first == key; });
        };
        const auto put = [&](int32_t key, uintptr_t payload) {
            const bool wasRefused = heap.refused();
            if (insert(table, key, token(payload))) {
                const auto at = find(key);
                if (at == stored.begin() + storedCount) {
                    stored[storedCount++] = {key, token(payload)};
                } else {
                    at->second = token(payload);
                }
            } else {
                EXPECT_TRUE(heap.refused() && !wasRefused) << "insert failed without a refusal";
            }
        };
        for (int32_t key : {1, 5, -5, 9, 2}) {
            put(key, static_cast<uintptr_t>(key + 100));
        }
        put(5, 7);   // replaces: no allocation
        put(-9, 11); // new entry in a used bucket
        const auto one = find(1);
        const bool hadOne = one != stored.begin() + storedCount;
        if (hadOne) {
            *one = stored[--storedCount];
        }
        EXPECT_EQ(remove(table, 1), hadOne ? 1 : 0);

        for (int32_t key : {1, 5, -5, 9, 2, -9}) {
            const auto found = find(key);
            const bool present = found != stored.begin() + storedCount;
            EXPECT_EQ(lookup(table, key), present ? found->second : nullptr) << key;
        }
        destroyTable(table);
    });
    // Header, bucket array and six new entries.
    EXPECT_EQ(refused, 8);
}

} // namespace
} // namespace fraclit
