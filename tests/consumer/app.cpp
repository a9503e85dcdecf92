// SPDX-License-Identifier: MIT
// A program that uses an installed fraclit the way any other project would.
#include <fraclit/hashmap.hpp>
#include <fraclit/number.hpp>

#include <cinttypes>
#include <cstdio>

// Translates one number, then takes one table entry through insert, lookup and remove, returning 1
// as soon as either part fails. initNumber runs before the translation and cleanupNumber after it;
// the fraction is held by value and read after the cleanup.
int main() {
    fraclit::initNumber();
    fraclit::NumberStatus status = fraclit::NumberStatus::noMemory;
    const fraclit::Fraction fraction = fraclit::translateNumber("1.25e1", status);
    fraclit::cleanupNumber();
    if (fraction != fraclit::Fraction{50, 4}) {
        std::printf("translation failed: %s\n", fraclit::statusName(status));
        return 1;
    }
    std::printf("%" PRId64 "/%" PRIu64 "\n", fraction.numerator, fraction.denominator);

    fraclit::HashTable* table = fraclit::createTable(8);
    int payload = 7;
    // The && order matters: a null table ends the chain before insert.
    const bool stored = table != nullptr && fraclit::insert(table, -3, &payload) &&
                        fraclit::lookup(table, -3) == &payload && fraclit::remove(table, -3) == 1;
    fraclit::destroyTable(table);
    std::puts(stored ? "table ok" : "table failed");
    return stored ? 0 : 1;
}
