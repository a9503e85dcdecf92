// SPDX-License-Identifier: MIT
// A chained hash table from signed 32-bit keys to caller-owned pointer-sized
// payloads, with a bucket count fixed at creation: it never grows, shrinks or
// rehashes. Size it for the keys it will hold: a bucket count near their
// number keeps chains short (926k keys took 10.8 s to insert into 1,024
// buckets, 0.47 s into 2^20).
//
// The table owns its header, its bucket array and its entries; it never owns,
// copies or releases a payload. Not thread-safe: use a table from one thread at
// a time.
#ifndef FRACLIT_HASHMAP_HPP
#define FRACLIT_HASHMAP_HPP

#include <fraclit/export.h>

#include <cstdint>

namespace fraclit {

// One stored key. Within a chain, entries stand newest first (by first
// insertion); replacing a payload leaves its entry where it stands.
struct HashEntry {
    int32_t key;
    void* payload;
    HashEntry* nextInBucket; // nullptr at the chain's end
};

// The header: `size` chain heads, each nullptr or the first entry of its
// bucket. Callers may walk the chains but must not change them.
struct HashTable {
    int32_t size;
    HashEntry** buckets;
};

// Makes an empty table of `size` buckets.
// Success: a new table; release it with destroyTable.
// Failure: nullptr when `size` is below 1 or when the header or the bucket
//   array can't be allocated; nothing is left allocated.
[[nodiscard]] FRACLIT_EXPORT HashTable* createTable(int32_t size) noexcept;

// The bucket index of `key`: the magnitude of key % size, from 0 to size - 1.
// A key and its negation share a bucket (-3 and 3 both go to bucket 3 of 10),
// as do keys whose remainders have the same magnitude (-3 and 13 too).
FRACLIT_EXPORT int32_t hashCode(const HashTable* hashTable, int32_t key) noexcept;

// Stores `payload` under `key`, replacing the payload of an existing entry
// (the old payload is simply dropped, not released). A null payload may be
// stored, but lookup can't tell it from an absent key.
// Success: true once the payload is stored.
// Failure: false when a new entry can't be allocated; the table is unchanged.
// The result is there so that a refused allocation isn't lost silently; it
// isn't [[nodiscard]], so that insert may stand as a statement, as callers
// that don't check for a full heap write it ("insert(t, 5, &a);").
FRACLIT_EXPORT bool insert(HashTable* hashTable, int32_t key, void* payload) noexcept;

// The payload stored under `key`, or nullptr when the key is absent.
FRACLIT_EXPORT void* lookup(const HashTable* hashTable, int32_t key) noexcept;

// Removes the entry of `key`, never its payload.
// Result: 1 when an entry was removed, 0 when the key was absent.
FRACLIT_EXPORT int remove(HashTable* hashTable, int32_t key) noexcept;

// Releases every entry, the bucket array and the header, never a payload.
// Does nothing for nullptr. The table must not be used afterwards.
FRACLIT_EXPORT void destroyTable(HashTable* hashTable) noexcept;

} // namespace fraclit

#endif
