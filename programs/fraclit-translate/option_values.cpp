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

// --exact and --method each choose the method; two that differ contradict.
Parsed chooseMethod(Options& options, Method method, const char* given, std::FILE* err) {
    if (options.methodGiven && options.translation.method != method) {
        return usageError(err, "'%s' contradicts the method chosen before it", given);
    }
    options.methodGiven = true;
    options.translation.method = method;
    return Parsed::run;
}

// The library's names of an enumeration's values from `first` on, as
// "a, b, c or d", into `list`.
template <typename Enum>
const char* namesOf(const char* (*name)(Enum) noexcept, int first, char (&list)[128]) {
    std::size_t length = 0;
    list[0] = '\0';
    for (int i = first; name(static_cast<Enum>(i)) != nullptr; ++i) {
        const bool last = name(static_cast<Enum>(i + 1)) == nullptr;
        const char* between = i == first ? "" : last ? " or " : ", ";
        const int written = std::snprintf(list + length, sizeof list - length, "%s%s", between,
                                          name(static_cast<Enum>(i)));
        length += written > 0 ? static_cast<std::size_t>(written) : 0;
        if (length >= sizeof list) {
            break;
        }
    }
    return list;
}

// A value that is no name of the library's table: `format` has a %s for
// the value and one for the names.
template <typename Enum>
Parsed unknownName(std::FILE* err, const char* format, const char* value,
                   const char* (*name)(Enum) noexcept, int first) {
    char list[128];
    std::fprintf(err, "%s: ", PROGRAM);
    std::fprintf(err, format, value, namesOf(name, first, list));
    std::fprintf(err, "\n%s%s", USAGE, TRY);
    return Parsed::usageError;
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
    case FIT:
        // --fit=none is the default, given by leaving --fit out.
        if (!fitByName(value, translation.fit) || translation.fit == Fit::none) {
            translation.fit = Fit::none;
            return unknownName(err, "unknown type '%s' for --fit (%s)", value, fitName, 1);
        }
        break;
    case DENOMINATOR:
        if (!parseCount(value, UINT64_MAX, translation.denominator)) {
            return usageError(err, "invalid denominator '%s' (1 to 18446744073709551615)", value);
        }
        break;
    case ROUNDING:
        if (!roundingByName(value, translation.rounding)) {
            return unknownName(err, "unknown rounding '%s' (%s)", value, roundingName, 0);
        }
        options.roundingGiven = true;
        break;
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
    case METHOD: {
        Method method{};
        if (!methodByName(value, method)) {
            return unknownName(err, "unknown method '%s' (%s)", value, methodName, 0);
        }
        return chooseMethod(options, method, value, err);
    }
    case MAX_DENOMINATOR:
        if (!parseCount(value, UINT64_MAX, options.translation.maxDenominator)) {
            return usageError(err, "invalid bound '%s' (1 to 18446744073709551615)", value);
        }
        break;
    case SYNTAX:
        if (!syntaxByName(value, options.translation.syntax)) {
            return unknownName(err, "unknown syntax '%s' (%s)", value, syntaxName, 0);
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

namespace {

// The flag of an options field that only some methods read, and the method
// that reads it.
struct FieldFlag {
    const char* flag;
    Method method;
};

FieldFlag flagOf(OptionField field) {
    switch (field) {
    case OptionField::maxNumerator:
        return {"--max-numerator", Method::bounded};
    case OptionField::fit:
        return {"--fit", Method::bounded};
    case OptionField::denominator:
        return {"--denominator", Method::grid};
    case OptionField::rounding:
        return {"--rounding", Method::grid};
    case OptionField::keepDenominator:
        return {"--keep-denominator", Method::grid};
    default:
        return {"--max-denominator", Method::bounded};
    }
}

// A flag given for another method than the one chosen: "--fit is for the
// bounded method, not the exact method", and where no method was chosen,
// the flag that would have chosen the grid.
Parsed notForMethod(const Options& options, OptionField field, std::FILE* err) {
    const FieldFlag owner = flagOf(field);
    const Method method = options.translation.method;
    std::fprintf(err, "%s: %s is for the %s method, not the %s method", PROGRAM, owner.flag,
                 methodName(owner.method), methodName(method));
    if (!options.methodGiven && method == Method::continuedFraction) {
        std::fputs(" (--denominator=D chooses the grid method)", err);
    }
    std::fprintf(err, "\n%s%s", USAGE, TRY);
    return Parsed::usageError;
}

// The method the options imply where none is given (a bound chooses the
// bounded method, --denominator the grid), then every option that the
// method doesn't read refused, and the method's own required.
Parsed checkMethod(Options& options, std::FILE* err) {
    TranslateOptions& translation = options.translation;
    const bool pair = translation.maxNumerator != 0 || translation.fit != Fit::none;
    if (!options.methodGiven && (translation.maxDenominator != 0 || pair)) {
        translation.method = Method::bounded;
    } else if (!options.methodGiven && translation.denominator != 0) {
        translation.method = Method::grid;
    }
    // Every inapplicable option is refused here; the library refuses them
    // too (every text invalid), should one ever get past.
    translation.unusedIsInvalid = true;
    if (const OptionField field = unusedOption(translation); field != OptionField::none) {
        return notForMethod(options, field, err);
    }
    if (options.roundingGiven && translation.method != Method::grid) {
        return notForMethod(options, OptionField::rounding, err); // --rounding=half-even
    }
    if (translation.method == Method::bounded && translation.maxDenominator == 0 && !pair) {
        return usageError(err, "the bounded method needs --max-denominator=N", nullptr);
    }
    if (translation.method == Method::grid && translation.denominator == 0) {
        return usageError(err, "the grid method needs --denominator=D", nullptr);
    }
    return Parsed::run;
}

} // namespace

// The combinations that exclude each other.
Parsed checkCombination(Options& options, std::FILE* err) {
    if (const Parsed method = checkMethod(options, err); method != Parsed::run) {
        return method;
    }
    if (options.output.mixedSeparator != " " && options.output.format != OutputFormat::mixed &&
        !options.translation.mixed) {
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
