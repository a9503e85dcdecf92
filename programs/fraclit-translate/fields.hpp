// SPDX-License-Identifier: MIT
// fraclit-translate's fields: the general split of a line into its fields
// (Run's collect functions, in fields.cpp) and the scan that finds one
// chosen field as the input's lines are split.
#ifndef FRACLIT_TRANSLATE_FIELDS_HPP
#define FRACLIT_TRANSLATE_FIELDS_HPP

#include "run.hpp"

#include <cstddef>

namespace fraclit {

// Lines written into the run's collected lines with what the field scan
// found in them, translated whenever they are a batch; done() tells the run
// where they end.
struct AddScanned {
    explicit AddScanned(Run& into)
        : run(into), slot(into.freeLineSlots()), slotsEnd(into.lineSlotsEnd()) {}

    bool operator()(const char* start, const char* stop, const FieldScan& scan) {
        if (slot == slotsEnd) {
            run.linesFilledTo(slot);
            const bool going = run.process();
            slot = run.freeLineSlots();
            if (!going) {
                return false;
            }
        }
        *slot++ = run.scannedLine(start, stop, scan);
        return true;
    }
    void done() const { run.linesFilledTo(slot); }

    Run& run;
    Line* slot;
    Line* slotsEnd;
};

// Hands addLine each line found in data[start + carried.scanned, end) with
// what the scan found in it, addLine(start, stop, scan), the one chosen field
// being number `number` and ended by `delimiter`, from the same masks as its
// line end; leaves `start` after the last line end. `carried` holds what the
// scan knows of the line not yet ended, before and after. False when addLine
// stops.
bool forEachScannedLine(const char* data, std::size_t& start, std::size_t end, char terminator,
                        char delimiter, std::size_t number, FieldScan& carried,
                        AddScanned& addLine);

} // namespace fraclit

#endif
