// SPDX-License-Identifier: MIT
#include "options.hpp"

#include <fraclit/mixed.hpp>

#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include <getopt.h>

namespace fraclit {

const char* const HELP_TEXT =
    "Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
    "Translate decimal number literals into fractions, one line each.\n"
    "With no LITERAL, read standard input, one literal per line.\n"
    "\n"
    "Translation (the default: the continued fraction of the literal's double):\n"
    "  -r, --reduce             lowest terms, sign on the numerator\n"
    "      --exact              the literal's exact value, every digit counted, in\n"
    "                           lowest terms (out of range when that doesn't fit)\n"
    "      --max-denominator=N  the fraction closest to the exact value with a\n"
    "                           denominator of at most N (1 to 18446744073709551615)\n"
    "      --max-numerator=M    the same with a numerator of at most M in magnitude,\n"
    "                           alone or beside --max-denominator\n"
    "      --fit=TYPE           the closest fraction whose numerator and denominator\n"
    "                           both fit TYPE: int32, uint32 (no negative values) or\n"
    "                           int16\n"
    "      --denominator=D      the nearest multiple of 1/D to the exact value, in\n"
    "                           lowest terms (D from 1 to 18446744073709551615)\n"
    "      --rounding=MODE      how --denominator settles a value between two\n"
    "                           multiples: half-even (the default), half-up, down,\n"
    "                           up or toward-zero\n"
    "      --keep-denominator   write the multiple over D itself (12/16, not 3/4)\n"
    "      --method=METHOD      continued-fraction (the default), exact (as --exact),\n"
    "                           bounded (needs --max-denominator, --max-numerator or\n"
    "                           --fit) or grid (needs --denominator)\n"
    "      --syntax=SYNTAX      strict (the default: the literal grammar) or python\n"
    "                           (what Python's Fraction(str) takes: 1.0E-5, +1.5,\n"
    "                           5., 1_000.5, ratios as 30000/1001)\n"
    "      --decimal-separator=X  . (the default) or , (then 1,5 is 3/2 and the\n"
    "                           full stop is no separator); with -d, a field that\n"
    "                           holds a decimal comma must be quoted (\"1,5\")\n"
    "\n"
    "Input and output:\n"
    "  -f, --format=FORMAT      plain (numerator/denominator, the default), tsv\n"
    "                           (a literal with a tab, quote or line end in double\n"
    "                           quotes), json (JSON Lines) or mixed (5 3/16,\n"
    "                           -1 1/2, 3, 3/4)\n"
    "      --mixed-separator=S  put S between a mixed number's whole part and its\n"
    "                           fraction (a space by default; at most 16 bytes;\n"
    "                           not one with which 5 3/16 reads as another number\n"
    "                           or as two fields: no digit, '/', '.', ',', 'e',\n"
    "                           'E' or '_' that make a literal, no sign ending it\n"
    "                           after other bytes, not the --field delimiter or,\n"
    "                           without -d, a blank; no newline but under -z)\n"
    "      --no-header          leave out the tsv header line\n"
    "      --json-numbers=TYPE  number (the default) or string: numerator and\n"
    "                           denominator as JSON strings\n"
    "      --field=FIELDS       translate only these fields of each line, keeping\n"
    "                           the rest; FIELDS as cut takes them (N, N-, N-M, -M,\n"
    "                           - for all, lists separated by commas); plain and\n"
    "                           mixed formats only\n"
    "  -d, --delimiter=X        fields end at the byte X, not at runs of blanks\n"
    "      --header[=N]         pass the first N lines (1) through unchanged; tsv\n"
    "                           and json leave them out\n"
    "  -z, --zero-terminated    lines end with NUL, not newline, in and out\n"
    "      --line-buffered      flush each output line (the default on a terminal)\n"
    "\n"
    "Failures:\n"
    "      --invalid=MODE       fail (the default): diagnose each failure, go on,\n"
    "                           status 1; abort: stop at the first, status 1;\n"
    "                           warn: diagnose each, status 0; ignore: status 0\n"
    "      --missing=AS         missing (the default): an empty or blank line or\n"
    "                           field is a missing value, written as missing (an\n"
    "                           empty line in plain; a field is left as it is),\n"
    "                           with no diagnostic; invalid: it is an invalid literal\n"
    "                           (blanks: the syntax's, under python also \\x1c-\\x1f)\n"
    "      --missing-token=TOKEN  a text that is TOKEN once trimmed, byte for byte,\n"
    "                           is a missing value too, written as it was (NA, N/A,\n"
    "                           -, null; a literal as -999 too); may be repeated\n"
    "  -q, --quiet              no diagnostics for literals that fail\n"
    "      --help               display this help and exit\n"
    "      --version            output version information and exit\n"
    "\n"
    "An argument that starts with '-' and a digit or '.' is a literal; '--' ends\n"
    "the options. A literal that fails is written as invalid or out-of-range in\n"
    "its place (a field is left as it was). A field in double quotes is\n"
    "translated without them, and they stay (with -d a delimiter inside them is\n"
    "part of the field). A byte-order mark at the start of the input is not read\n"
    "as part of the first line, and is kept before it where it is passed through.\n"
    "Exit status: 0 if every literal translated or was missing (with\n"
    "--invalid=warn or ignore, also if some failed), 1 if one failed, on a read or\n"
    "write error or out of memory, 2 for a usage error. A closed pipe ends the\n"
    "program by SIGPIPE, as it does other tools.\n";

namespace {

constexpr const char* PROGRAM = "fraclit-translate";
constexpr const char* USAGE = "Usage: fraclit-translate [OPTION]... [LITERAL]...\n";
constexpr const char* TRY = "Try 'fraclit-translate --help' for more information.\n";

enum {
    NO_HEADER = 256,
    EXACT,
    MAX_DENOMINATOR,
    FIELD,
    HEADER,
    INVALID,
    MISSING,
    MISSING_TOKEN,
    LINE_BUFFERED,
    JSON_NUMBERS,
    METHOD,
    SYNTAX,
    DECIMAL_SEPARATOR,
    MAX_NUMERATOR,
    FIT,
    DENOMINATOR,
    ROUNDING,
    KEEP_DENOMINATOR,
    MIXED_SEPARATOR,
    HELP_OPTION,
    VERSION_OPTION,
};

const option LONG_OPTIONS[] = {
    {"format", required_argument, nullptr, 'f'},
    {"no-header", no_argument, nullptr, NO_HEADER},
    {"reduce", no_argument, nullptr, 'r'},
    {"exact", no_argument, nullptr, EXACT},
    {"max-denominator", required_argument, nullptr, MAX_DENOMINATOR},
    {"max-numerator", required_argument, nullptr, MAX_NUMERATOR},
    {"fit", required_argument, nullptr, FIT},
    {"denominator", required_argument, nullptr, DENOMINATOR},
    {"rounding", required_argument, nullptr, ROUNDING},
    {"keep-denominator", no_argument, nullptr, KEEP_DENOMINATOR},
    {"mixed-separator", required_argument, nullptr, MIXED_SEPARATOR},
    {"field", required_argument, nullptr, FIELD},
    {"delimiter", required_argument, nullptr, 'd'},
    {"header", optional_argument, nullptr, HEADER},
    {"invalid", required_argument, nullptr, INVALID},
    {"missing", required_argument, nullptr, MISSING},
    {"missing-token", required_argument, nullptr, MISSING_TOKEN},
    {"zero-terminated", no_argument, nullptr, 'z'},
    {"line-buffered", no_argument, nullptr, LINE_BUFFERED},
    {"json-numbers", required_argument, nullptr, JSON_NUMBERS},
    {"method", required_argument, nullptr, METHOD},
    {"syntax", required_argument, nullptr, SYNTAX},
    {"decimal-separator", required_argument, nullptr, DECIMAL_SEPARATOR},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, HELP_OPTION},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

constexpr const char* SHORT_OPTIONS = "+:f:rqd:z";

// The long option `name` (without "--" and "=value") stands for: an exact
// name, or the one option it abbreviates; nullptr when none or several.
const option* longOption(std::string_view name) {
    const option* found = nullptr;
    for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
        const std::string_view full = candidate->name;
        if (full == name) {
            return candidate;
        }
        if (full.substr(0, name.size()) == name) {
            if (found != nullptr) {
                return nullptr;
            }
            found = candidate;
        }
    }
    return found;
}

const char* longName(int value) {
    for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
        if (candidate->val == value) {
            return candidate->name;
        }
    }
    return "?";
}

bool looksLikeNegativeLiteral(const char* argument) {
    return argument[0] == '-' && ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.');
}

// Whether the option argument `argument` (it starts with '-') takes the next
// argument as its value: a long option with a required value and no "=", or
// a cluster of short options ending in one that takes a value.
bool takesNextArgument(const char* argument) {
    if (argument[1] == '-') {
        const std::string_view name = argument + 2;
        if (name.empty() || name.find('=') != std::string_view::npos) {
            return false;
        }
        const option* found = longOption(name);
        return found != nullptr && found->has_arg == required_argument;
    }
    for (const char* flag = argument + 1; *flag != '\0'; ++flag) {
        const char* known = std::strchr(SHORT_OPTIONS + 2, *flag);
        if (known == nullptr) {
            return false;
        }
        if (known[1] == ':') {
            return flag[1] == '\0';
        }
    }
    return false;
}

// Splits the arguments into options (with their values) for getopt_long and
// literals, keeping each group in order.
bool splitArguments(int argc, char** argv, Array<char*>& options, Array<const char*>& literals) {
    bool ok = options.push(argv[0]);
    bool onlyLiterals = false;
    for (int i = 1; i < argc && ok; ++i) {
        char* argument = argv[i];
        if (onlyLiterals || argument[0] != '-' || argument[1] == '\0' ||
            looksLikeNegativeLiteral(argument)) {
            ok = literals.push(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            onlyLiterals = true;
        } else {
            ok = options.push(argument);
            if (ok && takesNextArgument(argument) && i + 1 < argc) {
                ok = options.push(argv[++i]);
            }
        }
    }
    return ok && options.push(nullptr);
}

// "fraclit-translate: " and `message` (a format for `argument`, when given),
// then the usage and where to read more.
Parsed usageError(std::FILE* err, const char* message, const char* argument) {
    std::fprintf(err, "%s: ", PROGRAM);
    if (argument != nullptr) {
        std::fprintf(err, message, argument);
    } else {
        std::fputs(message, err);
    }
    std::fprintf(err, "\n%s%s", USAGE, TRY);
    return Parsed::usageError;
}

// The argument getopt_long failed on, the call having started at `scanned`:
// the first option there or after it (getopt_long steps over the others).
// optind can't tell: it stays on a group of short options (-xr) until the
// group's last letter, and has passed the value an option took.
const char* failedArgument(const Array<char*>& arguments, int scanned, int count) {
    for (int i = scanned; i < count; ++i) {
        const char* argument = arguments[static_cast<std::size_t>(i)];
        if (argument[0] == '-' && argument[1] != '\0') {
            return argument;
        }
    }
    return arguments[static_cast<std::size_t>(optind - 1)];
}

// What getopt_long found wrong with `given`, in its own words.
Parsed optionError(std::FILE* err, int chosen, const char* given) {
    char name[64];
    const bool isLong = given[0] == '-' && given[1] == '-';
    if (!isLong) {
        const char option[] = {static_cast<char>(optopt), '\0'};
        return usageError(
            err, chosen == ':' ? "option requires an argument -- '%s'" : "invalid option -- '%s'",
            option);
    }
    if (chosen == ':' || optopt != 0) {
        std::snprintf(name, sizeof name, "--%s", longName(optopt));
        return usageError(err,
                          chosen == ':' ? "option '%s' requires an argument"
                                        : "option '%s' doesn't allow an argument",
                          name);
    }
    std::string_view written = given + 2;
    written = written.substr(0, written.find('='));
    std::size_t matches = 0;
    for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
        matches += std::string_view(candidate->name).substr(0, written.size()) == written;
    }
    if (matches > 1) {
        std::fprintf(err, "%s: option '--%.*s' is ambiguous; possibilities:", PROGRAM,
                     static_cast<int>(written.size()), written.data());
        for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
            if (std::string_view(candidate->name).substr(0, written.size()) == written) {
                std::fprintf(err, " '--%s'", candidate->name);
            }
        }
        std::fprintf(err, "\n%s%s", USAGE, TRY);
        return Parsed::usageError;
    }
    return usageError(err, "unrecognized option '%s'", given);
}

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

// Sorts the ranges and joins those that overlap or touch, so that one walk
// along a line's fields meets them in order.
void normalizeFields(Array<FieldRange>& fields) {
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

enum class FieldListResult { ok, invalid, noMemory };

FieldListResult parseFieldList(std::string_view list, Array<FieldRange>& fields) {
    fields.clear();
    for (;;) {
        const std::size_t comma = list.find(',');
        FieldRange range{};
        if (!parseFieldRange(list.substr(0, comma), range)) {
            return FieldListResult::invalid;
        }
        if (!fields.push(range)) {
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
        break;
    }
    return Parsed::run;
}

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
        switch (parseFieldList(value, options.fields)) {
        case FieldListResult::ok:
            options.fieldsText = value;
            break;
        case FieldListResult::invalid:
            return usageError(err,
                              "invalid field list '%s' (N, N-, N-M or -M, fields counted from 1, "
                              "separated by commas)",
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
    if (options.fieldMode() && options.output.format != OutputFormat::plain &&
        options.output.format != OutputFormat::mixed) {
        return usageError(err, "--field goes with the plain and mixed formats only", nullptr);
    }
    if (options.output.mixedSeparator != " " && options.output.format != OutputFormat::mixed) {
        return usageError(err, "--mixed-separator needs --format=mixed", nullptr);
    }
    if (options.output.mixedSeparator.find(options.output.terminator) != std::string_view::npos) {
        // -z's NUL can't be in an argument; a newline would split an output line
        return usageError(err, "the mixed separator must not hold a newline", nullptr);
    }
    if (!options.blankSeparated && !options.fieldMode()) {
        return usageError(err, "--delimiter needs --field", nullptr);
    }
    const Parsed missing = checkMissing(options, err);
    return missing != Parsed::run ? missing : checkMixedSeparator(options, err);
}

} // namespace

Parsed parseArguments(int argc, char** argv, Options& options, Array<const char*>& literals,
                      std::FILE* err) noexcept {
    Array<char*> arguments;
    if (!splitArguments(argc, argv, arguments, literals)) {
        return Parsed::noMemory;
    }
    const int count = static_cast<int>(arguments.size()) - 1;
    optind = 0; // a full restart of getopt, so the driver can run more than once
    opterr = 0; // its messages would go to stderr, not to `err`
    for (;;) {
        const int scanned = optind == 0 ? 1 : optind;
        const int chosen =
            getopt_long(count, arguments.data(), SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        if (chosen == -1) {
            break;
        }
        if (chosen == '?' || chosen == ':') {
            return optionError(err, chosen, failedArgument(arguments, scanned, count));
        }
        if (chosen == HELP_OPTION) {
            return Parsed::help;
        }
        if (chosen == VERSION_OPTION) {
            return Parsed::version;
        }
        const Parsed applied = applyOption(chosen, optarg, options, err);
        if (applied != Parsed::run) {
            return applied;
        }
    }
    if (optind < count) {
        return usageError(err, "unexpected argument '%s'",
                          arguments[static_cast<std::size_t>(optind)]);
    }
    return checkCombination(options, err);
}

} // namespace fraclit
