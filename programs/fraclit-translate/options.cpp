// SPDX-License-Identifier: MIT
#include "options.hpp"

#include "option_values.hpp"
#include "reading_options.hpp"

#include <cstring>
#include <string_view>

#include <getopt.h>

namespace fraclit {
namespace {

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
    {"group-separator", required_argument, nullptr, GROUP_SEPARATOR},
    {"mixed", no_argument, nullptr, MIXED_READ},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, HELP_OPTION},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

// The leading '+' makes getopt_long stop at the first argument that isn't an option instead of
// reordering the array. The ':' after it makes a missing value come back as ':' rather than '?',
// which is how optionError tells the two apart. A letter followed by ':' takes a value.
constexpr const char* SHORT_OPTIONS = "+:f:rqd:z";

// The long option `name` (without "--" and "=value") stands for: an exact
// name, or the one option it abbreviates; nullptr when none or several.
const option* longOption(std::string_view name) {
    const option* found = nullptr;
    for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
        const std::string_view full = candidate->name;
        // A full match wins at once, even if the same text were also the start of a longer name.
        if (full == name) {
            return candidate;
        }
        // An abbreviation counts only while it is unique: "max-n" finds max-numerator, while "max"
        // also fits max-denominator and gives nullptr. This has to agree with getopt_long's own
        // rule, or the splitting would pair options with the wrong values.
        if (full.substr(0, name.size()) == name) {
            if (found != nullptr) {
                return nullptr;
            }
            found = candidate;
        }
    }
    return found;
}

// Maps a code back to its full name for a message, so an abbreviated "--form" is reported as
// "--format". The "?" only stands in for a code that isn't in the table.
const char* longName(int value) {
    for (const option* candidate = LONG_OPTIONS; candidate->name != nullptr; ++candidate) {
        if (candidate->val == value) {
            return candidate->name;
        }
    }
    return "?";
}

// Accepts "-5", "-.5" and also "-.x", which is left for the translation to judge. No short option
// is a digit or '.', so nothing that getopt_long would accept is lost. Reading the second byte is
// in bounds because the first is known to be '-', not the terminator.
bool looksLikeNegativeLiteral(const char* argument) {
    return argument[0] == '-' && ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.');
}

// Whether the option argument `argument` (it starts with '-') takes the next
// argument as its value: a long option with a required value and no "=", or
// a cluster of short options ending in one that takes a value.
bool takesNextArgument(const char* argument) {
    if (argument[1] == '-') {
        const std::string_view name = argument + 2;
        // With "=" the value is already part of the argument, so the next one stands for itself.
        if (name.empty() || name.find('=') != std::string_view::npos) {
            return false;
        }
        const option* found = longOption(name);
        // Only a required value is taken from the next argument. For "--header 3" the 3 stays a
        // literal, since an optional value must be written as "--header=3". An unknown or
        // ambiguous name takes nothing and is left for getopt_long to report.
        return found != nullptr && found->has_arg == required_argument;
    }
    for (const char* flag = argument + 1; *flag != '\0'; ++flag) {
        // The offset steps over '+' and ':', which are settings for getopt_long and not letters.
        const char* known = std::strchr(SHORT_OPTIONS + 2, *flag);
        if (known == nullptr) {
            return false;
        }
        if (known[1] == ':') {
            // The first letter that takes a value ends the cluster, as the rest of the argument is
            // its value. In "-rd" nothing follows the d, so the next argument is needed; in "-rd;"
            // the value is ";" and the next argument is left alone.
            return flag[1] == '\0';
        }
    }
    return false;
}

// Splits the arguments into options (with their values) for getopt_long and
// literals, keeping each group in order.
bool splitArguments(int argc, char** argv, Array<char*>& options, Array<const char*>& literals) {
    // getopt_long treats element 0 as the program's name and starts after it, so the slot has to
    // be filled.
    bool ok = options.push(argv[0]);
    bool onlyLiterals = false;
    for (int i = 1; i < argc && ok; ++i) {
        char* argument = argv[i];
        // A lone "-" is a literal too, since it has nothing after the dash to name an option.
        if (onlyLiterals || argument[0] != '-' || argument[1] == '\0' ||
            looksLikeNegativeLiteral(argument)) {
            ok = literals.push(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            // The "--" itself goes to neither group. Everything after it is a literal, so
            // getopt_long has no need to see it.
            onlyLiterals = true;
        } else {
            ok = options.push(argument);
            // The value moves along with its option whatever it looks like, so in
            // "--mixed-separator -- 5" the "--" is the value and 5 the literal. When the option is
            // the last argument nothing is added, and getopt_long then reports the missing value.
            if (ok && takesNextArgument(argument) && i + 1 < argc) {
                ok = options.push(argv[++i]);
            }
        }
    }
    // The closing null mirrors argv[argc], which is null in a real argument vector. parseArguments
    // leaves it out of its count.
    return ok && options.push(nullptr);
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

} // namespace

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
