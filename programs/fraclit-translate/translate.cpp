#include "translate.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <getopt.h>

#include <fraclit/version.h>

namespace fraclit {
namespace {

constexpr const char* PROGRAM = "fraclit-translate";

constexpr const char* USAGE = "Usage: fraclit-translate [OPTION]... [LITERAL]...\n";

constexpr const char* HELP =
    "Translate decimal number literals into fractions, one line each.\n"
    "With no LITERAL, read standard input, one literal per line.\n"
    "\n"
    "  -f, --format=FORMAT  plain (numerator/denominator, the default), tsv or json\n"
    "                       (JSON Lines)\n"
    "      --no-header      leave out the tsv header line\n"
    "  -r, --reduce         lowest terms, sign on the numerator\n"
    "      --exact          the literal's exact value, every digit counted, in\n"
    "                       lowest terms (out of range when that doesn't fit)\n"
    "      --max-denominator=N  the fraction closest to the exact value with a\n"
    "                       denominator of at most N (1 to 18446744073709551615)\n"
    "  -q, --quiet          no diagnostics on standard error\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "An argument that starts with '-' and a digit or '.' is a literal; '--' ends\n"
    "the options. Exit status: 0 if every literal translated, 1 if any failed or\n"
    "on a read or write error, 2 for a usage error.\n";

struct Options {
    OutputFormat format = OutputFormat::plain;
    bool header = true;
    bool reduce = false;
    bool exact = false;
    uint64_t maxDenominator = 0; // 0: no bound given
    bool quiet = false;
};

// Buffered output through the stream's own buffer, without its lock: one
// thread writes.
void put(std::FILE* out, std::string_view text) {
    fwrite_unlocked(text.data(), 1, text.size(), out);
}

void putChar(std::FILE* out, char c) {
    fputc_unlocked(c, out);
}

template <typename Integer> void putInteger(std::FILE* out, Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void putTsvField(std::FILE* out, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '\t':
            put(out, "\\t");
            break;
        case '\n':
            put(out, "\\n");
            break;
        case '\r':
            put(out, "\\r");
            break;
        case '\\':
            put(out, "\\\\");
            break;
        case '\0':
            put(out, "\\0");
            break;
        default:
            putChar(out, text[i]);
        }
    }
}

// The length of the well-formed UTF-8 sequence at `text`, or 0 when the byte
// there starts none (overlong forms, surrogates and values past U+10FFFF are
// not well formed).
std::size_t utf8SequenceLength(const unsigned char* text, std::size_t available) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (available < length || text[1] < low || text[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (text[i] < 0x80 || text[i] > 0xbf) {
            return 0;
        }
    }
    return length;
}

void putJsonString(std::FILE* out, const char* text, std::size_t length) {
    static constexpr char HEX[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    putChar(out, '"');
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            putChar(out, '\\');
            putChar(out, static_cast<char>(c));
            ++i;
        } else if (c < 0x20) {
            const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            put(out, std::string_view(escape, sizeof escape));
            ++i;
        } else {
            const std::size_t sequence = utf8SequenceLength(bytes + i, length - i);
            if (sequence == 0) {
                put(out, "\xef\xbf\xbd"); // U+FFFD for a byte that isn't UTF-8
                ++i;
            } else {
                put(out, std::string_view(text + i, sequence));
                i += sequence;
            }
        }
    }
    putChar(out, '"');
}

const char* plainFailure(NumberStatus status) {
    switch (status) {
    case NumberStatus::outOfRange:
        return "out of range";
    case NumberStatus::noMemory:
        return "out of memory";
    default:
        return "invalid";
    }
}

const char* diagnostic(NumberStatus status) {
    switch (status) {
    case NumberStatus::outOfRange:
        return "number out of range";
    case NumberStatus::noMemory:
        return "out of memory";
    default:
        return "invalid number literal";
    }
}

bool looksLikeNegativeLiteral(const char* argument) {
    return argument[0] == '-' && ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.');
}

// Whether the option argument `argument` (it starts with '-') takes the next
// argument as its value: "--format" or "--max-denominator" (or an
// abbreviation) without "=", or a cluster of short options ending in 'f'.
bool takesNextArgument(const char* argument) {
    if (argument[1] == '-') {
        const std::string_view name = argument + 2;
        const auto abbreviates = [name](std::string_view option) {
            return option.substr(0, name.size()) == name;
        };
        return !name.empty() && name.find('=') == std::string_view::npos &&
               (abbreviates("format") || abbreviates("max-denominator"));
    }
    for (const char* flag = argument + 1; *flag != '\0'; ++flag) {
        if (*flag == 'f') {
            return flag[1] == '\0';
        }
        if (*flag != 'r' && *flag != 'q') {
            return false;
        }
    }
    return false;
}

// Splits the arguments into options (with their values) for getopt_long and
// literals, keeping each group in order.
void splitArguments(int argc, char** argv, std::vector<char*>& options,
                    std::vector<const char*>& literals) {
    options.push_back(argv[0]);
    bool onlyLiterals = false;
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (onlyLiterals || argument[0] != '-' || argument[1] == '\0' ||
            looksLikeNegativeLiteral(argument)) {
            literals.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            onlyLiterals = true;
        } else {
            options.push_back(argument);
            if (takesNextArgument(argument) && i + 1 < argc) {
                options.push_back(argv[++i]);
            }
        }
    }
    options.push_back(nullptr);
}

enum class Parsed { run, exitOk, usageError };

Parsed parseOptions(std::vector<char*>& arguments, Options& options, std::FILE* out,
                    std::FILE* err) {
    enum { NO_HEADER = 256, EXACT, MAX_DENOMINATOR, HELP_OPTION, VERSION_OPTION };
    static const option LONG_OPTIONS[] = {
        {"format", required_argument, nullptr, 'f'},
        {"no-header", no_argument, nullptr, NO_HEADER},
        {"reduce", no_argument, nullptr, 'r'},
        {"exact", no_argument, nullptr, EXACT},
        {"max-denominator", required_argument, nullptr, MAX_DENOMINATOR},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, HELP_OPTION},
        {"version", no_argument, nullptr, VERSION_OPTION},
        {nullptr, 0, nullptr, 0},
    };
    const int count = static_cast<int>(arguments.size()) - 1;
    optind = 0; // a full restart of getopt, so the driver can run more than once
    opterr = 0; // its messages would not start with the program's name
    for (;;) {
        const int chosen = getopt_long(count, arguments.data(), "+f:rq", LONG_OPTIONS, nullptr);
        if (chosen == -1) {
            break;
        }
        switch (chosen) {
        case 'f':
            if (std::strcmp(optarg, "plain") == 0) {
                options.format = OutputFormat::plain;
            } else if (std::strcmp(optarg, "tsv") == 0) {
                options.format = OutputFormat::tsv;
            } else if (std::strcmp(optarg, "json") == 0) {
                options.format = OutputFormat::json;
            } else {
                std::fprintf(err, "%s: unknown format '%s' (plain, tsv or json)\n%s", PROGRAM,
                             optarg, USAGE);
                return Parsed::usageError;
            }
            break;
        case NO_HEADER:
            options.header = false;
            break;
        case 'r':
            options.reduce = true;
            break;
        case EXACT:
            options.exact = true;
            break;
        case MAX_DENOMINATOR: {
            const char* end = optarg + std::strlen(optarg);
            const auto [stop, error] = std::from_chars(optarg, end, options.maxDenominator);
            if (error != std::errc{} || stop != end || options.maxDenominator == 0) {
                std::fprintf(err, "%s: invalid bound '%s' (1 to 18446744073709551615)\n%s", PROGRAM,
                             optarg, USAGE);
                return Parsed::usageError;
            }
            break;
        }
        case 'q':
            options.quiet = true;
            break;
        case HELP_OPTION:
            std::fprintf(out, "%s%s", USAGE, HELP);
            return Parsed::exitOk;
        case VERSION_OPTION:
            std::fprintf(out, "%s %s\n", PROGRAM, fraclit::version());
            return Parsed::exitOk;
        default: {
            // getopt's own messages are off: they wouldn't start with the name.
            const char* given = arguments[static_cast<std::size_t>(optind - 1)];
            if (optopt == 'f') {
                std::fprintf(err, "%s: option '%s' needs a value\n", PROGRAM, given);
            } else if (optopt > 0 && optopt < 256 && std::strchr("rq", optopt) == nullptr) {
                std::fprintf(err, "%s: unknown option '-%c'\n", PROGRAM, optopt);
            } else {
                std::fprintf(err, "%s: unknown option '%s'\n", PROGRAM, given);
            }
            std::fprintf(err, "%sTry 'fraclit-translate --help' for more information.\n", USAGE);
            return Parsed::usageError;
        }
        }
    }
    if (options.exact && options.maxDenominator != 0) {
        std::fprintf(err, "%s: --exact and --max-denominator exclude each other\n%s", PROGRAM,
                     USAGE);
        return Parsed::usageError;
    }
    if (optind < count) {
        std::fprintf(err, "%s: unexpected argument '%s'\n%s", PROGRAM,
                     arguments[static_cast<std::size_t>(optind)], USAGE);
        return Parsed::usageError;
    }
    return Parsed::run;
}

// Translates one literal and writes its line; gives whether it translated.
// `where` and `number` name it in a diagnostic ("line 3", "argument 2").
class Translator {
public:
    Translator(const Options& options, std::FILE* out, std::FILE* err)
        : options_(options), out_(out), err_(err) {}

    bool start() {
        if (options_.format == OutputFormat::tsv && options_.header) {
            return writeTsvHeader(out_);
        }
        return true;
    }

    // Gives false once the output can't be written.
    bool translate(const char* text, std::size_t length, const char* where, std::size_t number) {
        TranslatedLiteral literal{text, length, {0, 0}, NumberStatus::invalid};
        // A NUL inside a line would cut the text short: such a line is not a
        // literal, whatever comes before the NUL.
        if (std::memchr(text, '\0', length) == nullptr) {
            literal.fraction = translate(text, literal.status);
            // The exact and the bounded forms are in lowest terms already.
            if (literal.status == NumberStatus::ok && options_.reduce) {
                literal.fraction = reduceFraction(literal.fraction);
            }
        }
        if (literal.status != NumberStatus::ok) {
            anyFailed_ = true;
            if (!options_.quiet) {
                std::fprintf(err_, "%s: %s %zu: %s\n", PROGRAM, where, number,
                             diagnostic(literal.status));
            }
        }
        if (!writeTranslation(out_, options_.format, literal)) {
            writeErrno_ = errno;
            return false;
        }
        return true;
    }

    bool anyFailed() const { return anyFailed_; }

    Fraction translate(const char* text, NumberStatus& status) const {
        if (options_.exact) {
            return translateExact(text, status);
        }
        if (options_.maxDenominator != 0) {
            return approximateNumber(text, options_.maxDenominator, status);
        }
        return translateNumber(text, status);
    }
    int writeErrno() const { return writeErrno_; }

private:
    const Options& options_;
    std::FILE* out_;
    std::FILE* err_;
    bool anyFailed_ = false;
    int writeErrno_ = 0;
};

// Reads `in` line by line into one growing buffer: no fixed limit, and no
// allocation once the buffer holds the longest line so far.
bool translateLines(Translator& translator, std::FILE* in, bool& writeFailed, int& readError) {
    char* line = nullptr;
    std::size_t capacity = 0;
    std::size_t number = 0;
    for (;;) {
        errno = 0;
        const ssize_t read = getline(&line, &capacity, in);
        if (read < 0) {
            readError = std::ferror(in) ? (errno != 0 ? errno : EIO) : 0;
            break;
        }
        auto length = static_cast<std::size_t>(read);
        // The line ending isn't part of the literal: a newline, and the
        // carriage return before it in a CRLF file.
        if (length > 0 && line[length - 1] == '\n') {
            line[--length] = '\0';
            if (length > 0 && line[length - 1] == '\r') {
                line[--length] = '\0';
            }
        }
        if (!translator.translate(line, length, "line", ++number)) {
            writeFailed = true;
            break;
        }
    }
    std::free(line);
    return !writeFailed && readError == 0;
}

} // namespace

const char* outputStatusName(NumberStatus status) noexcept {
    switch (status) {
    case NumberStatus::ok:
        return "ok";
    case NumberStatus::outOfRange:
        return "out-of-range";
    case NumberStatus::noMemory:
        return "out-of-memory";
    case NumberStatus::invalid:
        break;
    }
    return "invalid";
}

bool writeTsvHeader(std::FILE* out) {
    put(out, "literal\tnumerator\tdenominator\tstatus\n");
    return std::ferror(out) == 0;
}

bool writeTranslation(std::FILE* out, OutputFormat format, const TranslatedLiteral& literal) {
    const bool ok = literal.status == NumberStatus::ok;
    switch (format) {
    case OutputFormat::plain:
        if (ok) {
            // The common line, formatted in place and written in one call.
            char line[48];
            char* end = std::to_chars(line, line + 20, literal.fraction.numerator).ptr;
            *end++ = '/';
            end = std::to_chars(end, end + 20, literal.fraction.denominator).ptr;
            *end++ = '\n';
            put(out, std::string_view(line, static_cast<std::size_t>(end - line)));
            return std::ferror(out) == 0;
        }
        put(out, plainFailure(literal.status));
        break;
    case OutputFormat::tsv:
        putTsvField(out, literal.text, literal.length);
        putChar(out, '\t');
        if (ok) {
            putInteger(out, literal.fraction.numerator);
            putChar(out, '\t');
            putInteger(out, literal.fraction.denominator);
        } else {
            putChar(out, '\t');
        }
        putChar(out, '\t');
        put(out, outputStatusName(literal.status));
        break;
    case OutputFormat::json:
        put(out, "{\"literal\":");
        putJsonString(out, literal.text, literal.length);
        put(out, ",\"status\":\"");
        put(out, outputStatusName(literal.status));
        put(out, "\",\"numerator\":");
        if (ok) {
            putInteger(out, literal.fraction.numerator);
            put(out, ",\"denominator\":");
            putInteger(out, literal.fraction.denominator);
        } else {
            put(out, "null,\"denominator\":null");
        }
        putChar(out, '}');
        break;
    }
    putChar(out, '\n');
    return std::ferror(out) == 0;
}

int runTranslate(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    std::vector<char*> optionArguments;
    std::vector<const char*> literals;
    splitArguments(argc, argv, optionArguments, literals);
    Options options;
    switch (parseOptions(optionArguments, options, out, err)) {
    case Parsed::exitOk:
        return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
    case Parsed::usageError:
        return 2;
    case Parsed::run:
        break;
    }

    initNumber();
    Translator translator(options, out, err);
    bool writeFailed = !translator.start();
    int headerErrno = writeFailed ? errno : 0;
    int readError = 0;
    if (!writeFailed && !literals.empty()) {
        for (std::size_t i = 0; i < literals.size() && !writeFailed; ++i) {
            writeFailed =
                !translator.translate(literals[i], std::strlen(literals[i]), "argument", i + 1);
        }
    } else if (!writeFailed) {
        translateLines(translator, in, writeFailed, readError);
    }
    int writeErrno = headerErrno != 0 ? headerErrno : translator.writeErrno();
    // Whatever is still buffered must reach its destination too.
    if (!writeFailed && (std::fflush(out) != 0 || std::ferror(out) != 0)) {
        writeFailed = true;
        writeErrno = errno;
    }
    if (writeFailed) {
        std::fprintf(err, "%s: write error: %s\n", PROGRAM,
                     std::strerror(writeErrno != 0 ? writeErrno : EIO));
        return 1;
    }
    if (readError != 0) {
        std::fprintf(err, "%s: read error: %s\n", PROGRAM, std::strerror(readError));
        return 1;
    }
    return translator.anyFailed() ? 1 : 0;
}

} // namespace fraclit
