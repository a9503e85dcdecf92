// SPDX-License-Identifier: MIT
// One run of fraclit-translate over its lines: the batch they are collected
// in, their translation and output, the diagnostics, and what ended the run.
#ifndef FRACLIT_TRANSLATE_RUN_HPP
#define FRACLIT_TRANSLATE_RUN_HPP

#include "array.hpp"
#include "options.hpp"
#include "output.hpp"
#include "reason.hpp"

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace fraclit {

// Input is read, and output sent, this many bytes at a time.
inline constexpr std::size_t BLOCK = std::size_t{1} << 20;

// The most lines translated together.
inline constexpr std::size_t BATCH = 4096;

// One line of input, its line ending (and a carriage return before it) left
// out; `carriageReturn` says whether there was one, for field mode to keep it.
// A line the field scan found plain (no quotes, its one chosen field there)
// carries that field's place, so that it isn't split again; such a line is
// in the input's block, which has room to be read a little past any line.
struct Line {
    std::string_view text;
    bool carriageReturn;
    bool fieldFound = false;
    uint32_t fieldOffset = 0;
    uint32_t fieldLength = 0;
};

// What the field scan knows of the line not yet ended, as offsets from its
// start, so that it still holds when the block moves: how far it has looked,
// the delimiters seen there (counted up to the chosen field's number), where
// the field starts and, once its delimiter is seen, where it stops.
struct FieldScan {
    std::size_t scanned = 0;
    std::size_t delimiters = 0;
    std::size_t fieldStart = 0;
    std::size_t fieldStop = 0;
    bool quoted = false; // a double quote among the bytes looked at
};

// Bytes past the input's block that may be read (never used): the field
// lines' pieces are copied 16 bytes at a time.
inline constexpr std::size_t BLOCK_SLACK = 64;

// Whole lines translated, as the run writes them: each line's text (its line
// ending and a carriage return before it left out), whether it ended in
// CRLF, and its result and status, the missing values marked (markMissing).
struct TranslatedLines {
    const std::string_view* literals;
    const bool* carriageReturns;
    const Fraction* results;
    const NumberStatus* statuses;
    std::size_t count;
};

// Marks as missing the texts that are missing values by the library's one
// rule (isMissingText under the options' syntax and missing values): their
// results become {0, 0} and their statuses NumberStatus::missing.
void markMissing(const Options& options, const std::string_view* literals, std::size_t count,
                 Fraction* results, NumberStatus* statuses) noexcept;

// What writeLines() does with a line that failed (neither ok nor missing),
// its index among the lines given, before the line is written: false stops
// the writing there, that line unwritten.
using OnFailure = bool (*)(void* context, std::size_t index);

// Writes `lines` to `out`, an output line each as the options' format has
// it (a missing token's line as it was in the plain and mixed formats),
// each flushed when line-buffered; `pastEnd`: the texts may be read 16
// bytes past their ends. Gives how many were written: all, or fewer when
// onFailure stopped at a line or the output failed.
std::size_t writeLines(Output& out, const Options& options, const TranslatedLines& lines,
                       bool pastEnd, OnFailure onFailure, void* context) noexcept;

// A line that failed among those written elsewhere, diagnosed where its
// output starts, `offset` bytes into theirs.
struct DiagnosedLine {
    std::size_t index;
    std::size_t offset;
};

// Whole lines translated, and the first `written` of them written
// elsewhere (as writeLines writes them) into `bytes`; `failed` says whether
// any of those failed, `diagnosed` which of them are diagnosed, in order.
struct WrittenLines {
    TranslatedLines lines;
    std::size_t written;
    std::string_view bytes;
    const DiagnosedLine* diagnosed;
    std::size_t diagnosedCount;
    bool failed;
};

// A chosen field of a line: where its literal stands in the line (inside the
// quotes of a quoted field, which stay in the output as they are).
struct Field {
    std::size_t number; // counted from 1
    std::size_t offset;
    std::size_t length;
};

// One run of the program over its lines: translation, output and
// diagnostics, and what ended it. Header lines are passed on as they come;
// the other lines are collected and translated together, up to BATCH at a
// time: in whole-line mode their texts are the batch's literals themselves,
// in field mode the lines are kept and their chosen fields collected.
class Run {
public:
    // The run may change `options`: the header line resolves --field's
    // names into field numbers.
    Run(Options& options, Output& out, std::FILE* err, const char* where)
        : options_(options), out_(out), err_(err), where_(where), fieldMode_(options.fieldMode()),
          newlines_(options.output.terminator == '\n'), scansFields_(scansFields(options)),
          fieldNumber_(options.fields.size() > 0 ? options.fields[0].first : 0),
          writesFieldRuns_(options.output.format == OutputFormat::plain && !options.lineBuffered),
          writesRecords_(fieldMode_ && (options.output.format == OutputFormat::tsv ||
                                        options.output.format == OutputFormat::json)) {}

    // One chosen field, delimited by a byte that is neither a quote nor part
    // of a line ending: the input's lines can be scanned for it as they are
    // split (a line with a quote is still split the general way).
    static bool scansFields(const Options& options) {
        const char delimiter = options.delimiter;
        return options.fieldNames.size() == 0 && !options.blankSeparated &&
               options.fields.size() == 1 && options.fields[0].first == options.fields[0].last &&
               delimiter != '"' && delimiter != '\r' && delimiter != options.output.terminator;
    }

    [[nodiscard]] bool allocate() {
        return (fieldMode_ ? lines_.reserve(BATCH) : carriageReturns_.reserve(BATCH)) &&
               literals_.reserve(BATCH) && results_.reserve(BATCH) && statuses_.reserve(BATCH);
    }

    // A line of the input, from `start` to `stop` (its terminator, or the end
    // of the input).
    [[nodiscard]] bool addInput(const char* start, const char* stop) {
        const bool carriageReturn = endsInCarriageReturn(start, stop);
        return add({text(start, stop, carriageReturn), carriageReturn});
    }

    // The carriage return of a CRLF line ending is left out, also from a last
    // line without a line ending.
    bool endsInCarriageReturn(const char* start, const char* stop) const {
        return newlines_ && stop > start && stop[-1] == '\r';
    }
    static std::string_view text(const char* start, const char* stop, bool carriageReturn) {
        return {start, static_cast<std::size_t>(stop - start) - (carriageReturn ? 1 : 0)};
    }

    // Whole lines past the headers can be written straight into the batch:
    // the free part of it is from freeSlots() to slotsEnd(), and filledTo()
    // tells where the lines written there end.
    bool takesLinesDirectly() const { return !fieldMode_ && nextLine_ > options_.headerLines; }
    // Lines past the headers can be written straight into the collected
    // lines with what the field scan found in them (scannedLine()), the
    // field's number being fieldNumber(): the free part is from
    // freeLineSlots() to lineSlotsEnd(), and linesFilledTo() tells where the
    // lines written there end.
    bool takesScannedLines() const { return scansFields_ && nextLine_ > options_.headerLines; }
    std::size_t fieldNumber() const { return fieldNumber_; }
    Line scannedLine(const char* start, const char* stop, const FieldScan& scan) const {
        const bool carriageReturn = endsInCarriageReturn(start, stop);
        Line line{text(start, stop, carriageReturn), carriageReturn};
        const std::size_t size = line.text.size();
        // A line with a quote, or too few fields, is split the general way.
        if (!scan.quoted && scan.delimiters + 1 >= fieldNumber_ && size <= UINT32_MAX) {
            const std::size_t stopAt = scan.delimiters >= fieldNumber_ ? scan.fieldStop : size;
            line.fieldFound = true;
            line.fieldOffset = static_cast<uint32_t>(scan.fieldStart);
            line.fieldLength = static_cast<uint32_t>(stopAt - scan.fieldStart);
        }
        return line;
    }
    Line* freeLineSlots() { return lines_.data() + lines_.size(); }
    Line* lineSlotsEnd() { return lines_.data() + BATCH; }
    void linesFilledTo(const Line* end) {
        lines_.holdFirst(static_cast<std::size_t>(end - lines_.data()));
    }
    std::string_view* freeSlots() { return literals_.data() + literals_.size(); }
    std::string_view* slotsEnd() { return literals_.data() + BATCH; }
    // Whether the line written at `slot` ended in CRLF.
    bool& carriageReturnAt(const std::string_view* slot) {
        return carriageReturns_[static_cast<std::size_t>(slot - literals_.data())];
    }
    void filledTo(const std::string_view* end) {
        literals_.holdFirst(static_cast<std::size_t>(end - literals_.data()));
        carriageReturns_.holdFirst(literals_.size());
    }

    // Lines are collected here until process() takes them.
    [[nodiscard]] bool add(Line line) {
        if (nextLine_ <= options_.headerLines) {
            // Header lines come first: nothing is collected before them.
            if (nextLine_ == 1 && options_.fieldNames.size() > 0 && !resolveFieldNames(line)) {
                return false;
            }
            if (nextLine_ == 1 && writesRecords_ && !setColumns(line.text, true)) {
                return false;
            }
            ++nextLine_;
            return passHeader(line);
        }
        const bool held =
            fieldMode_ ? lines_.push(line)
                       : literals_.push(line.text) && carriageReturns_.push(line.carriageReturn);
        if (!held) {
            const std::size_t number = nextLine();
            if (process()) {
                outOfMemory(number);
            }
            return false;
        }
        return collected() < BATCH || process();
    }

    // Translates and writes the collected lines; false when the run stops.
    [[nodiscard]] bool process() { return fieldMode_ ? processFields() : processWholeLines(); }

    // Writes whole lines translated elsewhere, as process() writes those it
    // translates, when takesLinesDirectly() and none are collected; false
    // when the run stops.
    [[nodiscard]] bool writeTranslated(const TranslatedLines& lines);
    // As writeTranslated, for lines of which the first are written
    // already: their bytes are sent, each diagnostic before its line's, and
    // the rest written here.
    [[nodiscard]] bool writeWritten(const WrittenLines& written);

    const Options& options() const { return options_; }

    // Says that line `number` couldn't be held, and stops.
    void outOfMemory(std::size_t number) {
        Message message;
        startMessage(message, number, 0);
        message.put(": out of memory");
        message.endLine();
        write(message);
        resourceFailed_ = true;
    }

    // The input started with a byte-order mark: it goes before the first
    // line where that line is passed through (a header line, or a line of
    // fields, in the plain and mixed formats), and nowhere else.
    void keepByteOrderMark() {
        const bool passes = options_.output.format == OutputFormat::plain ||
                            options_.output.format == OutputFormat::mixed;
        pendingMark_ = passes && (fieldMode_ || options_.headerLines > 0);
    }

    // The input has carriage returns and no line feed: read as one line.
    void noteCarriageReturns() { carriageReturnsOnly_ = true; }

    // What the output can't show, said once each after the run: the chosen
    // fields were on no line (every line passed through as it was), the
    // input was one line of carriage returns.
    void writeNotes() const;

    std::size_t nextLine() const { return nextLine_ + collected(); }
    bool anyFailed() const { return anyFailed_; }
    // A --field name was in no field of the header line: a usage error.
    bool usageFailed() const { return usageFailed_; }
    bool resourceFailed() const { return resourceFailed_; }

private:
    std::size_t collected() const { return fieldMode_ ? lines_.size() : literals_.size(); }
    bool processWholeLines();
    bool processFields();
    // How many literals the first `translatedLines` lines hold, and how many
    // the results have room for.
    std::size_t literalsBefore(std::size_t translatedLines) const;
    std::size_t translatable() const;
    bool passHeader(const Line& line);
    bool collectFields(const Line& line);
    bool resolveFieldNames(const Line& header);
    bool collectFoundField(const Line& line);
    bool collectScanned(std::size_t& held);
    std::size_t writeOkFieldLines(std::size_t line, std::size_t held, std::size_t& field);
    void translateCollected();
    static bool diagnoseInBatch(void* batch, std::size_t index);
    bool writeFieldLine(const Line& line, std::size_t number, std::size_t from, std::size_t to);
    bool setColumns(std::string_view text, bool named);
    std::string_view columnName(std::size_t number, char (&digits)[24]) const;
    void putKey(bool& first, std::size_t number, const char* suffix);
    std::string_view keyOf(std::size_t number, const char* suffix);
    void putText(bool& first, std::size_t number, const char* suffix, std::string_view value,
                 bool present);
    template <typename Integer>
    void putNumber(bool& first, std::size_t number, const char* suffix, Integer value, bool ok);
    void putNumberCells(bool& first, std::size_t number, Fraction fraction, NumberStatus status);
    bool writeFieldRecord(const Line& line, std::size_t number, std::size_t from, std::size_t to);
    bool endLine();
    bool diagnose(std::size_t number, std::size_t field, std::string_view text,
                  NumberStatus status);
    void startMessage(Message& message, std::size_t number, std::size_t field) const;
    void putPendingMark() {
        if (pendingMark_) {
            out_.put(BYTE_ORDER_MARK);
            pendingMark_ = false;
        }
    }
    void write(const Message& message) const {
        const std::string_view text = message.text();
        std::fwrite(text.data(), 1, text.size(), err_);
    }

    Options& options_;
    Output& out_;
    std::FILE* err_;
    const char* where_; // "line" or "argument"
    const bool fieldMode_;
    const bool newlines_; // lines end in '\n', so a CRLF line ending is known
    bool scansFields_;
    std::size_t fieldNumber_;    // the first chosen field
    const bool writesFieldRuns_; // ok field lines written by writeOkFieldLines()
    const bool writesRecords_;   // --field in tsv or json: a record of every field per line
    std::size_t nextLine_ = 1;
    Array<Line> lines_; // in field mode
    Array<std::string_view> literals_;
    Array<bool> carriageReturns_; // in whole-line mode, per literal: its line ended in CRLF
    Array<Fraction> results_;
    Array<NumberStatus> statuses_;
    Array<Field> fields_;
    Array<std::size_t> fieldsEnd_; // per line, the end of its fields in fields_
    bool anyFailed_ = false;
    bool resourceFailed_ = false;
    bool usageFailed_ = false;
    // The records' columns: the first line's fields, named by the header
    // line's values (their bytes in columnBytes_, each ending at its
    // columnEnds_) or by their numbers.
    bool columnsSet_ = false;
    std::size_t columns_ = 0;
    Array<char> columnBytes_;
    Array<std::size_t> columnEnds_;
    Array<char> scratch_;
    bool pendingMark_ = false; // the input's byte-order mark, not yet written
    bool fieldSeen_ = false;   // a chosen field was on a line
    bool dataLines_ = false;   // a line past the headers was collected in field mode
    bool carriageReturnsOnly_ = false;
};

} // namespace fraclit

#endif
