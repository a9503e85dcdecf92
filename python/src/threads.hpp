// SPDX-License-Identifier: MIT
// The threads that share a batch, and Ctrl-C meanwhile.
#pragma once

#include "block.hpp"

#include <fraclit/number.hpp>

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace fraclit_python {

// The thread Python runs signal handlers on, from the module's import.
extern unsigned long mainThread;

// Ctrl-C during a long call: when it is Python's main thread (the only one
// that runs signal handlers), the calling thread looks for signals every few
// blocks, taking the GIL back for a moment, and once one is raised every
// thread stops at its next block. Other callers never take the GIL back.
class Interruption {
public:
    // With the GIL held.
    Interruption() : watching_(PyThread_get_thread_ident() == mainThread) {}

    bool raised() const { return raised_.load(std::memory_order_relaxed); }

    // On the calling thread, without the GIL.
    void check() {
        constexpr unsigned blocksBetweenChecks = 16;
        if (!watching_ || ++blocks_ % blocksBetweenChecks != 0) {
            return;
        }
        const PyGILState_STATE state = PyGILState_Ensure();
        if (PyErr_CheckSignals() != 0) {
            raised_.store(true, std::memory_order_relaxed);
        }
        PyGILState_Release(state);
    }

private:
    const bool watching_;
    std::atomic<bool> raised_{false};
    unsigned blocks_ = 0;
};

// How many threads share `count` texts when `threads` are asked for: a small
// count isn't worth starting them.
std::size_t threadCount(std::size_t count, unsigned threads);

// The texts are shared out a chunk at a time. Each thread has a range of
// chunks of its own, contiguous, and takes them in order; once its range is
// done it takes the next unclaimed chunk of the other ranges, so that every
// thread ends at about the same time even where other work holds some of the
// cores. Contiguous ranges keep the threads apart in the result arrays: each
// page of them is first touched (and cleared by the kernel, a huge page at
// a time) by one thread, where threads taking chunks in turn from one counter
// would fault on the same page at once, each clearing a page of its own only
// for all but one to be thrown away. A chunk is large enough that claiming it
// costs nothing.
constexpr std::size_t chunkSize = 4 * blockSize;

// The chunks of [0, count), in one range per thread.
class Chunks {
public:
    Chunks(std::size_t count, std::size_t threads)
        : count_(count), chunks_((count + chunkSize - 1) / chunkSize), ranges_(threads) {}

    std::size_t count() const { return chunks_; }

    // The next unclaimed chunk for thread `thread` (its index and elements
    // [begin, end)); false once every chunk is claimed.
    bool claim(std::size_t thread, std::size_t& index, std::size_t& begin, std::size_t& end) {
        const std::size_t threads = ranges_.size();
        for (std::size_t k = 0; k < threads; ++k) {
            const std::size_t range = (thread + k) % threads;
            index = firstOf(range) + ranges_[range].taken.fetch_add(1, std::memory_order_relaxed);
            if (index < firstOf(range + 1)) {
                begin = index * chunkSize;
                end = std::min(count_, begin + chunkSize);
                return true;
            }
        }
        return false;
    }

private:
    std::size_t firstOf(std::size_t range) const { return chunks_ * range / ranges_.size(); }

    // A cache line each, so that threads claiming from their own ranges don't
    // share one.
    struct alignas(64) Range {
        std::atomic<std::size_t> taken{0};
    };

    const std::size_t count_;
    const std::size_t chunks_;
    std::vector<Range> ranges_;
};

// Runs work(thread) on `threads` threads numbered from 0, the calling
// thread 0. A thread that can't be started is left out: where the work
// is claimed in chunks, fewer threads only make it slower. Where work threw
// std::bad_alloc (its thread's buffers couldn't be allocated), this throws
// it again once every thread is done, and pybind11 raises MemoryError.
template <typename Work> void runOnThreads(std::size_t threads, const Work& work) {
    std::atomic<bool> outOfMemory{false};
    const auto run = [&](std::size_t thread) {
        try {
            work(thread);
        } catch (const std::bad_alloc&) {
            outOfMemory.store(true);
        }
    };
    std::vector<std::thread> workers;
    try {
        workers.reserve(threads - 1);
        for (std::size_t started = 1; started < threads; ++started) {
            workers.emplace_back(run, started);
        }
    } catch (const std::exception&) {
    }
    run(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (outOfMemory.load()) {
        throw std::bad_alloc();
    }
}

// Translates [0, count) on `threads` threads, each with a block of its own,
// a block at a time: fill(block, begin, size) sets the block's views of
// elements [begin, begin + size) (and which are missing).
template <typename Fill>
void translateInChunks(std::size_t count, std::size_t threads, const Batch& batch, Outputs out,
                       Interruption& interruption, const Fill& fill) {
    Chunks chunks(count, threads);
    runOnThreads(threads, [&](std::size_t thread) {
        const std::unique_ptr<Block> block(new Block);
        std::size_t index = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        while (chunks.claim(thread, index, begin, end)) {
            for (std::size_t start = begin; start < end; start += blockSize) {
                if (thread == 0) {
                    interruption.check();
                }
                if (interruption.raised()) {
                    return;
                }
                const std::size_t size = std::min(blockSize, end - start);
                fill(*block, start, size);
                translateBlock(*block, size, start, batch, out);
            }
        }
    });
}

} // namespace fraclit_python
