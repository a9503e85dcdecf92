// SPDX-License-Identifier: MIT
#include "guarded.hpp"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace fraclit::test {

// Maps enough whole pages for the buffer plus one inaccessible page, and ends the buffer right at
// that page. With 4096-byte pages, 5000 bytes take two pages and start at offset 3192; size 0 maps
// the guard page alone.
Guarded::Guarded(std::size_t size) : size_(size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (size + page - 1) / page;
    mapped_ = (pages + 1) * page;
    mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        std::perror("mmap");
        std::abort();
    }
    char* guard = static_cast<char*>(mapping_) + pages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        std::perror("mprotect");
        std::abort();
    }
    data_ = guard - size;
}

Guarded::~Guarded() {
    munmap(mapping_, mapped_);
}

} // namespace fraclit::test
