// SPDX-License-Identifier: MIT
#include <fraclit/hashmap.hpp>

#include <cstdlib>

namespace fraclit {

// Keeps a chained hash table from int32_t keys to caller-owned payload pointers. The bucket count
// is fixed at creation, so chains grow with the number of entries. Insertion, lookup and removal
// all pick a chain through the same hash, and they need a table that createTable returned and
// destroyTable hasn't yet released.
HashTable* createTable(int32_t size) noexcept {
    if (size < 1) {
        return nullptr;
    }
    auto* table = static_cast<HashTable*>(std::malloc(sizeof(HashTable)));
    if (table == nullptr) {
        return nullptr;
    }
    // Zeroed memory makes each bucket start as an empty chain.
    auto* buckets =
        static_cast<HashEntry**>(std::calloc(static_cast<std::size_t>(size), sizeof(HashEntry*)));
    if (buckets == nullptr) {
        std::free(table);
        return nullptr;
    }
    table->size = size;
    table->buckets = buckets;
    return table;
}

int32_t hashCode(const HashTable* hashTable, int32_t key) noexcept {
    // The remainder has the sign of the key and a magnitude below size, so its
    // negation can't overflow, not even for the most negative key.
    const int32_t rem = key % hashTable->size;
    // With size 4, key -7 leaves -3 and lands in bucket 3, as key 7 does.
    return key < 0 ? -rem : rem;
}

namespace {

// Returns a reference to the head itself, so insert and remove can relink the chain through it.
HashEntry*& bucketOf(const HashTable* hashTable, int32_t key) {
    return hashTable->buckets[hashCode(hashTable, key)];
}

HashEntry* findInChain(HashEntry* head, int32_t key) {
    for (HashEntry* entry = head; entry != nullptr; entry = entry->nextInBucket) {
        if (entry->key == key) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace

bool insert(HashTable* hashTable, int32_t key, void* payload) noexcept {
    HashEntry*& head = bucketOf(hashTable, key);
    // An existing key is updated in place, which needs no allocation and keeps keys unique; the
    // old payload is not freed.
    if (HashEntry* existing = findInChain(head, key)) {
        existing->payload = payload;
        return true;
    }
    auto* entry = static_cast<HashEntry*>(std::malloc(sizeof(HashEntry)));
    if (entry == nullptr) {
        // Nothing has been linked yet, so the table is unchanged.
        return false;
    }
    *entry = HashEntry{key, payload, head};
    head = entry;
    return true;
}

void* lookup(const HashTable* hashTable, int32_t key) noexcept {
    const HashEntry* entry = findInChain(bucketOf(hashTable, key), key);
    // A stored null payload looks the same as an absent key.
    return entry != nullptr ? entry->payload : nullptr;
}

int remove(HashTable* hashTable, int32_t key) noexcept {
    // `link` is the pointer that leads to the current entry: the bucket's head
    // or the previous entry's nextInBucket.
    for (HashEntry** link = &bucketOf(hashTable, key); *link != nullptr;
         link = &(*link)->nextInBucket) {
        HashEntry* entry = *link;
        if (entry->key == key) {
            *link = entry->nextInBucket;
            std::free(entry);
            return 1;
        }
    }
    return 0;
}

// Frees the entries, the bucket array and the header, but not the payloads.
void destroyTable(HashTable* hashTable) noexcept {
    if (hashTable == nullptr) {
        return;
    }
    for (int32_t bucket = 0; bucket < hashTable->size; ++bucket) {
        HashEntry* entry = hashTable->buckets[bucket];
        while (entry != nullptr) {
            // Read before the entry is freed, as its link is gone afterwards.
            HashEntry* next = entry->nextInBucket;
            std::free(entry);
            entry = next;
        }
    }
    std::free(hashTable->buckets);
    std::free(hashTable);
}

} // namespace fraclit
