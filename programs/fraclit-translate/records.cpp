// SPDX-License-Identifier: MIT
// --field in the tsv and json formats: each line as a record of all its
// fields, each chosen one followed by its numerator, denominator and status,
// under columns named by the first line.
#include "fields.hpp"
#include "run.hpp"

#include <charconv>

namespace fraclit {
namespace {

constexpr const char* SUFFIXES[] = {"_numerator", "_denominator", "_status"};

} // namespace

// The columns from the first line: with `named` (the header line) each
// field's value, without its blanks and quotes, names its column; else the
// fields are counted and named by their numbers. The tsv header line then
// names every column. False when the heap refuses the names.
bool Run::setColumns(std::string_view text, bool named) {
    columnsSet_ = true;
    FieldSplitter split(text, options_.blankSeparated, options_.delimiter);
    std::string_view field;
    while (split.next(field)) {
        ++columns_;
        if (!named) {
            continue;
        }
        const std::string_view name = fieldValue(field, true, scratch_);
        for (const char c : name) {
            if (!columnBytes_.push(c)) {
                outOfMemory(1);
                return false;
            }
        }
        if (!columnEnds_.push(columnBytes_.size())) {
            outOfMemory(1);
            return false;
        }
    }
    if (options_.output.format != OutputFormat::tsv || !options_.tsvHeader) {
        return true;
    }
    std::size_t next = 0;
    bool first = true;
    for (std::size_t k = 1; k <= columns_; ++k) {
        putText(first, k, "", keyOf(k, ""), true);
        if (chosenField(options_.fields, next, k)) {
            for (const char* suffix : SUFFIXES) {
                putText(first, k, "", keyOf(k, suffix), true);
            }
        }
    }
    return endLine();
}

// Column `number`'s name: the header line's value, or its number.
std::string_view Run::columnName(std::size_t number, char (&digits)[24]) const {
    if (number <= columnEnds_.size()) {
        const std::size_t start = number == 1 ? 0 : columnEnds_[number - 2];
        const char* bytes = columnBytes_.size() > 0 ? &columnBytes_[0] : "";
        return {bytes + start, columnEnds_[number - 1] - start};
    }
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
}

// Where a record's cell starts: in tsv a tab (but first), in json a comma
// (but first) and the key, "NAME" and `suffix`.
void Run::putKey(bool& first, std::size_t number, const char* suffix) {
    const bool json = options_.output.format == OutputFormat::json;
    if (!first) {
        out_.put(json ? ',' : '\t');
    }
    first = false;
    if (!json) {
        return;
    }
    writeJsonString(out_, keyOf(number, suffix));
    out_.put(':');
}

// Column `number`'s name and `suffix`, in scratch_ (the name alone when the
// heap refuses the room).
std::string_view Run::keyOf(std::size_t number, const char* suffix) {
    char digits[24];
    const std::string_view name = columnName(number, digits);
    scratch_.clear();
    bool held = true;
    for (const char c : name) {
        held = held && scratch_.push(c);
    }
    for (const char c : std::string_view(suffix)) {
        held = held && scratch_.push(c);
    }
    // An empty key is no view of the scratch, which may hold no bytes at all.
    return held && scratch_.size() > 0 ? std::string_view(scratch_.data(), scratch_.size())
                                       : std::string_view("");
}

// A text cell: the value, or in json null when the field isn't on the line.
void Run::putText(bool& first, std::size_t number, const char* suffix, std::string_view value,
                  bool present) {
    putKey(first, number, suffix);
    if (options_.output.format == OutputFormat::tsv) {
        if (present) {
            writeTsvField(out_, value);
        }
    } else if (present) {
        writeJsonString(out_, value);
    } else {
        out_.put(std::string_view("null"));
    }
}

// A number cell: empty (null) but when `ok`.
template <typename Integer>
void Run::putNumber(bool& first, std::size_t number, const char* suffix, Integer value, bool ok) {
    putKey(first, number, suffix);
    const bool json = options_.output.format == OutputFormat::json;
    if (ok) {
        writeJsonNumber(out_, value, json && options_.output.jsonStrings);
    } else if (json) {
        out_.put(std::string_view("null"));
    }
}

// A chosen field's numerator, denominator and status cells.
void Run::putNumberCells(bool& first, std::size_t number, Fraction fraction, NumberStatus status) {
    const bool ok = status == NumberStatus::ok;
    putNumber(first, number, SUFFIXES[0], fraction.numerator, ok);
    putNumber(first, number, SUFFIXES[1], fraction.denominator, ok);
    putText(first, number, SUFFIXES[2], statusWord(status), true);
}

// The line as a record: every field's value (without its quotes), each
// chosen one followed by its numerator, denominator and status, fields_[from]
// to fields_[to] being its chosen fields that are on the line; as many
// cells as there are columns at least (a field the line lacks is empty, or
// null, and missing when chosen), more when the line has more fields.
bool Run::writeFieldRecord(const Line& line, std::size_t number, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        if (statuses_[k] != NumberStatus::ok && statuses_[k] != NumberStatus::missing &&
            !diagnose(number, fields_[k].number, literals_[k], statuses_[k])) {
            return false;
        }
    }
    const bool json = options_.output.format == OutputFormat::json;
    if (json) {
        out_.put('{');
    }
    FieldSplitter split(line.text, options_.blankSeparated, options_.delimiter);
    std::string_view field;
    bool present = split.next(field);
    std::size_t next = 0;
    std::size_t result = from;
    bool first = true;
    for (std::size_t k = 1; present || k <= columns_; ++k) {
        Array<char> value;
        putText(first, k, "", present ? fieldValue(field, false, value) : std::string_view(),
                present);
        if (chosenField(options_.fields, next, k)) {
            const bool translated = result < to && fields_[result].number == k;
            putNumberCells(first, k, translated ? results_[result] : Fraction{0, 0},
                           translated ? statuses_[result] : NumberStatus::missing);
            result += translated ? 1 : 0;
        }
        present = present && split.next(field);
    }
    if (json) {
        out_.put('}');
    }
    return endLine();
}

} // namespace fraclit
