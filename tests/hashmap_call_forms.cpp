// SPDX-License-Identifier: MIT
// The table's operations called as statements, their results unused, the way
// a caller that has no use for them writes them. Built with -Wall -Werror: a
// warning for an ignored result (a [[nodiscard]] on insert, say) fails the
// build. Run, it checks that the calls did their work.
#include <fraclit/hashmap.hpp>

int main() {
    int a = 1;
    int b = 2;
    fraclit::HashTable* t = fraclit::createTable(10);
    if (t == nullptr) {
        return 1;
    }
    fraclit::insert(t, 5, &a);
    fraclit::insert(t, 15, &b);
    fraclit::insert(t, 5, &b);
    fraclit::hashCode(t, -3);
    fraclit::lookup(t, 5);
    fraclit::remove(t, 15);
    const bool stored = fraclit::lookup(t, 5) == &b && fraclit::lookup(t, 15) == nullptr;
    fraclit::destroyTable(t);
    return stored ? 0 : 1;
}
