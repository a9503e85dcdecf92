// SPDX-License-Identifier: MIT
#include "run.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fraclit {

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
    markMissing(options_, literals_.data(), literals_.size(), results_.data(), statuses_.data());
    fieldSeen_ = fieldSeen_ || fields_.size() > 0;
    dataLines_ = dataLines_ || held > 0;

    bool going = !writesRecords_ || columnsSet_ || held == 0 || setColumns(lines_[0].text, false);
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
        going = writesRecords_ ? writeFieldRecord(lines_[i], first + i, fieldsFrom, fieldsTo)
                               : writeFieldLine(lines_[i], first + i, fieldsFrom, fieldsTo);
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

void Run::translateCollected() {
    const std::size_t count = literals_.size();
    const std::string_view* literals = literals_.data();
    Fraction* results = results_.data();
    NumberStatus* statuses = statuses_.data();
    translate(literals, count, options_.translation, results, statuses);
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

} // namespace fraclit
