// A program that uses an installed fraclit the way any other project would.
#include <fraclit/hashmap.hpp>
#include <fraclit/number.hpp>

#include <cstdio>

int main() {
    fraclit::initNumber();
    const fraclit::Fraction fraction = fraclit::translateNumber("1.25e1");
    fraclit::cleanupNumber();
    if (fraction.denominator == 0) {
        std::puts("translation failed");
        return 1;
    }
    std::printf("%ld/%lu\n", static_cast<long>(fraction.numerator),
                static_cast<unsigned long>(fraction.denominator));

    fraclit::HashTable* table = fraclit::createTable(8);
    int payload = 7;
    const bool stored = table != nullptr && fraclit::insert(table, -3, &payload) &&
                        fraclit::lookup(table, -3) == &payload && fraclit::remove(table, -3) == 1;
    fraclit::destroyTable(table);
    std::puts(stored ? "table ok" : "table failed");
    return stored ? 0 : 1;
}
