// SPDX-License-Identifier: MIT
// The proof of shortcutFraction: for every p/q in lowest terms whose
// denominator divides a power of ten (q = 2^a x 5^b >= 2) and with
// p x q < SHORTCUT_BOUND, doubleToFraction of the double nearest p/q is p/q.
// That double is also the one nearest any unreduced digits / 10^decimals of
// the same value, since both quotients are of exact doubles and correctly
// rounded, so the shortcut gives what the expansion would.
//
// Every clone of the expansion this processor runs is checked (each row of
// kernels/dispatch.hpp's table with an expansion of its own), in one pass.
//
// Usage: shortcut_check [STRIDE]. With a stride of N only the numerators in
// one residue class mod N are checked (a different class for each
// denominator), about 1/N of the range; 1 checks everything. Runs on as many
// threads as the machine has. Exits 0 when every fraction agrees.
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using fraclit::detail::Expansion;
using fraclit::detail::Isa;
using fraclit::detail::SHORTCUT_BOUND;

// The expansions to check: each row's the processor runs, once each.
std::vector<Expansion> expansions() {
    std::vector<Expansion> found;
    for (const Isa isa : {Isa::baseline, Isa::sse41, Isa::avx2}) {
        const fraclit::detail::Kernels* row = fraclit::detail::kernelsFor(isa);
        if (row != nullptr && std::find(found.begin(), found.end(), row->expand) == found.end()) {
            found.push_back(row->expand);
        }
    }
    return found;
}

struct Range {
    uint64_t denominator;
    uint64_t first; // numerators first, first + stride, ... below last
    uint64_t last;
};

constexpr uint64_t CHUNK = uint64_t{1} << 24;

bool coprimeToTen(uint64_t numerator, uint64_t denominator) {
    return !(denominator % 2 == 0 && numerator % 2 == 0) &&
           !(denominator % 5 == 0 && numerator % 5 == 0);
}

std::vector<Range> ranges(uint64_t stride) {
    std::vector<Range> result;
    uint64_t classIndex = 0;
    for (uint64_t powerOfTwo = 1; powerOfTwo < SHORTCUT_BOUND; powerOfTwo *= 2) {
        for (uint64_t q = powerOfTwo; q < SHORTCUT_BOUND; q *= 5) {
            if (q < 2) {
                continue;
            }
            const uint64_t end = (SHORTCUT_BOUND - 1) / q + 1; // p x q < SHORTCUT_BOUND
            const uint64_t start = 1 + classIndex++ % stride;
            for (uint64_t first = start; first < end; first += CHUNK * stride) {
                result.push_back({q, first, std::min(end, first + CHUNK * stride)});
            }
        }
    }
    return result;
}

struct Tally {
    std::atomic<uint64_t> checked{0};
    std::atomic<uint64_t> wrong{0};
};

void check(const Range& range, uint64_t stride, Expansion expand, Tally& tally) {
    uint64_t checked = 0;
    for (uint64_t p = range.first; p < range.last; p += stride) {
        if (!coprimeToTen(p, range.denominator)) {
            continue;
        }
        ++checked;
        int64_t numerator = 0;
        uint64_t denominator = 0;
        expand(static_cast<double>(p) / static_cast<double>(range.denominator), &numerator,
               &denominator);
        if (numerator != static_cast<int64_t>(p) || denominator != range.denominator) {
            if (tally.wrong++ < 10) {
                std::fprintf(stderr, "%" PRIu64 "/%" PRIu64 " expands to %" PRId64 "/%" PRIu64 "\n",
                             p, range.denominator, numerator, denominator);
            }
        }
    }
    tally.checked += checked;
}

} // namespace

int main(int argc, char** argv) {
    const uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    if (stride == 0) {
        std::fprintf(stderr, "usage: shortcut_check [STRIDE >= 1]\n");
        return 2;
    }
    const std::vector<Range> work = ranges(stride);
    const std::vector<Expansion> clones = expansions();
    // Item i is range i % work.size() under clone i / work.size().
    const std::size_t items = work.size() * clones.size();
    std::atomic<std::size_t> next{0};
    Tally tally;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < items; i = next++) {
                check(work[i % work.size()], stride, clones[i / work.size()], tally);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::printf("%" PRIu64 " expansions checked (stride %" PRIu64
                ", %zu clones, %u threads), %" PRIu64 " wrong\n",
                tally.checked.load(), stride, clones.size(), threads, tally.wrong.load());
    return tally.wrong == 0 && tally.checked > 0 ? 0 : 1;
}
