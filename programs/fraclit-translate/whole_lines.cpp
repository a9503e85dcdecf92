// SPDX-License-Identifier: MIT
// Whole lines once translated: their missing values, their output in every
// format, and the run's writing of them, translated and written by itself
// or elsewhere.
#include "run.hpp"

#include <cstring>

namespace fraclit {
namespace {

// The first of statuses[from, count) that isn't ok, or `count`: four at a
// time while they are all ok.
std::size_t firstNotOk(const NumberStatus* statuses, std::size_t from, std::size_t count) {
    static_assert(static_cast<int>(NumberStatus::ok) == 0, "ok statuses or to 0");
    while (count - from >= 4 &&
           (static_cast<int>(statuses[from]) | static_cast<int>(statuses[from + 1]) |
            static_cast<int>(statuses[from + 2]) | static_cast<int>(statuses[from + 3])) == 0) {
        from += 4;
    }
    while (from < count && statuses[from] == NumberStatus::ok) {
        ++from;
    }
    return from;
}

} // namespace

// The translated texts that are missing values by the library's one rule
// (isMissingText: an empty or blank text, not with --missing=invalid, and
// the --missing-token texts): the library gives such a text invalid, or a
// token that is a literal its value; the data's absence of a value is the
// command's to tell. Without tokens only a failure can be one.
void markMissing(const Options& options, const std::string_view* literals, std::size_t count,
                 Fraction* results, NumberStatus* statuses) noexcept {
    const MissingValues& missing = options.missing;
    const Syntax syntax = options.translation.syntax;
    const bool tokens = missing.tokenCount > 0;
    for (std::size_t i = tokens ? 0 : firstNotOk(statuses, 0, count); i < count;
         i = tokens ? i + 1 : firstNotOk(statuses, i + 1, count)) {
        if (isMissingText(literals[i], syntax, missing)) {
            results[i] = Fraction{0, 0};
            statuses[i] = NumberStatus::missing;
        }
    }
}

namespace {

// Line `index`, after onFailure has seen it if it failed; false when
// onFailure stopped there.
bool writeWholeLine(Output& out, const Options& options, const TranslatedLines& lines,
                    std::size_t index, OnFailure onFailure, void* context) {
    const std::string_view text = lines.literals[index];
    const NumberStatus status = lines.statuses[index];
    const bool carriageReturn = lines.carriageReturns[index];
    if (status != NumberStatus::ok && status != NumberStatus::missing &&
        !onFailure(context, index)) {
        return false;
    }
    const OutputFormat format = options.output.format;
    if (status == NumberStatus::missing &&
        (format == OutputFormat::plain || format == OutputFormat::mixed) &&
        !isMissingText(text, options.translation.syntax)) {
        // A missing token: its line as it was.
        out.put(text);
        if (carriageReturn) {
            out.put('\r');
        }
        out.put(options.output.terminator);
    } else {
        writeLine(out, options.output, text, lines.results[index], status, carriageReturn);
    }
    if (options.lineBuffered) {
        out.flush();
    }
    return true;
}

} // namespace

// The results are written in runs of ok ones, which need no diagnostic,
// and one by one otherwise.
std::size_t writeLines(Output& out, const Options& options, const TranslatedLines& lines,
                       bool pastEnd, OnFailure onFailure, void* context) noexcept {
    const std::size_t count = lines.count;
    const char terminator = options.output.terminator;
    const bool plainRuns = options.output.format == OutputFormat::plain && !options.lineBuffered;
    // The tsv runs copy the literals 16 bytes at a time.
    const bool tsvRuns =
        options.output.format == OutputFormat::tsv && !options.lineBuffered && pastEnd;
    bool going = true;
    std::size_t i = 0;
    while (i < count && going) {
        const std::size_t okEnd = plainRuns || tsvRuns ? firstNotOk(lines.statuses, i, count) : i;
        const std::size_t runEnd =
            okEnd == i || plainRuns ? okEnd
                                    : i + writeTsvLines(out, lines.literals + i, lines.results + i,
                                                        okEnd - i, terminator);
        if (runEnd > i) {
            if (plainRuns) {
                writePlainLines(out, lines.results + i, lines.carriageReturns + i, okEnd - i,
                                terminator);
            }
            i = runEnd;
        } else if (writeWholeLine(out, options, lines, i, onFailure, context)) {
            ++i;
        } else {
            return i;
        }
        going = !out.failed();
    }
    return i;
}

bool Run::processWholeLines() {
    const std::size_t count = literals_.size();
    translateCollected();
    markMissing(options_, literals_.data(), count, results_.data(), statuses_.data());
    const bool going = writeTranslated(
        {literals_.data(), carriageReturns_.data(), results_.data(), statuses_.data(), count});
    literals_.clear();
    carriageReturns_.clear();
    return going;
}

namespace {

// A failed line of the batch the run writes, diagnosed.
struct DiagnosedBatch {
    Run& run;
    const TranslatedLines& lines;
    std::size_t firstNumber; // the batch's first line's
};

} // namespace

bool Run::diagnoseInBatch(void* batch, std::size_t index) {
    const auto& diagnosed = *static_cast<const DiagnosedBatch*>(batch);
    return diagnosed.run.diagnose(diagnosed.firstNumber + index, 0, diagnosed.lines.literals[index],
                                  diagnosed.lines.statuses[index]);
}

bool Run::writeTranslated(const TranslatedLines& lines) {
    // The literals of the input are in its block, which may be read past them.
    const bool pastEnd = std::strcmp(where_, "line") == 0;
    DiagnosedBatch batch{*this, lines, nextLine_};
    const std::size_t written = writeLines(out_, options_, lines, pastEnd, diagnoseInBatch, &batch);
    nextLine_ += lines.count;
    return written == lines.count && !out_.failed();
}

bool Run::writeWritten(const WrittenLines& written) {
    const TranslatedLines& lines = written.lines;
    const std::string_view bytes = written.bytes;
    std::size_t at = 0;
    for (std::size_t k = 0; k < written.diagnosedCount; ++k) {
        const DiagnosedLine& line = written.diagnosed[k];
        out_.putThrough(bytes.data() + at, line.offset - at);
        at = line.offset;
        (void)diagnose(nextLine_ + line.index, 0, lines.literals[line.index],
                       lines.statuses[line.index]);
    }
    out_.putThrough(bytes.data() + at, bytes.size() - at);
    anyFailed_ = anyFailed_ || written.failed;
    nextLine_ += written.written;
    if (out_.failed()) {
        nextLine_ += lines.count - written.written;
        return false;
    }
    if (written.written == lines.count) {
        return true;
    }
    const std::size_t from = written.written;
    return writeTranslated({lines.literals + from, lines.carriageReturns + from,
                            lines.results + from, lines.statuses + from, lines.count - from});
}

} // namespace fraclit
