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

// Whether field `number` is among `fields`, walking `next` along them as
// the numbers grow.
bool chosenField(const Array<FieldRange>& fields, std::size_t& next, std::size_t number);

// The fields of a line one by one, as Run::collectFields() splits it
// (quotes included).
class FieldSplitter {
public:
    FieldSplitter(std::string_view text, bool blankSeparated, char delimiter)
        : text_(text), blankSeparated_(blankSeparated), delimiter_(delimiter) {}
    // The next field; false after the last.
    bool next(std::string_view& field);

private:
    std::string_view text_;
    bool blankSeparated_;
    char delimiter_;
    std::size_t at_ = 0;
};

// A field's value: without its double quotes, "" inside standing for one
// quote (written into `scratch` when there is one), and with `trim` without
// the blanks around it first. Empty when `scratch` can't grow.
std::string_view fieldValue(std::string_view field, bool trim, Array<char>& scratch);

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
