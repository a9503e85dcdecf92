// SPDX-License-Identifier: MIT
#include "translate.hpp"

#include "array.hpp"
#include "options.hpp"
#include "output.hpp"
#include "reason.hpp"

#include <fraclit/number.hpp>
#include <fraclit/string.hpp>
#include <fraclit/version.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

namespace fraclit {
namespace {

constexpr const char* PROGRAM = "fraclit-translate";

// The UTF-8 byte-order mark that spreadsheets write at the start of a
// "CSV UTF-8" file; like Python's utf-8-sig, the input skips it there, and
// the output keeps it where the first line is passed through.
constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

// Input is read, and output sent, this many bytes at a time.
constexpr std::size_t BLOCK = std::size_t{1} << 20;

// The most lines translated together.
constexpr std::size_t BATCH = 4096;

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
constexpr std::size_t BLOCK_SLACK = 64;

// A chosen field of a line: where its literal stands in the line (inside the
// quotes of a quoted field, which stay in the output as they are).
struct Field {
    std::size_t number; // counted from 1
    std::size_t offset;
    std::size_t length;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A field in double quotes is translated without them.
Field makeField(std::size_t number, std::size_t offset, std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return {number, offset + 1, text.size() - 2};
    }
    return {number, offset, text.size()};
}

// Where the double-quoted text starting at `start` ends (after its closing
// quote; "" inside stands for one quote), as RFC 4180 quotes a CSV field; the
// end of the line when it isn't closed, `start` when it isn't quoted.
std::size_t skipQuoted(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '"') {
        return start;
    }
    std::size_t at = start + 1;
    while (at < text.size()) {
        if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    return text.size();
}

// Whether field `number` is among `fields`, walking `next` along them as
// the numbers grow.
bool chosen(const Array<FieldRange>& fields, std::size_t& next, std::size_t number) {
    while (next < fields.size() && fields[next].last < number) {
        ++next;
    }
    return next < fields.size() && fields[next].first <= number;
}

// One run of the program over its lines: translation, output and
// diagnostics, and what ended it. Header lines are passed on as they come;
// the other lines are collected and translated together, up to BATCH at a
// time: in whole-line mode their texts are the batch's literals themselves,
// in field mode the lines are kept and their chosen fields collected.
class Run {
public:
    Run(const Options& options, Output& out, std::FILE* err, const char* where)
        : options_(options), out_(out), err_(err), where_(where), fieldMode_(options.fieldMode()),
          newlines_(options.output.terminator == '\n'), scansFields_(scansFields(options)),
          fieldNumber_(fieldMode_ ? options.fields[0].first : 0),
          writesFieldRuns_(options.output.format == OutputFormat::plain && !options.lineBuffered) {}

    // One chosen field, delimited by a byte that is neither a quote nor part
    // of a line ending: the input's lines can be scanned for it as they are
    // split (a line with a quote is still split the general way).
    static bool scansFields(const Options& options) {
        const char delimiter = options.delimiter;
        return options.fieldMode() && !options.blankSeparated && options.fields.size() == 1 &&
               options.fields[0].first == options.fields[0].last && delimiter != '"' &&
               delimiter != '\r' && delimiter != options.output.terminator;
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
    bool collectFoundField(const Line& line);
    bool collectScanned(std::size_t& held);
    std::size_t writeOkFieldLines(std::size_t line, std::size_t held, std::size_t& field);
    void translateCollected();
    bool writeWholeLine(std::size_t number, std::size_t index);
    bool writeFieldLine(const Line& line, std::size_t number, std::size_t from, std::size_t to);
    bool endLine();
    bool diagnose(std::size_t number, std::size_t field, std::string_view text,
                  NumberStatus status);
    void startMessage(Message& message, std::size_t number, std::size_t field) const;
    void markMissing();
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

    const Options& options_;
    Output& out_;
    std::FILE* err_;
    const char* where_; // "line" or "argument"
    const bool fieldMode_;
    const bool newlines_; // lines end in '\n', so a CRLF line ending is known
    const bool scansFields_;
    const std::size_t fieldNumber_; // the first chosen field
    const bool writesFieldRuns_;    // ok field lines written by writeOkFieldLines()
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
    bool pendingMark_ = false; // the input's byte-order mark, not yet written
    bool fieldSeen_ = false;   // a chosen field was on a line
    bool dataLines_ = false;   // a line past the headers was collected in field mode
    bool carriageReturnsOnly_ = false;
};

void Run::writeNotes() const {
    if (fieldMode_ && dataLines_ && !fieldSeen_) {
        std::fprintf(err_,
                     "%s: warning: field %s was on no %s: every %s was passed through as it was",
                     PROGRAM, options_.fieldsText, where_, where_);
        if (options_.blankSeparated) {
            std::fprintf(err_, " (without -d, fields are separated by blanks; for comma-separated "
                               "values give -d,)\n");
        } else {
            const auto byte = static_cast<unsigned char>(options_.delimiter);
            if (byte > 0x20 && byte < 0x7f) {
                std::fprintf(err_, " (fields end at '%c', but not inside double quotes)\n", byte);
            } else {
                std::fprintf(
                    err_, " (fields end at the byte 0x%02x, but not inside double quotes)\n", byte);
            }
        }
    }
    if (carriageReturnsOnly_) {
        std::fprintf(err_,
                     "%s: warning: the input has carriage returns and no line feed: it was "
                     "read as one line (convert it with tr '\\r' '\\n')\n",
                     PROGRAM);
    }
}

// Whole lines: the results of a batch are written in runs of ok ones, which
// need no diagnostic, and one by one otherwise.
bool Run::processWholeLines() {
    const std::size_t count = literals_.size();
    translateCollected();
    markMissing();
    const bool plainRuns = options_.output.format == OutputFormat::plain && !options_.lineBuffered;
    // The tsv runs copy the literals 16 bytes at a time: those of the input
    // are in its block, which may be read past them.
    const bool tsvRuns = options_.output.format == OutputFormat::tsv && !options_.lineBuffered &&
                         std::strcmp(where_, "line") == 0;
    bool going = true;
    std::size_t i = 0;
    while (i < count && going) {
        std::size_t okEnd = i;
        if (plainRuns || tsvRuns) {
            while (okEnd < count && statuses_[okEnd] == NumberStatus::ok) {
                ++okEnd;
            }
        }
        const std::size_t runEnd =
            okEnd == i || plainRuns
                ? okEnd
                : i + writeTsvLines(out_, literals_.data() + i, results_.data() + i, okEnd - i,
                                    options_.output.terminator);
        if (runEnd > i) {
            if (plainRuns) {
                writePlainLines(out_, results_.data() + i, carriageReturns_.data() + i, okEnd - i,
                                options_.output.terminator);
            }
            going = !out_.failed();
            i = runEnd;
        } else {
            going = writeWholeLine(nextLine_ + i, i);
            ++i;
        }
    }
    nextLine_ += count;
    literals_.clear();
    carriageReturns_.clear();
    return going;
}

bool Run::processFields() {
    const std::size_t count = lines_.size();
    const std::size_t first = nextLine_;
    literals_.clear();
    fields_.clear();
    fieldsEnd_.clear();
    // The lines are held up to the first that can't be: those before it are
    // still written, and the run stops at it.
    std::size_t held = count;
    if (!scansFields_ || !collectScanned(held)) {
        for (std::size_t i = 0; i < count && held == count; ++i) {
            const Line& line = lines_[i];
            if (!(line.fieldFound ? collectFoundField(line) : collectFields(line))) {
                held = i;
            }
        }
    }
    literals_.truncate(literalsBefore(held));
    if (!results_.reserve(literals_.size()) || !statuses_.reserve(literals_.size())) {
        while (held > 0 && literalsBefore(held) > translatable()) {
            --held;
        }
        literals_.truncate(literalsBefore(held));
    }
    translateCollected();
    markMissing();
    fieldSeen_ = fieldSeen_ || fields_.size() > 0;
    dataLines_ = dataLines_ || held > 0;

    bool going = true;
    std::size_t fieldsFrom = 0;
    std::size_t i = 0;
    while (i < held && going) {
        if (writesFieldRuns_ && !pendingMark_) {
            const std::size_t runEnd = writeOkFieldLines(i, held, fieldsFrom);
            if (runEnd > i) {
                i = runEnd;
                going = !out_.failed();
                continue;
            }
        }
        const std::size_t fieldsTo = fieldsEnd_[i];
        going = writeFieldLine(lines_[i], first + i, fieldsFrom, fieldsTo);
        fieldsFrom = fieldsTo;
        ++i;
    }
    nextLine_ = first + count;
    lines_.clear();
    literals_.clear();
    if (going && held < count) {
        outOfMemory(first + held);
        return false;
    }
    return going;
}

std::size_t Run::literalsBefore(std::size_t translatedLines) const {
    return translatedLines == 0 ? 0 : fieldsEnd_[translatedLines - 1];
}

std::size_t Run::translatable() const {
    const std::size_t results = results_.capacity();
    const std::size_t statuses = statuses_.capacity();
    return results < statuses ? results : statuses;
}

bool Run::passHeader(const Line& line) {
    // JSON Lines hold objects only, and a tsv's rows are records of four
    // fields below its own header: header lines are left out of both.
    if (options_.output.format == OutputFormat::tsv ||
        options_.output.format == OutputFormat::json) {
        return true;
    }
    putPendingMark();
    out_.put(line.text);
    if (line.carriageReturn) {
        out_.put('\r');
    }
    return endLine();
}

// The fields of `line` that are asked for, into fields_ and literals_.
// Where the field that starts at `start` ends: at the next run of blanks,
// or at the next delimiter; a delimiter inside double quotes doesn't end the
// field, unless the delimiter is the double quote itself.
std::size_t fieldEnd(std::string_view text, std::size_t start, bool blankSeparated,
                     char delimiter) {
    if (blankSeparated) {
        std::size_t end = start;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        return end;
    }
    const std::size_t unquoted = delimiter == '"' ? start : skipQuoted(text, start);
    const void* found = std::memchr(text.data() + unquoted, delimiter, text.size() - unquoted);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
               : text.size();
}

bool Run::collectFields(const Line& line) {
    const std::string_view text = line.text;
    // The options in locals: the stores below could otherwise change them,
    // for all the compiler knows.
    const bool blankSeparated = options_.blankSeparated;
    const char delimiter = options_.delimiter;
    const Array<FieldRange>& fields = options_.fields;
    const std::size_t lastAsked = fields[fields.size() - 1].last;
    std::size_t next = 0;
    std::size_t number = 0;
    std::size_t at = 0;
    while (number < lastAsked) {
        std::size_t start = at;
        if (blankSeparated) {
            while (start < text.size() && isBlank(text[start])) {
                ++start;
            }
            if (start >= text.size()) {
                break;
            }
        } else if (start > text.size()) {
            break;
        }
        const std::size_t end = fieldEnd(text, start, blankSeparated, delimiter);
        ++number;
        if (chosen(fields, next, number)) {
            const Field field = makeField(number, start, text.substr(start, end - start));
            if (!fields_.push(field) || !literals_.push(text.substr(field.offset, field.length))) {
                return false;
            }
        }
        at = end + 1;
    }
    return fieldsEnd_.push(fields_.size());
}

// A line whose field the scan found: that field, as collectFields() would
// have found it.
bool Run::collectFoundField(const Line& line) {
    const Field field{fieldNumber_, line.fieldOffset, line.fieldLength};
    return fields_.push(field) && literals_.push(line.text.substr(field.offset, field.length)) &&
           fieldsEnd_.push(fields_.size());
}

// The fields of scanned lines, one at most in each, stored without a check
// each once there is room for one per line; false (and nothing collected)
// when there isn't. `held` becomes the lines held up to the first that can't
// be.
bool Run::collectScanned(std::size_t& held) {
    const std::size_t count = lines_.size();
    if (!fields_.reserve(count) || !literals_.reserve(count) || !fieldsEnd_.reserve(count)) {
        return false;
    }
    Field* const fields = fields_.data();
    std::string_view* const literals = literals_.data();
    std::size_t* const fieldsEnd = fieldsEnd_.data();
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Line& line = lines_[i];
        if (line.fieldFound) {
            fields[found] = Field{fieldNumber_, line.fieldOffset, line.fieldLength};
            literals[found] =
                std::string_view(line.text.data() + line.fieldOffset, line.fieldLength);
            fieldsEnd[i] = ++found;
            continue;
        }
        fields_.holdFirst(found);
        literals_.holdFirst(found);
        fieldsEnd_.holdFirst(i);
        if (!collectFields(line)) {
            held = i;
            return true;
        }
        found = fields_.size();
    }
    fields_.holdFirst(found);
    literals_.holdFirst(found);
    fieldsEnd_.holdFirst(count);
    return true;
}

void Run::translateCollected() {
    const std::size_t count = literals_.size();
    const std::string_view* literals = literals_.data();
    Fraction* results = results_.data();
    NumberStatus* statuses = statuses_.data();
    translate(literals, count, options_.translation, results, statuses);
}

// The translated texts that are missing values by the library's one rule
// (isMissingText: an empty or blank text, not with --missing=invalid, and
// the --missing-token texts): the library gives such a text invalid, or a
// token that is a literal its value; the data's absence of a value is the
// command's to tell. Without tokens only a failure can be one.
void Run::markMissing() {
    const MissingValues& missing = options_.missing;
    const Syntax syntax = options_.translation.syntax;
    const bool tokens = missing.tokenCount > 0;
    for (std::size_t i = 0; i < literals_.size(); ++i) {
        if ((tokens || statuses_[i] != NumberStatus::ok) &&
            isMissingText(literals_[i], syntax, missing)) {
            results_[i] = Fraction{0, 0};
            statuses_[i] = NumberStatus::missing;
        }
    }
}

bool Run::writeWholeLine(std::size_t number, std::size_t index) {
    const std::string_view text = literals_[index];
    const NumberStatus status = statuses_[index];
    const Fraction fraction = results_[index];
    if (status != NumberStatus::ok && status != NumberStatus::missing &&
        !diagnose(number, 0, text, status)) {
        return false;
    }
    const OutputFormat format = options_.output.format;
    if (status == NumberStatus::missing &&
        (format == OutputFormat::plain || format == OutputFormat::mixed) &&
        !isMissingText(text, options_.translation.syntax)) {
        // A missing token: its line as it was.
        out_.put(text);
        if (carriageReturns_[index]) {
            out_.put('\r');
        }
        return endLine();
    }
    writeLine(out_, options_.output, text, fraction, status, carriageReturns_[index]);
    if (options_.lineBuffered) {
        out_.flush();
    }
    return !out_.failed();
}

// The line with its chosen fields translated: fields_[from] to fields_[to].
// A failing field is left as it was, and so is a missing one (never ok);
// quotes around a field stay.
bool Run::writeFieldLine(const Line& line, std::size_t number, std::size_t from, std::size_t to) {
    // Every diagnostic first: an abort leaves the whole line out.
    for (std::size_t k = from; k < to; ++k) {
        if (statuses_[k] != NumberStatus::ok && statuses_[k] != NumberStatus::missing &&
            !diagnose(number, fields_[k].number, literals_[k], statuses_[k])) {
            return false;
        }
    }
    putPendingMark();
    const std::string_view text = line.text;
    const bool plain = options_.output.format == OutputFormat::plain;
    std::size_t at = 0;
    for (std::size_t k = from; k < to; ++k) {
        if (statuses_[k] == NumberStatus::ok) {
            const Field& field = fields_[k];
            out_.put(text.data() + at, field.offset - at);
            if (plain) {
                writeFraction(out_, results_[k]);
            } else {
                writeValue(out_, options_.output, results_[k], NumberStatus::ok);
            }
            at = field.offset + field.length;
        }
    }
    out_.put(text.data() + at, text.size() - at);
    if (line.carriageReturn) {
        out_.put('\r');
    }
    return endLine();
}

// Copies `count` bytes 16 at a time: up to 16 bytes past them are read and
// written over.
inline void copyPieces(char* to, const char* from, std::size_t count) {
#if defined(__SSE2__)
    // The first piece is copied even for no bytes: one branch fewer.
    std::size_t at = 0;
    do {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        at += 16;
    } while (at < count);
#else
    std::memcpy(to, from, count);
#endif
}

// The lines from `line` on whose one field is a found one and ok, written
// straight into the output's buffer: the bytes before the field, its
// fraction, the bytes after it (a carriage return among them) and the line's
// end, as long as they surely fit the buffer (so that it is flushed where
// writeFieldLine() would flush it). Gives the line it stopped at; `field`
// follows the lines.
std::size_t Run::writeOkFieldLines(std::size_t line, std::size_t held, std::size_t& field) {
    const char terminator = options_.output.terminator;
    // The buffer is taken at the first line that is written here.
    char* end = nullptr;
    char* limit = nullptr;
    for (; line < held; ++line, ++field) {
        const Line& current = lines_[line];
        if (!current.fieldFound || fieldsEnd_[line] != field + 1 ||
            statuses_[field] != NumberStatus::ok) {
            break;
        }
        const char* text = current.text.data();
        const std::size_t size = current.text.size() + (current.carriageReturn ? 1 : 0);
        // The pieces' copies and the fraction write a little past their ends.
        const std::size_t most = size + FRACTION_EXTENT + 17;
        if (end == nullptr) {
            end = out_.freeBytes();
            limit = end + out_.room();
        }
        if (static_cast<std::size_t>(limit - end) < most) {
            break; // written the general way, which flushes the buffer
        }
        const std::size_t before = current.fieldOffset;
        const std::size_t after = before + current.fieldLength;
        copyPieces(end, text, before);
        end = putFraction(end + before, results_[field]);
        copyPieces(end, text + after, size - after);
        end += size - after;
        *end++ = terminator;
    }
    if (end != nullptr) {
        out_.commit(end);
    }
    return line;
}

bool Run::endLine() {
    out_.put(options_.output.terminator);
    if (options_.lineBuffered) {
        out_.flush();
    }
    return !out_.failed();
}

void Run::startMessage(Message& message, std::size_t number, std::size_t field) const {
    message.put(PROGRAM);
    message.put(": ");
    message.put(where_);
    message.put(' ');
    message.putNumber(number);
    if (field != 0) {
        message.put(", field ");
        message.putNumber(field);
    }
}

// Diagnoses a literal that failed; false when the run stops there.
bool Run::diagnose(std::size_t number, std::size_t field, std::string_view text,
                   NumberStatus status) {
    if (status == NumberStatus::noMemory) {
        outOfMemory(number);
        return false;
    }
    anyFailed_ = true;
    if (!options_.quiet && options_.invalid != InvalidMode::ignore) {
        Message message;
        startMessage(message, number, field);
        message.put(": ");
        putQuoted(message, text);
        if (status == NumberStatus::outOfRange) {
            message.put(": out of range: ");
            putOutOfRange(message, text, options_.translation);
        } else {
            message.put(": not a number literal");
            struct stat file {};
            const bool namesFile = field == 0 && std::strcmp(where_, "argument") == 0 &&
                                   text.find('\0') == text.npos && stat(text.data(), &file) == 0 &&
                                   !S_ISDIR(file.st_mode);
            if (namesFile) {
                message.put(" (to translate a file, give it on standard input: ");
                message.put(PROGRAM);
                message.put(" < ");
                putShellWord(message, text);
                message.put(')');
            } else {
                putReason(message, text, field != 0 ? "field" : where_, options_.translation);
            }
        }
        message.endLine();
        write(message);
    }
    return options_.invalid != InvalidMode::abort;
}

// Calls addLine(start, stop) for each line that ends in data[scan, end),
// from `start` to its terminator; leaves `start` after the last line end.
// False when addLine stops.
template <typename AddLine>
bool forEachLine(const char* data, std::size_t& start, std::size_t scan, std::size_t end,
                 char terminator, AddLine& addLine) {
#if defined(__SSE2__)
    // 64 bytes at a time, the line ends found as the bits of one mask: a few
    // instructions for each line instead of a call.
    const __m128i wanted = _mm_set1_epi8(terminator);
    const auto maskOf = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        return static_cast<uint64_t>(
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
    };
    for (; end - scan >= 64; scan += 64) {
        uint64_t ends = maskOf(scan) | maskOf(scan + 16) << 16 | maskOf(scan + 32) << 32 |
                        maskOf(scan + 48) << 48;
        while (ends != 0) {
            const std::size_t stop = scan + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (!addLine(data + start, data + stop)) {
                return false;
            }
            start = stop + 1;
            ends &= ends - 1;
        }
    }
#endif
    for (;;) {
        const void* found = std::memchr(data + scan, terminator, end - scan);
        if (found == nullptr) {
            return true;
        }
        const auto stop = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (!addLine(data + start, data + stop)) {
            return false;
        }
        start = stop + 1;
        scan = stop + 1;
    }
}

// Which of 64 bytes are line ends, delimiters and double quotes, as the bits
// of three masks (the first byte the lowest bit).
struct ByteMasks {
    uint64_t ends;
    uint64_t delimiters;
    uint64_t quotes;
};

ByteMasks masksOf(const char* bytes, char terminator, char delimiter) {
#if defined(__SSE2__)
    const __m128i ends = _mm_set1_epi8(terminator);
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i quotes = _mm_set1_epi8('"');
    ByteMasks masks{0, 0, 0};
    for (unsigned piece = 0; piece < 4; ++piece) {
        const __m128i loaded =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * piece));
        const auto bitsOf = [&](__m128i wanted) {
            return static_cast<uint64_t>(
                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(loaded, wanted))))
                   << (16 * piece);
        };
        masks.ends |= bitsOf(ends);
        masks.delimiters |= bitsOf(delimiters);
        masks.quotes |= bitsOf(quotes);
    }
    return masks;
#else
    ByteMasks masks{0, 0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        masks.ends |= static_cast<uint64_t>(bytes[i] == terminator) << i;
        masks.delimiters |= static_cast<uint64_t>(bytes[i] == delimiter) << i;
        masks.quotes |= static_cast<uint64_t>(bytes[i] == '"') << i;
    }
    return masks;
#endif
}

// Adds to `scan` what the bits of `delimiters` and `quotes` tell of the line
// that starts at `start`, the bits standing for the bytes from `at` on. Of
// the delimiters before the chosen field's (number `number`) all but the last
// are only counted; those past it don't matter.
inline void scanPiece(FieldScan& scan, uint64_t delimiters, uint64_t quotes, std::size_t at,
                      std::size_t start, std::size_t number) {
    scan.quoted = scan.quoted || quotes != 0;
    while (delimiters != 0 && scan.delimiters + 2 < number) {
        delimiters &= delimiters - 1;
        ++scan.delimiters;
    }
    if (delimiters == 0 || scan.delimiters >= number) {
        return;
    }
    const auto offsetOf = [&](uint64_t bits) {
        return at + static_cast<std::size_t>(__builtin_ctzll(bits)) - start;
    };
    if (scan.delimiters + 2 == number) { // the delimiter before the field
        scan.fieldStart = offsetOf(delimiters) + 1;
        ++scan.delimiters;
        delimiters &= delimiters - 1;
        if (delimiters == 0) {
            return;
        }
    }
    scan.fieldStop = offsetOf(delimiters); // the one after it
    ++scan.delimiters;
}

// As forEachLine, for one chosen field (number `number`) ended by
// `delimiter`: each line found in data[start + carried.scanned, end) is
// handed over with what the scan found in it, addLine(start, stop, scan),
// from the same masks as its line end. `carried` holds what the scan knows of
// the line not yet ended, before and after.
template <typename AddLine>
bool forEachScannedLine(const char* data, std::size_t& start, std::size_t end, char terminator,
                        char delimiter, std::size_t number, FieldScan& carried, AddLine& addLine) {
    FieldScan scan = carried;
    std::size_t at = start + scan.scanned;
    while (at < end) {
        const std::size_t left = end - at;
        ByteMasks masks{};
        if (left >= 64) {
            masks = masksOf(data + at, terminator, delimiter);
        } else {
            // The last bytes are copied out, so that nothing past them is read.
            char tail[64] = {};
            std::memcpy(tail, data + at, left);
            masks = masksOf(tail, terminator, delimiter);
            const uint64_t inside = (uint64_t{1} << left) - 1;
            masks.ends &= inside;
            masks.delimiters &= inside;
            masks.quotes &= inside;
        }
        uint64_t live = ~uint64_t{0}; // the bits of the line not yet ended
        while (masks.ends != 0) {
            const uint64_t bit = masks.ends & (0 - masks.ends);
            const uint64_t before = live & (bit - 1);
            scanPiece(scan, masks.delimiters & before, masks.quotes & before, at, start, number);
            const std::size_t stop = at + static_cast<std::size_t>(__builtin_ctzll(bit));
            if (!addLine(data + start, data + stop, scan)) {
                carried = FieldScan{};
                return false;
            }
            start = stop + 1;
            scan = FieldScan{};
            live = ~(bit | (bit - 1));
            masks.ends ^= bit;
        }
        scanPiece(scan, masks.delimiters & live, masks.quotes & live, at, start, number);
        at += left < 64 ? left : 64;
    }
    scan.scanned = end - start;
    carried = scan;
    return true;
}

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

// Reads `in` in blocks and hands each line to the run (a byte-order mark at
// the very start left out of the lines, and told to the run). Gives the read error, or 0 at the end
// of input and when the run stopped.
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

// The literal arguments as lines of their own.
void translateArguments(Run& run, const Array<const char*>& literals) {
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (!run.add({std::string_view(literals[i]), false})) {
            return;
        }
    }
    (void)run.process();
}

void writeText(Output& out, const char* text) {
    out.put(std::string_view(text));
}

// --help and --version.
int writeInformation(Parsed parsed, int descriptor, std::FILE* err) {
    Output out;
    if (!out.open(descriptor, 4096)) {
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    }
    if (parsed == Parsed::help) {
        writeText(out, HELP_TEXT);
    } else {
        writeText(out, PROGRAM);
        out.put(' ');
        writeText(out, fraclit::version());
        out.put('\n');
    }
    if (!out.flush()) {
        if (out.error() != EPIPE) {
            std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(out.error()));
        }
        return 1;
    }
    return 0;
}

} // namespace

int runTranslate(int argc, char** argv, int in, int out, std::FILE* err) noexcept {
    Options options;
    Array<const char*> literals;
    const Parsed parsed = parseArguments(argc, argv, options, literals, err);
    switch (parsed) {
    case Parsed::help:
    case Parsed::version:
        return writeInformation(parsed, out, err);
    case Parsed::usageError:
        return 2;
    case Parsed::noMemory:
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    case Parsed::run:
        break;
    }
    if (!options.lineBufferedGiven) {
        options.lineBuffered = isatty(out) == 1;
    }

    Output output;
    Run run(options, output, err, literals.size() > 0 ? "argument" : "line");
    if (!output.open(out, BLOCK) || !run.allocate()) {
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    }
    if (options.output.format == OutputFormat::tsv && options.tsvHeader) {
        writeTsvHeader(output, options.output.terminator);
        if (options.lineBuffered) {
            output.flush(); // a co-process may read it before writing anything
        }
    }
    const int readError =
        literals.size() > 0 ? (translateArguments(run, literals), 0)
                            : translateInput(run, in, options.output.terminator, options.delimiter);
    run.writeNotes();
    // Whatever is still buffered must reach its destination too.
    if (!output.flush()) {
        // A closed pipe means the reader has all it wants: nothing to report.
        if (output.error() != EPIPE) {
            std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(output.error()));
        }
        return 1;
    }
    if (readError != 0) {
        std::fprintf(err, "%s: read error: %s\n", PROGRAM, std::strerror(readError));
        return 1;
    }
    if (run.resourceFailed()) {
        return 1;
    }
    const bool failuresCount =
        options.invalid == InvalidMode::fail || options.invalid == InvalidMode::abort;
    return run.anyFailed() && failuresCount ? 1 : 0;
}

} // namespace fraclit
