// SPDX-License-Identifier: MIT
// A byte stream read as operations on a table of 1 to 64 buckets, against
// std::unordered_map. The first byte gives the bucket count; then each
// operation is one byte (insert, lookup or remove) and a four-byte key.
#include "fuzz_check.hpp"

#include <fraclit/hashmap.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int32_t buckets = data[0] % 64 + 1;
    fraclit::HashTable* table = fraclit::createTable(buckets);
    FUZZ_CHECK(table != nullptr);
    std::unordered_map<int32_t, void*> reference;

    for (std::size_t at = 1; at + 5 <= size; at += 5) {
        const uint8_t operation = data[at];
        int32_t key = 0;
        std::memcpy(&key, data + at + 1, sizeof key);
        switch (operation % 3) {
        case 0: {
            // Payloads are never dereferenced; null ones are allowed.
            void* payload = reinterpret_cast<void*>(static_cast<uintptr_t>(operation >> 2) * 8);
            FUZZ_CHECK(fraclit::insert(table, key, payload));
            reference[key] = payload;
            break;
        }
        case 1: {
            const auto found = reference.find(key);
            FUZZ_CHECK(fraclit::lookup(table, key) ==
                       (found == reference.end() ? nullptr : found->second));
            break;
        }
        default:
            FUZZ_CHECK(fraclit::remove(table, key) == static_cast<int>(reference.erase(key)));
            break;
        }
    }

    std::size_t entries = 0;
    for (int32_t bucket = 0; bucket < buckets; ++bucket) {
        for (const fraclit::HashEntry* e = table->buckets[bucket]; e != nullptr;
             e = e->nextInBucket) {
            ++entries;
            FUZZ_CHECK(fraclit::hashCode(table, e->key) == bucket);
            const auto found = reference.find(e->key);
            FUZZ_CHECK(found != reference.end() && found->second == e->payload);
        }
    }
    FUZZ_CHECK(entries == reference.size());
    fraclit::destroyTable(table);
    return 0;
}
