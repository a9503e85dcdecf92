// SPDX-License-Identifier: MIT
// The hash table against std::unordered_map with the same bucket count and
// the same keys, at load factors 0.5, 1 and 4.
#include <fraclit/hashmap.hpp>

#include "literals.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fraclit::bench {
namespace {

// Times insert, lookup and remove on both containers, one pair of rows per operation. Each row
// draws its keys from makeKeys, which depends only on the key count, so the two rows of a pair see
// identical keys in identical order. The keys then go in through filledTable or filledStdMap, or
// through the refill loop of the remove rows. A HashTable is a raw pointer, so each createTable
// needs its destroyTable, while the map cleans up after itself.
constexpr int32_t BUCKETS = 4096;

// Load factors are passed as percentages: 50, 100, 400.
std::size_t keyCount(const benchmark::State& state) {
    // Multiplying before dividing keeps the integer result exact: 4096 * 50 / 100 = 2048 keys, and
    // 400 gives 16384.
    return static_cast<std::size_t>(BUCKETS) * static_cast<std::size_t>(state.range(0)) / 100;
}

// Distinct keys spread over the whole 32-bit range, negatives included, and as
// many keys that are certainly absent.
struct Keys {
    std::vector<int32_t> present;
    std::vector<int32_t> absent;
};

// The count is also the seed, so equal counts give equal keys. Both loops share `seen`, which
// keeps the keys distinct within each list and the two lists disjoint; with a set per list, a miss
// probe could turn out to be a hit.
Keys makeKeys(std::size_t count) {
    std::mt19937 random(static_cast<uint32_t>(count));
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::unordered_set<int32_t> seen;
    Keys keys;
    while (keys.present.size() < count) {
        const int32_t key = any(random);
        if (seen.insert(key).second) {
            keys.present.push_back(key);
        }
    }
    while (keys.absent.size() < count) {
        const int32_t key = any(random);
        if (seen.insert(key).second) {
            keys.absent.push_back(key);
        }
    }
    return keys;
}

// Makes a pointer value out of the key; it is only stored and compared, so it must not be
// dereferenced. Setting the low bit keeps it non-null even for key 0. Neighbouring keys may share
// a payload: 6 and 7 both give 7.
void* payloadFor(int32_t key) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(key) | 1);
}

// The caller owns the returned table and must pass it to destroyTable.
HashTable* filledTable(const std::vector<int32_t>& keys) {
    HashTable* table = createTable(BUCKETS);
    for (int32_t key : keys) {
        if (!insert(table, key, payloadFor(key))) {
            std::abort(); // a benchmark on a short table would measure nothing real
        }
    }
    return table;
}

using StdMap = std::unordered_map<int32_t, void*>;

// Kept at the same bucket count as the table: no rehash however full it gets.
StdMap emptyStdMap() {
    StdMap map;
    // The default limit is 1, under which the 16384 keys of the 400% row would force the map to
    // grow. The limit has to be raised before the keys go in.
    map.max_load_factor(1e6f);
    map.rehash(BUCKETS);
    return map;
}

// The keys must be distinct, as makeKeys delivers them: emplace ignores a key that is already
// there, and the map would end up below the intended load.
StdMap filledStdMap(const std::vector<int32_t>& keys) {
    StdMap map = emptyStdMap();
    for (int32_t key : keys) {
        map.emplace(key, payloadFor(key));
    }
    return map;
}

void perKey(benchmark::State& state, std::size_t keys) {
    countItems(state, static_cast<int64_t>(keys));
}

// Insert: a whole table filled and torn down each round.
void BM_table_insert(benchmark::State& state) {
    const Keys keys = makeKeys(keyCount(state));
    for (auto _ : state) {
        HashTable* table = filledTable(keys.present);
        benchmark::DoNotOptimize(table);
        destroyTable(table);
    }
    perKey(state, keys.present.size());
}

void BM_std_insert(benchmark::State& state) {
    const Keys keys = makeKeys(keyCount(state));
    for (auto _ : state) {
        // The map is destroyed at the end of each round, inside the timing, which matches the
        // destroyTable call in the table's row.
        StdMap map = filledStdMap(keys.present);
        benchmark::DoNotOptimize(map);
    }
    perKey(state, keys.present.size());
}

// Filling and destroying the table stay outside the loop, so only the probes are timed. `absent`
// is as long as `present`, so hit and miss rows handle the same number of items. Probes follow the
// order in which the keys were drawn.
void lookupAll(benchmark::State& state, bool hit) {
    const Keys keys = makeKeys(keyCount(state));
    HashTable* table = filledTable(keys.present);
    const auto& probes = hit ? keys.present : keys.absent;
    for (auto _ : state) {
        for (int32_t key : probes) {
            benchmark::DoNotOptimize(lookup(table, key));
        }
    }
    destroyTable(table);
    perKey(state, probes.size());
}

void stdLookupAll(benchmark::State& state, bool hit) {
    const Keys keys = makeKeys(keyCount(state));
    const StdMap map = filledStdMap(keys.present);
    const auto& probes = hit ? keys.present : keys.absent;
    for (auto _ : state) {
        for (int32_t key : probes) {
            const auto found = map.find(key);
            // Reads the mapped value on a hit, so that the row pays for fetching the payload and
            // not just for finding the node. end() can't be dereferenced, hence the test.
            benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second);
        }
    }
    perKey(state, probes.size());
}

void BM_table_lookupHit(benchmark::State& state) {
    lookupAll(state, true);
}
void BM_std_lookupHit(benchmark::State& state) {
    stdLookupAll(state, true);
}
void BM_table_lookupMiss(benchmark::State& state) {
    lookupAll(state, false);
}
void BM_std_lookupMiss(benchmark::State& state) {
    stdLookupAll(state, false);
}

// Remove: every key of a full table; the refill is not timed.
void BM_table_remove(benchmark::State& state) {
    const Keys keys = makeKeys(keyCount(state));
    // One table serves all rounds. Each round removes every key it inserted, so the next refill
    // starts from an empty table again.
    HashTable* table = createTable(BUCKETS);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t key : keys.present) {
            if (!insert(table, key, payloadFor(key))) {
                std::abort();
            }
        }
        state.ResumeTiming();
        for (int32_t key : keys.present) {
            benchmark::DoNotOptimize(remove(table, key));
        }
    }
    destroyTable(table);
    perKey(state, keys.present.size());
}

void BM_std_remove(benchmark::State& state) {
    const Keys keys = makeKeys(keyCount(state));
    // Erasing leaves the bucket count alone, so the map keeps its size from round to round. The
    // timed loop must erase every key, or the next refill's emplace would skip those left over.
    StdMap map = emptyStdMap();
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t key : keys.present) {
            map.emplace(key, payloadFor(key));
        }
        state.ResumeTiming();
        for (int32_t key : keys.present) {
            benchmark::DoNotOptimize(map.erase(key));
        }
    }
    perKey(state, keys.present.size());
}

// Registers three rows per function; each Arg is the percentage that keyCount reads back through
// state.range(0).
#define FRACLIT_AT_LOAD_FACTORS(name) BENCHMARK(name)->ArgName("load%")->Arg(50)->Arg(100)->Arg(400)

FRACLIT_AT_LOAD_FACTORS(BM_table_insert);
FRACLIT_AT_LOAD_FACTORS(BM_std_insert);
FRACLIT_AT_LOAD_FACTORS(BM_table_lookupHit);
FRACLIT_AT_LOAD_FACTORS(BM_std_lookupHit);
FRACLIT_AT_LOAD_FACTORS(BM_table_lookupMiss);
FRACLIT_AT_LOAD_FACTORS(BM_std_lookupMiss);
FRACLIT_AT_LOAD_FACTORS(BM_table_remove);
FRACLIT_AT_LOAD_FACTORS(BM_std_remove);

} // namespace
} // namespace fraclit::bench
