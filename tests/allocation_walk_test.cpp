// Walks every allocation of a representative run: refuse the 1st, then the
// 2nd, and so on until a run completes untouched. Each refusal must be told to
// the caller, lose nothing already stored and leak nothing (the sanitize
// build's leak check fails the test otherwise).
#include <fraclit/hashmap.hpp>
#include <fraclit/number.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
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
            char text[32];
            std::strcpy(text, e.text);
            NumberStatus status = NumberStatus::ok;
            const Fraction result = translateNumber(text, status);
            EXPECT_STREQ(text, e.text);
            const bool refusedHere = heap.refused() && !refusalSeen;
            refusalSeen = heap.refused();
            if (refusedHere) {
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
    // The compile, then a copy and a match per text.
    EXPECT_EQ(refused, 1 + 2 * static_cast<long>(run.size()));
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
        std::unordered_map<int32_t, void*> stored;
        const auto put = [&](int32_t key, uintptr_t payload) {
            const bool wasRefused = heap.refused();
            if (insert(table, key, token(payload))) {
                stored[key] = token(payload);
            } else {
                EXPECT_TRUE(heap.refused() && !wasRefused) << "insert failed without a refusal";
            }
        };
        for (int32_t key : {1, 5, -5, 9, 2}) {
            put(key, static_cast<uintptr_t>(key + 100));
        }
        put(5, 7);   // replaces: no allocation
        put(-9, 11); // new entry in a used bucket
        EXPECT_EQ(remove(table, 1), static_cast<int>(stored.erase(1)));

        for (int32_t key : {1, 5, -5, 9, 2, -9}) {
            const auto found = stored.find(key);
            EXPECT_EQ(lookup(table, key), found == stored.end() ? nullptr : found->second) << key;
        }
        destroyTable(table);
    });
    // Header, bucket array and six new entries.
    EXPECT_EQ(refused, 8);
}

} // namespace
} // namespace fraclit
