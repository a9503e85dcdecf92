// SPDX-License-Identifier: MIT
#include "translate.hpp"

#include "array.hpp"
#include "options.hpp"
#include "output.hpp"
#include "reason.hpp"

#include <fraclit/number.hpp>
#include <fraclit/version.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace fraclit {
namespace {

constexpr const char* PROGRAM = "fraclit-translate";

// Input is read, and output sent, this many bytes at a time.
constexpr std::size_t BLOCK = std::size_t{1} << 20;

// The most lines translated together.
constexpr std::size_t BATCH = 4096;

// One line of input, its line ending (and a carriage return before it) left
// out; `carriageReturn` says whether there was one, for field mode to keep it.
struct Line {
    std::string_view text;
    bool carriageReturn;
};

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
// diagnostics, and what ended it.
class Run {
public:
    Run(const Options& options, Output& out, std::FILE* err, const char* where)
        : options_(options), out_(out), err_(err), where_(where) {}

    [[nodiscard]] bool allocate() {
        return lines_.reserve(BATCH) && literals_.reserve(BATCH) && results_.reserve(BATCH) &&
               statuses_.reserve(BATCH);
    }

    // Lines are collected here until process() takes them.
    [[nodiscard]] bool add(Line line) {
        if (!lines_.push(line)) {
            const std::size_t number = nextLine();
            if (process()) {
                outOfMemory(number);
            }
            return false;
        }
        return lines_.size() < BATCH || process();
    }

    // Translates and writes the collected lines; false when the run stops.
    [[nodiscard]] bool process();

    // Says that line `number` couldn't be held, and stops.
    void outOfMemory(std::size_t number) {
        Message message;
        startMessage(message, number, 0);
        message.put(": out of memory");
        message.endLine();
        write(message);
        resourceFailed_ = true;
    }

    std::size_t nextLine() const { return nextLine_ + lines_.size(); }
    bool anyFailed() const { return anyFailed_; }
    bool resourceFailed() const { return resourceFailed_; }

private:
    // How many literals the first `translatedLines` lines after the headers
    // hold, and how many the results have room for.
    std::size_t literalsBefore(std::size_t translatedLines) const;
    std::size_t translatable() const;
    bool passHeader(const Line& line);
    bool collectFields(const Line& line);
    void translateCollected();
    bool writeWholeLine(const Line& line, std::size_t number, std::size_t index);
    bool writeFieldLine(const Line& line, std::size_t number, std::size_t from, std::size_t to);
    bool endLine();
    bool diagnose(std::size_t number, std::size_t field, std::string_view text,
                  NumberStatus status);
    void startMessage(Message& message, std::size_t number, std::size_t field) const;
    void write(const Message& message) const {
        const std::string_view text = message.text();
        std::fwrite(text.data(), 1, text.size(), err_);
    }

    const Options& options_;
    Output& out_;
    std::FILE* err_;
    const char* where_; // "line" or "argument"
    std::size_t nextLine_ = 1;
    Array<Line> lines_;
    Array<std::string_view> literals_;
    Array<Fraction> results_;
    Array<NumberStatus> statuses_;
    Array<Field> fields_;
    Array<std::size_t> fieldsEnd_; // per line, the end of its fields in fields_
    bool anyFailed_ = false;
    bool resourceFailed_ = false;
};

bool Run::process() {
    const std::size_t count = lines_.size();
    const std::size_t first = nextLine_;
    literals_.clear();
    fields_.clear();
    fieldsEnd_.clear();
    std::size_t headers = 0;
    while (headers < count && first + headers <= options_.headerLines) {
        ++headers;
    }
    // The lines are held up to the first that can't be: those before it are
    // still written, and the run stops at it.
    std::size_t held = count;
    for (std::size_t i = headers; i < count && held == count; ++i) {
        const bool collected =
            options_.fieldMode() ? collectFields(lines_[i]) : literals_.push(lines_[i].text);
        if (!collected) {
            held = i;
        }
    }
    literals_.truncate(literalsBefore(held - headers));
    if (!results_.reserve(literals_.size()) || !statuses_.reserve(literals_.size())) {
        while (held > headers && literalsBefore(held - headers) > translatable()) {
            --held;
        }
        literals_.truncate(literalsBefore(held - headers));
    }
    translateCollected();

    bool going = true;
    std::size_t fieldsFrom = 0;
    for (std::size_t i = 0; i < held && going; ++i) {
        const std::size_t number = first + i;
        if (i < headers) {
            going = passHeader(lines_[i]);
        } else if (options_.fieldMode()) {
            const std::size_t fieldsTo = fieldsEnd_[i - headers];
            going = writeFieldLine(lines_[i], number, fieldsFrom, fieldsTo);
            fieldsFrom = fieldsTo;
        } else {
            going = writeWholeLine(lines_[i], number, i - headers);
        }
    }
    nextLine_ = first + count;
    lines_.clear();
    if (going && held < count) {
        outOfMemory(first + held);
        return false;
    }
    return going;
}

std::size_t Run::literalsBefore(std::size_t translatedLines) const {
    if (!options_.fieldMode()) {
        return translatedLines;
    }
    return translatedLines == 0 ? 0 : fieldsEnd_[translatedLines - 1];
}

std::size_t Run::translatable() const {
    const std::size_t results = results_.capacity();
    const std::size_t statuses = statuses_.capacity();
    return results < statuses ? results : statuses;
}

bool Run::passHeader(const Line& line) {
    if (options_.output.format == OutputFormat::json) {
        return true; // JSON Lines hold objects only
    }
    out_.put(line.text);
    if (line.carriageReturn) {
        out_.put('\r');
    }
    return endLine();
}

// The fields of `line` that are asked for, into fields_ and literals_.
bool Run::collectFields(const Line& line) {
    const std::string_view text = line.text;
    std::size_t next = 0;
    std::size_t number = 0;
    std::size_t at = 0;
    const std::size_t lastAsked = options_.fields[options_.fields.size() - 1].last;
    while (number < lastAsked) {
        std::size_t start = at;
        if (options_.blankSeparated) {
            while (start < text.size() && isBlank(text[start])) {
                ++start;
            }
            if (start >= text.size()) {
                break;
            }
        } else if (start > text.size()) {
            break;
        }
        std::size_t end = start;
        if (options_.blankSeparated) {
            while (end < text.size() && !isBlank(text[end])) {
                ++end;
            }
        } else {
            // A delimiter inside double quotes doesn't end the field, unless
            // the delimiter is the double quote itself.
            const std::size_t unquoted =
                options_.delimiter == '"' ? start : skipQuoted(text, start);
            const void* found =
                std::memchr(text.data() + unquoted, options_.delimiter, text.size() - unquoted);
            end = found != nullptr
                      ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                      : text.size();
        }
        ++number;
        if (chosen(options_.fields, next, number)) {
            const Field field = makeField(number, start, text.substr(start, end - start));
            if (!fields_.push(field) || !literals_.push(text.substr(field.offset, field.length))) {
                return false;
            }
        }
        at = end + 1;
    }
    return fieldsEnd_.push(fields_.size());
}

void Run::translateCollected() {
    const std::size_t count = literals_.size();
    const std::string_view* literals = literals_.data();
    Fraction* results = results_.data();
    NumberStatus* statuses = statuses_.data();
    translate(literals, count, options_.translation, results, statuses);
}

bool Run::writeWholeLine(const Line& line, std::size_t number, std::size_t index) {
    const NumberStatus status = statuses_[index];
    if (status != NumberStatus::ok && !diagnose(number, 0, line.text, status)) {
        return false;
    }
    writeLine(out_, options_.output, line.text, results_[index], status);
    if (options_.lineBuffered) {
        out_.flush();
    }
    return !out_.failed();
}

// The line with its chosen fields translated: fields_[from] to fields_[to].
// A failing field is left as it was; quotes around a field stay.
bool Run::writeFieldLine(const Line& line, std::size_t number, std::size_t from, std::size_t to) {
    // Every diagnostic first: an abort leaves the whole line out.
    for (std::size_t k = from; k < to; ++k) {
        if (statuses_[k] != NumberStatus::ok &&
            !diagnose(number, fields_[k].number, literals_[k], statuses_[k])) {
            return false;
        }
    }
    const std::string_view text = line.text;
    std::size_t at = 0;
    for (std::size_t k = from; k < to; ++k) {
        if (statuses_[k] == NumberStatus::ok) {
            const Field& field = fields_[k];
            out_.put(text.data() + at, field.offset - at);
            writePlainValue(out_, results_[k], NumberStatus::ok);
            at = field.offset + field.length;
        }
    }
    out_.put(text.data() + at, text.size() - at);
    if (line.carriageReturn) {
        out_.put('\r');
    }
    return endLine();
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
            message.put(options_.translation.method == Method::exact
                            ? "its lowest terms don't fit a 64-bit fraction"
                        : options_.translation.method == Method::bounded
                            ? "the closest fraction's numerator doesn't fit 64 bits"
                            : "the value doesn't fit a 64-bit fraction");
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

// Strips the line ending's carriage return (a CRLF file), also from a last
// line without a line ending.
Line makeLine(const char* start, const char* end, bool newlineTerminated) {
    const bool carriageReturn = newlineTerminated && end > start && end[-1] == '\r';
    return {std::string_view(start, static_cast<std::size_t>(end - carriageReturn - start)),
            carriageReturn};
}

// Reads `in` in blocks and hands each line to the run. Gives the read error,
// or 0 at the end of input and when the run stopped.
int translateInput(Run& run, int in, char terminator) {
    std::size_t capacity = BLOCK;
    char* data = static_cast<char*>(std::malloc(capacity));
    if (data == nullptr) {
        run.outOfMemory(run.nextLine());
        return 0;
    }
    const bool newlines = terminator == '\n';
    std::size_t start = 0; // of the line not yet ended
    std::size_t end = 0;   // of the bytes read
    int error = 0;
    for (;;) {
        if (end == capacity) {
            if (start == 0) {
                // One line fills the block: it grows to hold the line.
                char* grown = capacity <= SIZE_MAX / 2
                                  ? static_cast<char*>(std::realloc(data, capacity * 2))
                                  : nullptr;
                if (grown == nullptr) {
                    run.outOfMemory(run.nextLine());
                    break;
                }
                data = grown;
                capacity *= 2;
            } else {
                std::memmove(data, data + start, end - start);
                end -= start;
                start = 0;
            }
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
            if (start < end && !run.add(makeLine(data + start, data + end, newlines))) {
                break;
            }
            (void)run.process();
            break;
        }
        const char* scan = data + end;
        end += static_cast<std::size_t>(count);
        bool going = true;
        while (going) {
            const std::size_t scanned = static_cast<std::size_t>(scan - data);
            const char* stop =
                static_cast<const char*>(std::memchr(scan, terminator, end - scanned));
            if (stop == nullptr) {
                break;
            }
            going = run.add(makeLine(data + start, stop, newlines));
            start = static_cast<std::size_t>(stop + 1 - data);
            scan = stop + 1;
        }
        // The lines point into the block: they are done before it moves.
        if (!going || !run.process()) {
            break;
        }
        if (start == end) {
            start = end = 0;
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
    const int readError = literals.size() > 0 ? (translateArguments(run, literals), 0)
                                              : translateInput(run, in, options.output.terminator);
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
