// SPDX-License-Identifier: MIT
#include "input.hpp"

#include "fields.hpp"
#include "lines.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace fraclit {
namespace {

// Each line handed to the run as it is, header lines and fields included.
struct AddEachLine {
    Run& run;
    bool operator()(const char* start, const char* stop) { return run.addInput(start, stop); }
};

// Whole lines written into the run's batch, which is translated whenever it
// is full; done() tells the run where they end.
struct AddToBatch {
    explicit AddToBatch(Run& into) : run(into), slot(into.freeSlots()), slotsEnd(into.slotsEnd()) {}

    bool operator()(const char* start, const char* stop) {
        if (slot == slotsEnd) {
            run.filledTo(slot);
            const bool going = run.process();
            slot = run.freeSlots();
            if (!going) {
                return false;
            }
        }
        const bool carriageReturn = run.endsInCarriageReturn(start, stop);
        run.carriageReturnAt(slot) = carriageReturn;
        *slot++ = Run::text(start, stop, carriageReturn);
        return true;
    }
    void done() const { run.filledTo(slot); }

    Run& run;
    std::string_view* slot;
    std::string_view* slotsEnd;
};

// Hands the run each line that ends in data[scan, end), `start` being where
// the first of them starts; leaves `start` after the last line end. False
// when the run stops. `fieldScan` is what the field scan knows of the line
// not yet ended (nothing when the lines were split another way).
bool splitLines(Run& run, const char* data, std::size_t& start, std::size_t scan, std::size_t end,
                char terminator, char delimiter, FieldScan& fieldScan) {
    if (run.takesScannedLines()) {
        AddScanned scanned(run);
        const bool going = forEachScannedLine(data, start, end, terminator, delimiter,
                                              run.fieldNumber(), fieldScan, scanned);
        scanned.done();
        return going;
    }
    fieldScan = FieldScan{};
    if (!run.takesLinesDirectly()) {
        AddEachLine each{run};
        return forEachLine(data, start, scan, end, terminator, each);
    }
    AddToBatch batch(run);
    const bool going = forEachLine(data, start, scan, end, terminator, batch);
    batch.done();
    return going;
}

// Whether a carriage return is among the bytes from `start` to `stop` but
// for one ending them (a CRLF line's, or a last line's).
bool carriageReturnInside(const char* start, const char* stop) {
    const std::size_t size = static_cast<std::size_t>(stop - start);
    return size > 1 && std::memchr(start, '\r', size - 1) != nullptr;
}

} // namespace

int translateInput(Run& run, int in, char terminator, char delimiter) {
    std::size_t capacity = BLOCK;
    char* data = static_cast<char*>(std::malloc(capacity + BLOCK_SLACK));
    if (data == nullptr) {
        run.outOfMemory(run.nextLine());
        return 0;
    }
    bool atStart = true;   // a byte-order mark there is skipped
    std::size_t start = 0; // of the line not yet ended
    std::size_t end = 0;   // of the bytes read
    int error = 0;
    FieldScan fieldScan;
    for (;;) {
        if (end == capacity) {
            // One line fills the block: it grows to hold the line.
            char* grown = capacity <= (SIZE_MAX - BLOCK_SLACK) / 2
                              ? static_cast<char*>(std::realloc(data, capacity * 2 + BLOCK_SLACK))
                              : nullptr;
            if (grown == nullptr) {
                run.outOfMemory(run.nextLine());
                break;
            }
            data = grown;
            capacity *= 2;
        }
        const ssize_t count = read(in, data + end, capacity - end);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (count == 0) {
            if (terminator == '\n' && run.nextLine() == 1 &&
                carriageReturnInside(data + start, data + end)) {
                run.noteCarriageReturns();
            }
            if (start < end && !run.addInput(data + start, data + end)) {
                break;
            }
            (void)run.process();
            break;
        }
        const std::size_t scan = end;
        end += static_cast<std::size_t>(count);
        if (atStart) {
            // The mark can come in pieces: wait until its three bytes are in.
            if (end < BYTE_ORDER_MARK.size() && BYTE_ORDER_MARK.starts_with({data, end})) {
                continue;
            }
            atStart = false;
            if (std::string_view(data, end).starts_with(BYTE_ORDER_MARK)) {
                start = BYTE_ORDER_MARK.size();
                run.keepByteOrderMark();
            }
        }
        // The lines point into the block: they are done before it moves.
        if (!splitLines(run, data, start, scan, end, terminator, delimiter, fieldScan) ||
            !run.process()) {
            break;
        }
        // The line not yet ended moves to the front, so that the next read
        // fills the rest of the block.
        if (start > 0) {
            std::memmove(data, data + start, end - start);
            end -= start;
            start = 0;
        }
    }
    std::free(data);
    return error;
}

void translateArguments(Run& run, const Array<const char*>& literals) {
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (!run.add({std::string_view(literals[i]), false})) {
            return;
        }
    }
    (void)run.process();
}

} // namespace fraclit
