// SPDX-License-Identifier: MIT
#include <fraclit/hashmap.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <unordered_map>
#include <vector>

namespace fraclit {
namespace {

// The two ends of int32_t. The lowest has no positive counterpart in the type, so negating it
// would overflow, which makes it the hard case for hashCode.
constexpr int32_t LOWEST_KEY = std::numeric_limits<int32_t>::min();
constexpr int32_t HIGHEST_KEY = std::numeric_limits<int32_t>::max();

using Table = std::unique_ptr<HashTable, decltype(&destroyTable)>;

// The returned pointer owns the table and calls destroyTable when it goes. If createTable fails
// the pointer is null and the deleter is not run, so callers that go on to dereference it have to
// check it first.
Table makeTable(int32_t size) {
    return {createTable(size), &destroyTable};
}

// A distinct, never dereferenced payload per number.
void* token(uintptr_t n) {
    // token(0) would be a null pointer, which lookup's result cannot tell from an absent key.
    // Loops that start at key 0 therefore add 1.
    return reinterpret_cast<void*>(n);
}

// Keys run from the head of the chain to its end, so tests can check order as well as membership.
// The table must not be null and the bucket must lie in 0 to size - 1, since neither is checked
// here.
std::vector<int32_t> chainKeys(const HashTable* table, int32_t bucket) {
    std::vector<int32_t> keys;
    for (const HashEntry* e = table->buckets[bucket]; e != nullptr; e = e->nextInBucket) {
        keys.push_back(e->key);
    }
    return keys;
}

// Every chain, as (key, payload) pairs in order.
std::vector<std::vector<std::pair<int32_t, void*>>> snapshot(const HashTable* table) {
    // One inner vector per bucket, empty for an empty chain, so comparing two snapshots with ==
    // notices a changed bucket, order, key or payload pointer.
    std::vector<std::vector<std::pair<int32_t, void*>>> chains(
        static_cast<std::size_t>(table->size));
    for (int32_t bucket = 0; bucket < table->size; ++bucket) {
        for (const HashEntry* e = table->buckets[bucket]; e != nullptr; e = e->nextInBucket) {
            chains[static_cast<std::size_t>(bucket)].emplace_back(e->key, e->payload);
        }
    }
    return chains;
}

TEST(CreateTable, EveryHeadStartsNull) {
    const Table table = makeTable(7);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size, 7);
    for (int32_t bucket = 0; bucket < 7; ++bucket) {
        EXPECT_EQ(table->buckets[bucket], nullptr);
    }
}

TEST(CreateTable, SizeBelowOneGivesNull) {
    EXPECT_EQ(createTable(0), nullptr);
    EXPECT_EQ(createTable(-1), nullptr);
    EXPECT_EQ(createTable(LOWEST_KEY), nullptr);
}

// Nothing is freed, allocated or changed: a table beside it keeps its
// entries, and the heap sees no call.
TEST(DestroyTable, NullDoesNothing) {
    Table table = makeTable(4);
    ASSERT_NE(table, nullptr);
    // Inserted before the counting heap exists, so the counts below cover destroyTable alone.
    ASSERT_TRUE(insert(table.get(), 3, token(30)));
    long allocations = -1;
    long live = -1;
    {
        // With 0 the heap refuses nothing and only counts. The counts are copied out and checked
        // after the block, so gtest's own work stays outside the heap's scope.
        test::FailingHeap heap(0);
        destroyTable(nullptr);
        allocations = heap.allocations();
        live = heap.liveBlocks();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(lookup(table.get(), 3), token(30));
}

// Every block the table takes goes back: an entry's at its removal, the
// rest at the table's end.
TEST(DestroyTable, EveryBlockIsGivenBack) {
    // No real count is -1, so a reading that was never taken fails the checks at the end.
    long afterCreate = -1;
    long afterInserts = -1;
    long afterRemovals = -1;
    long afterDestroy = -1;
    {
        test::FailingHeap heap(0);
        HashTable* table = createTable(3);
        afterCreate = heap.liveBlocks();
        // 20 keys in 3 buckets make chains of 7, 7 and 6 entries, so both removal and destruction
        // deal with chains longer than one.
        for (int32_t key = 0; key < 20; ++key) {
            insert(table, key, token(static_cast<uintptr_t>(key) + 1));
        }
        afterInserts = heap.liveBlocks();
        // New entries go to the head of their chain, so removing keys in ascending order takes the
        // last entry of a chain each time: key 0 stands behind 18, 15, 12, 9, 6 and 3.
        for (int32_t key = 0; key < 20; ++key) {
            remove(table, key);
        }
        afterRemovals = heap.liveBlocks();
        // These five entries are left in place on purpose: destroyTable has to walk the chains 3,
        // 0 and 4, 1 and the single 2, not just free the header and the bucket array.
        for (int32_t key = 0; key < 5; ++key) {
            insert(table, key, token(1));
        }
        destroyTable(table);
        afterDestroy = heap.liveBlocks();
    }
    EXPECT_GT(afterCreate, 0);
    EXPECT_GT(afterInserts, afterCreate);
    EXPECT_EQ(afterRemovals, afterCreate) << "remove gives its entry back";
    EXPECT_EQ(afterDestroy, 0) << "destroyTable gives every block back";
}

struct HashCase {
    int32_t size;
    int32_t key;
    int32_t bucket;
};

// gtest uses this to print the parameter of a failing case in readable form.
std::ostream& operator<<(std::ostream& out, const HashCase& c) {
    return out << "key " << c.key << " of " << c.size << " buckets -> " << c.bucket;
}

class HashCode : public testing::TestWithParam<HashCase> {};

TEST_P(HashCode, IsTheMagnitudeOfTheRemainder) {
    const HashCase& c = GetParam();
    // hashCode reads only the size: a header will do, with no buckets to
    // allocate even for the largest size.
    const HashTable header{c.size, nullptr};
    EXPECT_EQ(hashCode(&header, c.key), c.bucket);
}

// The remainder is taken before the sign is dropped. Key -3 of 10 leaves -3, hence bucket 3; the
// lowest key, -2147483648, leaves -8 of 10, hence 8, and -1 of 2147483647, hence 1. Taking the
// magnitude of the key first would overflow for the lowest key.
INSTANTIATE_TEST_SUITE_P(Cases, HashCode,
                         testing::Values(HashCase{10, 3, 3}, HashCase{10, -3, 3},
                                         HashCase{10, 13, 3}, HashCase{10, 0, 0},
                                         HashCase{10, -10, 0}, HashCase{1, 12345, 0},
                                         HashCase{1, LOWEST_KEY, 0}, HashCase{10, LOWEST_KEY, 8},
                                         HashCase{10, HIGHEST_KEY, 7},
                                         HashCase{HIGHEST_KEY, LOWEST_KEY, 1},
                                         HashCase{HIGHEST_KEY, HIGHEST_KEY, 0}));

// gtest builds a new fixture object for each test, so each starts with its own empty table of 10
// buckets, and no entries carry over.
class HashTableTest : public testing::Test {
protected:
    Table table = makeTable(10);
};

TEST_F(HashTableTest, ReplacingAPayloadKeepsOneEntryInPlace) {
    ASSERT_TRUE(insert(table.get(), 15, token(1)));
    ASSERT_TRUE(insert(table.get(), 5, token(2)));
    ASSERT_TRUE(insert(table.get(), 25, token(3)));
    ASSERT_TRUE(insert(table.get(), 5, token(4)));
    EXPECT_EQ(lookup(table.get(), 5), token(4));
    // 15, 5 and 25 all fall in bucket 5 and the newest stands first. Key 5 still in the middle
    // shows that the second insert changed the payload where it was; a second entry or a move to
    // the head would give another list.
    EXPECT_EQ(chainKeys(table.get(), 5), (std::vector<int32_t>{25, 5, 15}));
}

TEST_F(HashTableTest, AbsentKeysGiveNullAndZero) {
    ASSERT_TRUE(insert(table.get(), 3, token(1)));
    // 13 shares bucket 3 with the stored key 3, so the chain has to be compared key by key; 4
    // leads to an empty bucket. Both ways of being absent must give the same answer.
    EXPECT_EQ(lookup(table.get(), 13), nullptr);
    EXPECT_EQ(lookup(table.get(), 4), nullptr);
    EXPECT_EQ(remove(table.get(), 13), 0);
    EXPECT_EQ(remove(table.get(), 4), 0);
    EXPECT_EQ(lookup(table.get(), 3), token(1));
}

TEST_F(HashTableTest, RemovingTwiceGivesOneThenZero) {
    ASSERT_TRUE(insert(table.get(), 7, token(1)));
    EXPECT_EQ(remove(table.get(), 7), 1);
    EXPECT_EQ(remove(table.get(), 7), 0);
    EXPECT_EQ(lookup(table.get(), 7), nullptr);
}

TEST_F(HashTableTest, KeysSharingABucketStayDistinct) {
    ASSERT_TRUE(insert(table.get(), 3, token(1)));
    ASSERT_TRUE(insert(table.get(), -3, token(2)));
    ASSERT_TRUE(insert(table.get(), 13, token(3)));
    // -3 lands beside 3 and 13 because the bucket is the magnitude of the remainder, yet it stays
    // a key of its own.
    EXPECT_EQ(chainKeys(table.get(), 3), (std::vector<int32_t>{13, -3, 3}));
    EXPECT_EQ(remove(table.get(), 13), 1);
    EXPECT_EQ(lookup(table.get(), 3), token(1));
    EXPECT_EQ(lookup(table.get(), -3), token(2));
    EXPECT_EQ(lookup(table.get(), 13), nullptr);
}

// A null from lookup means either no entry or an entry with a null payload. Only the chain itself,
// or the 1 that remove returns, tells the two apart.
TEST_F(HashTableTest, NullPayloadLooksAbsentYetIsRemoved) {
    ASSERT_TRUE(insert(table.get(), 9, nullptr));
    EXPECT_EQ(lookup(table.get(), 9), nullptr);
    EXPECT_EQ(chainKeys(table.get(), 9), (std::vector<int32_t>{9}));
    EXPECT_EQ(remove(table.get(), 9), 1);
    EXPECT_EQ(remove(table.get(), 9), 0);
}

// Chains of one bucket: 1, 2, 3, 4 inserted stand as 4, 3, 2, 1.
struct ChainRemoval {
    int32_t removed;
    std::vector<int32_t> rest;
};

class OneBucketChain : public testing::TestWithParam<ChainRemoval> {};

TEST_P(OneBucketChain, RemovalKeepsTheRestInOrder) {
    // Any key leaves remainder 0 when divided by 1, so all four keys form a single chain.
    const Table table = makeTable(1);
    for (int32_t key : {1, 2, 3, 4}) {
        ASSERT_TRUE(insert(table.get(), key, token(static_cast<uintptr_t>(key))));
    }
    ASSERT_EQ(chainKeys(table.get(), 0), (std::vector<int32_t>{4, 3, 2, 1}));
    EXPECT_EQ(remove(table.get(), GetParam().removed), 1);
    EXPECT_EQ(chainKeys(table.get(), 0), GetParam().rest);
    for (int32_t key : GetParam().rest) {
        EXPECT_EQ(lookup(table.get(), key), token(static_cast<uintptr_t>(key)));
    }
}

// Removing 4 has to change the bucket's head pointer, removing 3 has to join 4 to 2, and removing
// 1, the first inserted, has to leave 2 as the end of the chain.
INSTANTIATE_TEST_SUITE_P(HeadMiddleLast, OneBucketChain,
                         testing::Values(ChainRemoval{4, {3, 2, 1}}, ChainRemoval{3, {4, 2, 1}},
                                         ChainRemoval{1, {4, 3, 2}}));

// Random operation sequences against std::unordered_map.
class AgainstUnorderedMap : public testing::TestWithParam<int32_t> {};

TEST_P(AgainstUnorderedMap, BehavesAsAMap) {
    const int32_t size = GetParam();
    const Table table = makeTable(size);
    ASSERT_NE(table, nullptr);
    std::unordered_map<int32_t, void*> reference;
    // The seed depends only on the bucket count, so a failing sequence comes back the same on the
    // next run.
    std::mt19937 random(static_cast<uint32_t>(size) * 7919u + 1u);

    // Few distinct keys so that inserts replace and removes hit; the extremes
    // and their neighbours are always among them.
    const std::vector<int32_t> extremes = {LOWEST_KEY, LOWEST_KEY + 1, HIGHEST_KEY, -1, 0, 1};
    std::uniform_int_distribution<int32_t> smallKey(-200, 200);
    std::uniform_int_distribution<int> operation(0, 9);
    const auto pickKey = [&] {
        // One draw in eight comes from the extremes. At most 404 distinct keys can occur: the 401
        // from -200 to 200, and the three extremes outside that range.
        return random() % 8 == 0 ? extremes[random() % extremes.size()] : smallKey(random);
    };

    for (int step = 0; step < 20000; ++step) {
        const int32_t key = pickKey();
        const int op = operation(random);
        // Of the ten equally likely values, 0 to 3 insert, 4 to 6 look up and 7 to 9 remove, so
        // the table both grows and shrinks during the run.
        if (op < 4) {
            // About one payload in sixteen is null; the added 1 keeps a draw of 0 from giving
            // another.
            void* payload = random() % 16 == 0 ? nullptr : token(random() + 1u);
            ASSERT_TRUE(insert(table.get(), key, payload));
            reference[key] = payload;
        } else if (op < 7) {
            const auto found = reference.find(key);
            ASSERT_EQ(lookup(table.get(), key), found == reference.end() ? nullptr : found->second);
        } else {
            // erase by key returns how many elements went, 0 or 1, which is also what remove
            // returns.
            ASSERT_EQ(remove(table.get(), key), static_cast<int>(reference.erase(key)));
        }
    }

    // Lookups alone could miss a stale duplicate further down a chain. This walk checks that each
    // entry stands in its own bucket and matches the reference; a duplicate would then make the
    // count too high, and a lost entry too low.
    std::size_t entries = 0;
    for (int32_t bucket = 0; bucket < size; ++bucket) {
        for (const HashEntry* e = table->buckets[bucket]; e != nullptr; e = e->nextInBucket) {
            ++entries;
            EXPECT_EQ(hashCode(table.get(), e->key), bucket);
            const auto found = reference.find(e->key);
            ASSERT_NE(found, reference.end()) << e->key;
            EXPECT_EQ(e->payload, found->second);
        }
    }
    EXPECT_EQ(entries, reference.size());
}

// One bucket puts every key in a single long chain, while 4096 buckets outnumber the keys that can
// occur.
INSTANTIATE_TEST_SUITE_P(BucketCounts, AgainstUnorderedMap, testing::Values(1, 2, 7, 64, 4096));

TEST(HashTableMemory, RefusedHeaderGivesNull) {
    // The argument is the number of the allocation to refuse, here the first. Checking refused()
    // shows that the null came from that refusal.
    const test::FailingHeap heap(1);
    EXPECT_EQ(createTable(8), nullptr);
    EXPECT_TRUE(heap.refused());
}

// The header allocated before the refusal is released (the sanitize build's
// leak check sees it otherwise).
TEST(HashTableMemory, RefusedBucketArrayGivesNull) {
    const test::FailingHeap heap(2);
    EXPECT_EQ(createTable(8), nullptr);
    EXPECT_TRUE(heap.refused());
}

TEST_F(HashTableTest, RefusedEntryLeavesTableUnchanged) {
    ASSERT_TRUE(insert(table.get(), 3, token(1)));
    ASSERT_TRUE(insert(table.get(), 13, token(2)));
    const auto before = snapshot(table.get());
    {
        // The first two inserts came before this heap, so the allocation it refuses is the one for
        // the new entry. The block ends before the second snapshot, whose vectors need memory
        // themselves.
        const test::FailingHeap heap(1);
        EXPECT_FALSE(insert(table.get(), 23, token(3)));
        EXPECT_TRUE(heap.refused());
    }
    EXPECT_EQ(snapshot(table.get()), before);
    EXPECT_EQ(lookup(table.get(), 23), nullptr);
}

TEST_F(HashTableTest, ReplacingNeedsNoAllocation) {
    ASSERT_TRUE(insert(table.get(), 3, token(1)));
    // The refusal stands ready for the first allocation, so a replacement that asked for memory
    // would fail as well as be counted.
    const test::FailingHeap heap(1);
    EXPECT_TRUE(insert(table.get(), 3, token(2)));
    EXPECT_EQ(heap.allocations(), 0);
    EXPECT_EQ(lookup(table.get(), 3), token(2));
}

} // namespace
} // namespace fraclit
