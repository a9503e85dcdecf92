// SPDX-License-Identifier: MIT
#include "reading_options.hpp"

#include "option_values.hpp"

#include <cstring>
#include <string_view>

namespace fraclit {
namespace {

// --group-separator's values: the byte itself, or its name as SQL's
// group:NAME has it; the no-break spaces in UTF-8 and the name nbsp stand
// for '\xA0', which reads U+00A0, U+202F and the byte 0xA0.
struct GroupName {
    std::string_view given;
    char separator;
};
// A separator added here needs its own case in groupFlag() too, whose default would otherwise name
// it nbsp.
constexpr GroupName GROUP_NAMES[] = {
    {",", ','},
    {"comma", ','},
    {".", '.'},
    {"dot", '.'},
    {"'", '\''},
    {"apostrophe", '\''},
    {"_", '_'},
    {"underscore", '_'},
    {" ", ' '},
    {"space", ' '},
    {"nbsp", '\xA0'},
    {"\xC2\xA0", '\xA0'},
    {"\xE2\x80\xAF", '\xA0'},
};

// The group separator as a flag, for a message: "--group-separator=','".
const char* groupFlag(char separator) {
    // The default stands for '\xA0', the one value in GROUP_NAMES without a case; refusedReading()
    // rules out '\0' before it calls this.
    switch (separator) {
    case ',':
        return "--group-separator=','";
    case '.':
        return "--group-separator='.'";
    case '\'':
        return "--group-separator=\"'\"";
    case '_':
        return "--group-separator=_";
    case ' ':
        return "--group-separator=' '";
    default:
        return "--group-separator=nbsp";
    }
}

bool isFieldBlank(char c) {
    return c == ' ' || c == '\t';
}

// The library's own check of the options as a whole.
bool libraryTakes(const TranslateOptions& translation) {
    // The literal "0" is only a probe: what counts is whether the reason is the one about the
    // options. It is told by its exact text, so the string here must stay the same as the
    // library's message; with another reason, or none, the options count as taken.
    const char* reason = refusalReason("0", translation);
    return reason == nullptr || std::strcmp(reason, "the options are not valid") != 0;
}

// What makes the mixed separator unreadable under these options (which the
// library refuses), in words; nullptr when it is something else.
const char* mixedSeparatorFault(const TranslateOptions& translation) {
    // Only the first byte is looked at, and the separator must not be empty, since front() of an
    // empty view is undefined.
    const char first = translation.mixedSeparator.front();
    if (first == translation.decimalSeparator) {
        return "--mixed: the mixed separator starts with the decimal separator, so 5 3/16 "
               "would read as a decimal (give --mixed-separator=S)";
    }
    // '\0' means that no group separator was given. '\xA0' stands for several spellings, so the
    // lead bytes of U+00A0 (C2 A0) and U+202F (E2 80 AF) count as well; a mixed separator such as
    // U+2013 (E2 80 93) therefore gets this message too.
    if (translation.groupSeparator != '\0' &&
        (first == translation.groupSeparator ||
         (translation.groupSeparator == '\xA0' &&
          (first == '\xA0' || first == '\xC2' || first == '\xE2')))) {
        return "--mixed: the mixed separator starts with the group separator, so 5 3/16 "
               "would read as grouped digits (give another --mixed-separator or "
               "--group-separator)";
    }
    if (first == 'e' || first == 'E' || first == '_') {
        return "--mixed: a mixed separator that starts with 'e', 'E' or '_' would read as "
               "part of the whole part's digits (give another --mixed-separator)";
    }
    return nullptr;
}

} // namespace

// Only stores what one option says, a later one replacing an earlier one. Whether the options
// agree is left to checkReading(), as that can depend on options still to come. `value` is read
// for GROUP_SEPARATOR alone and must not be null there.
Parsed applyReadingOption(int chosen, const char* value, Options& options, std::FILE* err) {
    if (chosen == MIXED_READ) {
        options.translation.mixed = true;
        return Parsed::run;
    }
    if (chosen != GROUP_SEPARATOR) {
        return Parsed::run;
    }
    for (const GroupName& name : GROUP_NAMES) {
        if (name.given == value) {
            options.translation.groupSeparator = name.separator;
            return Parsed::run;
        }
    }
    return usageError(err,
                      "unknown group separator '%s' for --group-separator (',', '.', \"'\", "
                      "'_', ' ', nbsp or a no-break space U+00A0 or U+202F; or comma, dot, "
                      "apostrophe, underscore, space)",
                      value);
}

namespace {

// Why the library refuses the options, as a usage error naming the flags.
Parsed refusedReading(const TranslateOptions& translation, std::FILE* err) {
    // The first cause that applies is the one reported, so the order of these tests decides the
    // message when several do.
    const char group = translation.groupSeparator;
    if (group != '\0' && group == translation.decimalSeparator) {
        return usageError(err,
                          "%s is the decimal separator: give the other with "
                          "--decimal-separator, or another group separator",
                          groupFlag(group));
    }
    if (group == '_' && translation.syntax == Syntax::python) {
        return usageError(err,
                          "--group-separator=_ and --syntax=python exclude each other: under "
                          "the python syntax '_' is already the digit separator",
                          nullptr);
    }
    if (group == ' ' && translation.mixed) {
        return usageError(err,
                          "--group-separator=' ' and --mixed exclude each other: 1 234 could "
                          "be a group or a mixed number's whole part",
                          nullptr);
    }
    // The fault is passed where the other calls pass a format, so its text must hold no percent
    // sign.
    if (const char* fault = translation.mixed ? mixedSeparatorFault(translation) : nullptr) {
        return usageError(err, fault, nullptr);
    }
    return usageError(err,
                      "--group-separator, --mixed and --mixed-separator as given can't be "
                      "read together",
                      nullptr);
}

} // namespace

// To be called once all options are applied and before anything is translated, because it also
// completes the translation options.
Parsed checkReading(Options& options, std::FILE* err) {
    TranslateOptions& translation = options.translation;
    const char group = translation.groupSeparator;
    // One separator serves both reading and writing; it must be copied before libraryTakes(),
    // which judges it with the rest.
    if (translation.mixed) {
        translation.mixedSeparator = options.output.mixedSeparator;
    }
    if (!libraryTakes(translation)) {
        return refusedReading(translation, err);
    }
    // The library sees one literal at a time and can't know of this clash: split at blanks, "1
    // 234" arrives as the fields "1" and "234".
    if (options.fieldMode() && options.blankSeparated && isFieldBlank(group)) {
        return usageError(err,
                          "--group-separator=' ' splits a number into two fields without -d "
                          "(give -d)",
                          nullptr);
    }
    // A blank anywhere in the separator splits the number, not just a leading one. Format's
    // default " " is such a separator: "5 3/16" would become "5" and "3/16".
    if (options.fieldMode() && options.blankSeparated && translation.mixed &&
        options.output.mixedSeparator.find_first_of(" \t") != std::string_view::npos) {
        return usageError(err,
                          "--mixed with a blank in the mixed separator splits a mixed number "
                          "into two fields without -d (give -d or --mixed-separator=-)",
                          nullptr);
    }
    return Parsed::run;
}

} // namespace fraclit
