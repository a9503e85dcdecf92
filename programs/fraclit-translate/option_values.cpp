// SPDX-License-Identifier: MIT
#include "option_values.hpp"

#include "reading_options.hpp"

#include <fraclit/mixed.hpp>

#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

namespace fraclit {
namespace {

// A decimal count from 1 to `most`; false for anything else.
bool parseCount(std::string_view text, uint64_t most, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && value >= 1 && value <= most && !text.empty() &&
           text[0] != '+';
}

// One item of a field list: "N", "N-", "N-M", "-M" or "-".
bool parseFieldRange(std::string_view item, FieldRange& range) {
    const std::size_t dash = item.find('-');
    uint64_t first = 1, last = SIZE_MAX;
    if (dash == std::string_view::npos) {
        if (!parseCount(item, SIZE_MAX, first)) {
            return false;
        }
        last = first;
    } else {
        const std::string_view from = item.substr(0, dash), to = item.substr(dash + 1);
        if ((!from.empty() && !parseCount(from, SIZE_MAX, first)) ||
            (!to.empty() && !parseCount(to, SIZE_MAX, last)) || first > last) {
            return false;
        }
    }
    range = {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    return true;
}

} // namespace

void normalizeFields(Array<FieldRange>& fields) noexcept {
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const FieldRange moving = fields[i];
        std::size_t j = i;
        for (; j > 0 && fields[j - 1].first > moving.first; --j) {
            fields[j] = fields[j - 1];
        }
        fields[j] = moving;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (kept > 0 &&
            (fields[kept - 1].last == SIZE_MAX || fields[i].first <= fields[kept - 1].last + 1)) {
            if (fields[i].last > fields[kept - 1].last) {
                fields[kept - 1].last = fields[i].last;
            }
        } else {
            fields[kept++] = fields[i];
        }
    }
    fields.truncate(kept);
}

namespace {

enum class FieldListResult { ok, invalid, noMemory };

// A list as cut -f takes it, of positions and, for the header line to
// resolve, names: an item of digits and '-' only is a position (or a range
// of them), any other a name; an empty item is neither.
FieldListResult parseFieldList(std::string_view list, Array<FieldRange>& fields,
                               Array<std::string_view>& names) {
    fields.clear();
    names.clear();
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        FieldRange range{};
        if (item.empty()) {
            return FieldListResult::invalid;
        }
        if (item.find_first_not_of("0123456789-") != std::string_view::npos) {
            if (!names.push(item)) {
                return FieldListResult::noMemory;
            }
        } else if (!parseFieldRange(item, range)) {
            return FieldListResult::invalid;
        } else if (!fields.push(range)) {
            return FieldListResult::noMemory;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list = list.substr(comma + 1);
    }
    normalizeFields(fields);
    return FieldListResult::ok;
}

struct MethodName {
    const char* name;
    Method method;
};
constexpr MethodName METHOD_NAMES[] = {{"continued-fraction", Method::continuedFraction},
                                       {"exact", Method::exact},
                                       {"bounded", Method::bounded},
                                       {"grid", Method::grid}};

// --exact and --method each choose the method; two that differ contradict.
Parsed chooseMethod(Options& options, Method method, const char* given, std::FILE* err) {
    if (options.methodGiven && options.translation.method != method) {
        return usageError(err, "'%s' contradicts the method chosen before it", given);
    }
    options.methodGiven = true;
    options.translation.method = method;
    return Parsed::run;
}

// The index of `value` among `names`; the count of names when it isn't one.
template <std::size_t Count>
std::size_t nameIndex(const char* const (&names)[Count], const char* value) {
    std::size_t i = 0;
    while (i < Count && std::strcmp(value, names[i]) != 0) {
        ++i;
    }
    return i;
}

// The grid's and both bounds' options into `translation`.
Parsed applyShapeOption(int chosen, const char* value, Options& options, std::FILE* err) {
    TranslateOptions& translation = options.translation;
    switch (chosen) {
    case MAX_NUMERATOR:
        if (!parseCount(value, UINT64_MAX, translation.maxNumerator)) {
            return usageError(err, "invalid bound '%s' (1 to 18446744073709551615)", value);
        }
        break;
    case FIT: {
        static constexpr const char* NAMES[] = {"int32", "uint32", "int16"};
        static constexpr Fit FITS[] = {Fit::int32, Fit::uint32, Fit::int16};
        const std::size_t i = nameIndex(NAMES, value);
        if (i == std::size(NAMES)) {
            return usageError(err, "unknown type '%s' for --fit (int32, uint32 or int16)", value);
        }
        translation.fit = FITS[i];
        break;
    }
    case DENOMINATOR:
        if (!parseCount(value, UINT64_MAX, translation.denominator)) {
            return usageError(err, "invalid denominator '%s' (1 to 18446744073709551615)", value);
        }
        break;
    case ROUNDING: {
        static constexpr const char* NAMES[] = {"half-even", "half-up", "down", "up",
                                                "toward-zero"};
        static constexpr Rounding ROUNDINGS[] = {Rounding::halfEven, Rounding::halfUp,
                                                 Rounding::down, Rounding::up,
                                                 Rounding::towardZero};
        const std::size_t i = nameIndex(NAMES, value);
        if (i == std::size(NAMES)) {
            return usageError(
                err, "unknown rounding '%s' (half-even, half-up, down, up or toward-zero)", value);
        }
        translation.rounding = ROUNDINGS[i];
        options.roundingGiven = true;
        break;
    }
    case KEEP_DENOMINATOR:
        translation.keepDenominator = true;
        break;
    case MIXED_SEPARATOR:
        if (std::strlen(value) > MIXED_SEPARATOR_LIMIT) {
            return usageError(err, "the mixed separator '%s' is longer than 16 bytes", value);
        }
        if (!fraclit::mixedSeparatorReadable(value)) {
            return usageError(err,
                              "the mixed separator '%s' would make a mixed number read as "
                              "another number: it must not be empty or hold a digit or '/'",
                              value);
        }
        options.output.mixedSeparator = value;
        break;
    default:
        return applyReadingOption(chosen, value, options, err);
    }
    return Parsed::run;
}

// Whether "1", `separator` and "1" read as one literal (or one out of range)
// in either syntax under either decimal separator: then a mixed number
// W S n/d written with it reads as the literal "W S n" over d, another
// number (5.3/16, 5e3/16, 5_3/16 for 5 3/16). The grammars' digit runs are
// interchangeable, so one pair of digits stands for all.
bool joinsDigits(std::string_view separator) {
    char text[2 + MIXED_SEPARATOR_LIMIT];
    if (separator.size() > MIXED_SEPARATOR_LIMIT) {
        return false;
    }
    text[0] = '1';
    std::memcpy(text + 1, separator.data(), separator.size());
    text[separator.size() + 1] = '1';
    const std::string_view joined(text, separator.size() + 2);
    for (const Syntax syntax : {Syntax::strict, Syntax::python}) {
        for (const char decimalSeparator : {'.', ','}) {
            TranslateOptions reading;
            reading.method = Method::exact;
            reading.syntax = syntax;
            reading.decimalSeparator = decimalSeparator;
            const NumberStatus status = translate(joined, reading).status;
            if (status == NumberStatus::ok || status == NumberStatus::outOfRange) {
                return true;
            }
        }
    }
    return false;
}

// "the mixed separator 'S' writes 5 3/16 as 5S3/16, " and why that is
// wrong, as one usage error.
Parsed separatorError(std::FILE* err, std::string_view separator, const char* why) {
    char message[256];
    const int size = static_cast<int>(separator.size());
    std::snprintf(message, sizeof message,
                  "the mixed separator '%.*s' writes 5 3/16 as 5%.*s3/16, %s", size,
                  separator.data(), size, separator.data(), why);
    return usageError(err, "%s", message);
}

// A mixed separator with which the mixed text could read back as another
// number, or as more fields than one: one that joins the whole part's digits
// and the numerator's into one literal; one that ends in a sign after other
// bytes, so that the fraction could read as signed (5 -3/16; a sign alone,
// 5-3/16, is the timber lists' own form); one that holds the delimiter of
// --field (or, without -d, a blank).
Parsed checkMixedSeparator(const Options& options, std::FILE* err) {
    const std::string_view separator = options.output.mixedSeparator;
    if (options.output.format != OutputFormat::mixed) {
        return Parsed::run;
    }
    if (joinsDigits(separator)) {
        return separatorError(err, separator, "which reads as another number");
    }
    const char last = separator.back();
    if (separator.size() > 1 && (last == '-' || last == '+')) {
        return separatorError(err, separator,
                              "whose fraction could read as signed (a sign alone is allowed)");
    }
    if (options.fieldMode() && options.blankSeparated &&
        separator.find_first_of(" \t") != std::string_view::npos) {
        return separatorError(err, separator,
                              "two fields without -d (give --mixed-separator=- or -d)");
    }
    if (options.fieldMode() && !options.blankSeparated &&
        separator.find(options.delimiter) != std::string_view::npos) {
        return separatorError(err, separator, "two fields at the delimiter");
    }
    return Parsed::run;
}

// Whether `c` is a blank of the syntax: one that a text is trimmed of.
bool isBlankOf(char c, Syntax syntax) {
    return isMissingText(std::string_view(&c, 1), syntax);
}

// The missing tokens, each matched against a trimmed text: none may be
// empty or start or end with a blank of the syntax, which no trimmed text
// holds. Then the rule for missing values, from them and --missing.
Parsed checkMissing(Options& options, std::FILE* err) {
    const Syntax syntax = options.translation.syntax;
    for (std::size_t i = 0; i < options.missingTokens.size(); ++i) {
        const std::string_view token = options.missingTokens[i];
        if (token.empty()) {
            return usageError(err,
                              "an empty --missing-token (empty and blank texts are missing "
                              "already; --missing says so)",
                              nullptr);
        }
        if (isBlankOf(token.front(), syntax) || isBlankOf(token.back(), syntax)) {
            return usageError(err,
                              "the missing token '%s' starts or ends with a blank, which no "
                              "trimmed text does",
                              token.data());
        }
    }
    options.missing.blankIsInvalid = options.missingIsInvalid;
    options.missing.tokens = options.missingTokens.data();
    options.missing.tokenCount = options.missingTokens.size();
    return Parsed::run;
}

} // namespace

// One option and its value into `options`; Parsed::run when it is sound.
Parsed applyOption(int chosen, const char* value, Options& options, std::FILE* err) {
    switch (chosen) {
    case 'f':
        if (std::strcmp(value, "plain") == 0) {
            options.output.format = OutputFormat::plain;
        } else if (std::strcmp(value, "tsv") == 0) {
            options.output.format = OutputFormat::tsv;
        } else if (std::strcmp(value, "json") == 0) {
            options.output.format = OutputFormat::json;
        } else if (std::strcmp(value, "mixed") == 0) {
            options.output.format = OutputFormat::mixed;
        } else {
            return usageError(err, "unknown format '%s' (plain, tsv, json or mixed)", value);
        }
        break;
    case NO_HEADER:
        options.tsvHeader = false;
        break;
    case 'r':
        options.translation.reduce = true;
        break;
    case EXACT:
        return chooseMethod(options, Method::exact, "--exact", err);
    case METHOD:
        for (const MethodName& method : METHOD_NAMES) {
            if (std::strcmp(value, method.name) == 0) {
                return chooseMethod(options, method.method, value, err);
            }
        }
        return usageError(err, "unknown method '%s' (continued-fraction, exact, bounded or grid)",
                          value);
    case MAX_DENOMINATOR:
        if (!parseCount(value, UINT64_MAX, options.translation.maxDenominator)) {
            return usageError(err, "invalid bound '%s' (1 to 18446744073709551615)", value);
        }
        break;
    case SYNTAX:
        if (std::strcmp(value, "strict") == 0 || std::strcmp(value, "python") == 0) {
            options.translation.syntax = value[0] == 's' ? Syntax::strict : Syntax::python;
        } else {
            return usageError(err, "unknown syntax '%s' (strict or python)", value);
        }
        break;
    case DECIMAL_SEPARATOR:
        if (std::strcmp(value, ".") == 0 || std::strcmp(value, ",") == 0) {
            options.translation.decimalSeparator = value[0];
        } else {
            return usageError(err, "unknown decimal separator '%s' (. or ,)", value);
        }
        break;
    case FIELD:
        switch (parseFieldList(value, options.fields, options.fieldNames)) {
        case FieldListResult::ok:
            options.fieldsText = value;
            break;
        case FieldListResult::invalid:
            return usageError(err,
                              "invalid field list '%s' (N, N-, N-M or -M, fields counted from 1, "
                              "or names of the header line, separated by commas)",
                              value);
        case FieldListResult::noMemory:
            return Parsed::noMemory;
        }
        break;
    case 'd':
        if (std::strlen(value) != 1) {
            return usageError(err, "the delimiter must be a single byte, not '%s'", value);
        }
        options.blankSeparated = false;
        options.delimiter = value[0];
        break;
    case HEADER: {
        uint64_t lines = 1;
        if (value != nullptr && !parseCount(value, SIZE_MAX, lines)) {
            return usageError(err, "invalid header line count '%s' (1 or more)", value);
        }
        options.headerLines = static_cast<std::size_t>(lines);
        break;
    }
    case INVALID: {
        static constexpr const char* NAMES[] = {"abort", "fail", "warn", "ignore"};
        std::size_t i = 0;
        while (i < 4 && std::strcmp(value, NAMES[i]) != 0) {
            ++i;
        }
        if (i == 4) {
            return usageError(err, "unknown mode '%s' for --invalid (abort, fail, warn or ignore)",
                              value);
        }
        options.invalid = static_cast<InvalidMode>(i);
        break;
    }
    case MISSING:
        if (std::strcmp(value, "missing") == 0 || std::strcmp(value, "invalid") == 0) {
            options.missingIsInvalid = value[0] == 'i';
        } else {
            return usageError(err, "unknown value '%s' for --missing (missing or invalid)", value);
        }
        break;
    case MISSING_TOKEN:
        if (!options.missingTokens.push(std::string_view(value))) {
            return Parsed::noMemory;
        }
        break;
    case 'z':
        options.output.terminator = '\0';
        break;
    case LINE_BUFFERED:
        options.lineBuffered = true;
        options.lineBufferedGiven = true;
        break;
    case JSON_NUMBERS:
        if (std::strcmp(value, "string") == 0 || std::strcmp(value, "number") == 0) {
            options.output.jsonStrings = value[0] == 's';
        } else {
            return usageError(err, "unknown type '%s' for --json-numbers (number or string)",
                              value);
        }
        break;
    case 'q':
        options.quiet = true;
        break;
    default:
        return applyShapeOption(chosen, value, options, err);
    }
    return Parsed::run;
}

// The combinations that exclude each other.
Parsed checkCombination(Options& options, std::FILE* err) {
    TranslateOptions& translation = options.translation;
    if (translation.maxDenominator != 0 && options.methodGiven &&
        translation.method != Method::bounded) {
        return usageError(err,
                          translation.method == Method::exact
                              ? "--exact and --max-denominator exclude each other"
                              : "--max-denominator goes with the bounded method only",
                          nullptr);
    }
    const bool pair = translation.maxNumerator != 0 || translation.fit != Fit::none;
    if (pair && options.methodGiven && translation.method != Method::bounded) {
        return usageError(err, "--max-numerator and --fit go with the bounded method only",
                          nullptr);
    }
    if (translation.maxDenominator != 0 || pair) {
        translation.method = Method::bounded;
    }
    if (translation.method == Method::bounded && translation.maxDenominator == 0 && !pair) {
        return usageError(err, "the bounded method needs --max-denominator=N", nullptr);
    }
    const bool grid = translation.denominator != 0;
    if (grid && (translation.method == Method::bounded ||
                 (options.methodGiven && translation.method != Method::grid))) {
        return usageError(err,
                          "--denominator excludes --max-denominator, --max-numerator, --fit and "
                          "methods other than grid",
                          nullptr);
    }
    if (grid) {
        translation.method = Method::grid;
    }
    if (translation.method == Method::grid && !grid) {
        return usageError(err, "the grid method needs --denominator=D", nullptr);
    }
    if (!grid && (options.roundingGiven || translation.keepDenominator)) {
        return usageError(err, "--rounding and --keep-denominator need --denominator", nullptr);
    }
    if (options.output.mixedSeparator != " " && options.output.format != OutputFormat::mixed &&
        !translation.mixed) {
        return usageError(err, "--mixed-separator needs --format=mixed or --mixed", nullptr);
    }
    if (options.output.mixedSeparator.find(options.output.terminator) != std::string_view::npos) {
        // -z's NUL can't be in an argument; a newline would split an output line
        return usageError(err, "the mixed separator must not hold a newline", nullptr);
    }
    if (options.fieldNames.size() > 0 && options.headerLines == 0) {
        return usageError(err,
                          "field names in --field=%s need --header, whose first line names "
                          "the fields",
                          options.fieldsText);
    }
    if (!options.blankSeparated && !options.fieldMode()) {
        return usageError(err, "--delimiter needs --field", nullptr);
    }
    const Parsed reading = checkReading(options, err);
    if (reading != Parsed::run) {
        return reading;
    }
    const Parsed missing = checkMissing(options, err);
    return missing != Parsed::run ? missing : checkMixedSeparator(options, err);
}

} // namespace fraclit
