// SPDX-License-Identifier: MIT
#include "fields.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fraclit {
namespace {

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

// Whether the header line's field `field` is named `name`: its text
// without the blanks around it and, when it is in double quotes, without
// them ("" inside standing for one quote).
bool namedAs(std::string_view field, std::string_view name) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return name.empty();
    }
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        return field == name;
    }
    field = field.substr(1, field.size() - 2);
    std::size_t at = 0;
    for (std::size_t i = 0; i < field.size(); ++i, ++at) {
        if (at == name.size() || field[i] != name[at]) {
            return false;
        }
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') {
            ++i;
        }
    }
    return at == name.size();
}

// The number of the first field of `text` named `name`, split as
// collectFields() splits a line; 0 when none is.
std::size_t fieldNamed(std::string_view text, std::string_view name, bool blankSeparated,
                       char delimiter) {
    std::size_t number = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t start = at;
        if (blankSeparated) {
            while (start < text.size() && isBlank(text[start])) {
                ++start;
            }
            if (start >= text.size()) {
                return 0;
            }
        } else if (start > text.size()) {
            return 0;
        }
        const std::size_t end = fieldEnd(text, start, blankSeparated, delimiter);
        ++number;
        if (namedAs(text.substr(start, end - start), name)) {
            return number;
        }
        at = end + 1;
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

} // namespace

bool chosenField(const Array<FieldRange>& fields, std::size_t& next, std::size_t number) {
    while (next < fields.size() && fields[next].last < number) {
        ++next;
    }
    return next < fields.size() && fields[next].first <= number;
}

bool FieldSplitter::next(std::string_view& field) {
    std::size_t start = at_;
    if (blankSeparated_) {
        while (start < text_.size() && isBlank(text_[start])) {
            ++start;
        }
        if (start >= text_.size()) {
            return false;
        }
    } else if (start > text_.size()) {
        return false;
    }
    const std::size_t end = fieldEnd(text_, start, blankSeparated_, delimiter_);
    field = text_.substr(start, end - start);
    at_ = end + 1;
    return true;
}

std::string_view fieldValue(std::string_view field, bool trim, Array<char>& scratch) {
    if (trim) {
        const std::size_t first = field.find_first_not_of(" \t");
        field = first == std::string_view::npos
                    ? field.substr(0, 0)
                    : field.substr(first, field.find_last_not_of(" \t") - first + 1);
    }
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        return field;
    }
    field = field.substr(1, field.size() - 2);
    if (field.find('"') == std::string_view::npos) {
        return field;
    }
    scratch.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (!scratch.push(field[i])) {
            return field.substr(0, 0);
        }
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') {
            ++i;
        }
    }
    return {scratch.data(), scratch.size()};
}

// --field's names as the numbers of the fields of the first header line
// that hold them (with the byte-order mark already left out of the line);
// a name in no field is a usage error, which stops the run.
bool Run::resolveFieldNames(const Line& header) {
    Array<std::string_view>& names = options_.fieldNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t number =
            fieldNamed(header.text, names[i], options_.blankSeparated, options_.delimiter);
        if (number == 0) {
            Message message;
            message.put(PROGRAM);
            message.put(": --field: no field of the header line is named ");
            putQuoted(message, names[i]);
            message.endLine();
            write(message);
            std::fprintf(err_, "%s%s", USAGE, TRY);
            usageFailed_ = true;
            return false;
        }
        if (!options_.fields.push(FieldRange{number, number})) {
            outOfMemory(1);
            return false;
        }
    }
    names.clear();
    normalizeFields(options_.fields);
    scansFields_ = scansFields(options_);
    fieldNumber_ = options_.fields[0].first;
    return true;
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
        if (chosenField(fields, next, number)) {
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

bool forEachScannedLine(const char* data, std::size_t& start, std::size_t end, char terminator,
                        char delimiter, std::size_t number, FieldScan& carried,
                        AddScanned& addLine) {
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

} // namespace fraclit
