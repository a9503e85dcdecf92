// SPDX-License-Identifier: MIT
// The keyword arguments of every translation, checked here alone and read
// into the library's options.
#include "options.hpp"

#include "names.hpp"
#include "text.hpp"

#include <fraclit/mixed.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace fraclit_python {

// An int from 1 to 2**64 - 1 given as the argument `name`.
uint64_t countOf(py::handle bound, const char* name) {
    // PyNumber_Index takes an int or any object with __index__, such as a numpy integer, and
    // raises TypeError for a float, even 3.0, and for a str.
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(bound.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    // The lower bound is tested on the Python int, before the conversion to C. The conversion
    // would refuse -5 with an OverflowError, and the message below would then wrongly call it too
    // large.
    if (index < py::int_(1)) {
        throw py::value_error(std::string(name) + " must be at least 1");
    }
    const unsigned long long value = PyLong_AsUnsignedLongLong(index.ptr());
    // The conversion signals failure with the value 2**64 - 1, which is also a legal bound, so
    // only the pending exception tells the two apart. 2**64 is the first int refused; Python's own
    // error is replaced by one that names the argument.
    if (PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        PyErr_SetString(PyExc_OverflowError, (std::string(name) + " must be below 2**64").c_str());
        throw py::error_already_set();
    }
    return value;
}

uint64_t maxDenominatorOf(py::handle bound) {
    return countOf(bound, "max_denominator");
}

// countOf, or 0 (no bound, no grid) for None.
uint64_t optionalCountOf(py::handle bound, const char* name) {
    // 0 is free to mean "not given", because countOf never returns less than 1.
    return bound.is_none() ? 0 : countOf(bound, name);
}

fraclit::Syntax syntaxOf(py::handle given) {
    return valueOf<fraclit::Syntax>(given, syntaxNames(), "syntax", fraclit::Syntax::strict);
}

char separatorOf(py::handle given) {
    return valueOf<char>(given, SEPARATOR_NAMES, "decimal_separator", '.');
}

fraclit::Rounding roundingOf(py::handle given) {
    return valueOf<fraclit::Rounding>(given, roundingNames(), "rounding",
                                      fraclit::Rounding::halfEven);
}

fraclit::Fit fitOf(py::handle given) {
    return valueOf<fraclit::Fit>(given, fitNames(), "fit", fraclit::Fit::none);
}

// Sets only what the scalar calls have in common. The numerator bound, fit, grid and reading
// options keep the defaults of TranslateOptions until the caller fills them in.
fraclit::TranslateOptions scalarOptions(fraclit::Method method, uint64_t maxDenominator,
                                        py::handle syntax, py::handle separator) {
    fraclit::TranslateOptions options;
    options.method = method;
    options.maxDenominator = maxDenominator;
    options.syntax = syntaxOf(syntax);
    options.decimalSeparator = separatorOf(separator);
    // A Fraction is in lowest terms; only the continued fraction's pair may
    // not be.
    options.reduce = method == fraclit::Method::continuedFraction;
    options.unusedIsInvalid = true; // the calls' keywords belong to their methods
    return options;
}

namespace {

// The library's names are searched first, then the older words. The entry returned lies in a table
// that lives as long as the process, so the pointer stays valid; null means that no word matched.
const Name<fraclit::Method>* methodNamed(py::handle given) {
    for (const auto names : {methodNames(), std::span<const Name<fraclit::Method>>(MODE_NAMES)}) {
        for (const Name<fraclit::Method>& entry : names) {
            if (isWord(given, entry.word)) {
                return &entry;
            }
        }
    }
    return nullptr;
}

// method=, or mode=, its older name, with the older words too.
fraclit::Method methodOf(py::handle method, py::handle mode) {
    py::handle chosen = method;
    if (!mode.is_none()) {
        // method="continued-fraction" beside a mode is let through, and the mode then decides:
        // with mode="exact" the result is the exact method. Any other method beside a mode is
        // refused, even one that means the same.
        if (!method.is_none() && !isWord(method, "continued-fraction")) {
            throw py::value_error("give method or mode (its older name), not both");
        }
        chosen = mode;
    }
    if (chosen.is_none()) {
        return fraclit::Method::continuedFraction;
    }
    // Both tables are searched whichever keyword was used, so method="default" is taken as well as
    // mode="default".
    if (const Name<fraclit::Method>* entry = methodNamed(chosen)) {
        return entry->value;
    }
    throw py::value_error("method must be one of " + wordsOf<fraclit::Method>(methodNames(), ", ") +
                          " (or mode='default'), not " + py::repr(chosen).cast<std::string>());
}

bool isTrue(py::handle given) {
    // The truth test can itself fail, as it does for a numpy array of several elements. It then
    // returns -1 with an exception set, which must not be read as true.
    const int truth = PyObject_IsTrue(given.ptr());
    if (truth < 0) {
        throw py::error_already_set();
    }
    return truth != 0;
}

// The keywords of one method given to another: ValueError.
void checkMethodKeywords(fraclit::Method method, const BatchArguments& given) {
    const bool bounded = method == fraclit::Method::bounded;
    const bool grid = method == fraclit::Method::grid;
    if (!bounded && (!given.maxNumerator.is_none() || !given.fit.is_none())) {
        throw py::value_error("max_numerator and fit are for method='bounded' only");
    }
    // keep_denominator is tested for truth and the others for None, so an explicit
    // keep_denominator=False is accepted with every method, while any denominator or rounding is
    // refused outside the grid.
    if (!grid && (!given.denominator.is_none() || !given.rounding.is_none() ||
                  isTrue(given.keepDenominator))) {
        throw py::value_error(
            "denominator, rounding and keep_denominator are for method='grid' only");
    }
    if (grid && given.denominator.is_none()) {
        throw py::value_error("method='grid' needs denominator");
    }
    if (!bounded && !given.maxDenominator.is_none()) {
        throw py::value_error("max_denominator is for method='bounded' only");
    }
    // One of the three bounds is enough, and they may be combined. Without this check the three
    // would reach the library as 0, 0 and no fit, a bounded search with no bound.
    if (bounded && given.maxDenominator.is_none() && given.maxNumerator.is_none() &&
        given.fit.is_none()) {
        throw py::value_error("method='bounded' needs max_denominator, max_numerator or fit");
    }
}

} // namespace

// Only sorts the keywords into their fields; the values are checked later, by batchOptions and
// MissingRule. A keyword that wasn't given leaves its field at the default of BatchArguments.
BatchArguments batchArgumentsOf(const py::kwargs& keywords) {
    using Field = py::object BatchArguments::*;
    // Each keyword is paired with a pointer to its member, so a new keyword needs a line here as
    // well as its field; until then it is refused as unexpected.
    static constexpr std::pair<const char*, Field> FIELDS[] = {
        {"method", &BatchArguments::method},
        {"mode", &BatchArguments::mode},
        {"max_denominator", &BatchArguments::maxDenominator},
        {"syntax", &BatchArguments::syntax},
        {"decimal_separator", &BatchArguments::separator},
        {"max_numerator", &BatchArguments::maxNumerator},
        {"fit", &BatchArguments::fit},
        {"denominator", &BatchArguments::denominator},
        {"rounding", &BatchArguments::rounding},
        {"keep_denominator", &BatchArguments::keepDenominator},
        {"missing", &BatchArguments::missing},
        {"na_values", &BatchArguments::naValues},
        {"thousands", &BatchArguments::thousands},
        {"mixed", &BatchArguments::mixed}};
    BatchArguments given;
    for (const auto& [key, value] : keywords) {
        const auto known = [&](const auto& field) { return isWord(key, field.first); };
        const auto* field = std::find_if(std::begin(FIELDS), std::end(FIELDS), known);
        if (field == std::end(FIELDS)) {
            throw py::type_error("unexpected keyword argument " +
                                 py::repr(key).cast<std::string>());
        }
        // The borrow takes a reference of its own, so `given` keeps each value alive even after
        // the kwargs dict is gone. Views into a str among them rely on that.
        given.*(field->second) = py::reinterpret_borrow<py::object>(value);
    }
    return given;
}

fraclit::TranslateOptions batchOptions(const BatchArguments& given) {
    fraclit::TranslateOptions options;
    options.method = methodOf(given.method, given.mode);
    // The method is settled first and its keywords are checked before any value is read, so
    // method="exact" with max_denominator=0 is told that the keyword belongs to 'bounded', not
    // that 0 is too small.
    checkMethodKeywords(options.method, given);
    options.maxDenominator = optionalCountOf(given.maxDenominator, "max_denominator");
    options.syntax = syntaxOf(given.syntax);
    options.decimalSeparator = separatorOf(given.separator);
    // Every pair in lowest terms, as the scalar calls' Fractions are; only the
    // continued fraction's may not be already.
    options.reduce = options.method == fraclit::Method::continuedFraction;
    options.maxNumerator = optionalCountOf(given.maxNumerator, "max_numerator");
    options.fit = fitOf(given.fit);
    options.denominator = optionalCountOf(given.denominator, "denominator");
    options.rounding = roundingOf(given.rounding);
    options.keepDenominator = isTrue(given.keepDenominator);
    // This has to follow the lines above, because it checks the options as a whole and compares
    // the separators with the syntax and decimal separator already set.
    readingOptionsOf(options, given.thousands, given.mixed);
    // Refused above already, and by the library too, should one get past.
    options.unusedIsInvalid = true;
    return options;
}

MissingRule::MissingRule(py::handle missing, py::handle naValues, fraclit::Syntax syntax) {
    values_.blankIsInvalid = valueOf<bool>(missing, MISSING_NAMES, "missing", false);
    if (naValues.is_none()) {
        return;
    }
    // A str is iterable too: na_values="NA" would otherwise be taken as the two tokens "N" and
    // "A", and a bytes object as a row of ints.
    if (PyUnicode_Check(naValues.ptr()) || PyBytes_Check(naValues.ptr())) {
        throw py::type_error("na_values must be a list of texts, not one " +
                             std::string(Py_TYPE(naValues.ptr())->tp_name) + ": na_values=[" +
                             py::repr(naValues).cast<std::string>() + "]");
    }
    std::vector<py::object> given;
    for (py::handle token : py::iter(naValues)) {
        std::string scratch;
        std::string_view view;
        // The view may refer to `scratch`, which ends with this round of the loop, so the token's
        // bytes are copied into tokens_ at once.
        if (!viewText(token.ptr(), view, scratch)) {
            throwWrongType("each of na_values", token.ptr());
        }
        tokens_.emplace_back(view);
        // The original objects are kept only so that the error below can show a token as the
        // caller wrote it.
        given.push_back(py::reinterpret_borrow<py::object>(token));
    }
    // The views are taken once all tokens are in place. Taken inside the loop, they could dangle,
    // since a growing vector moves its strings and a short string's bytes move with it.
    views_.assign(tokens_.begin(), tokens_.end());
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // A token matches a text of its own bytes only where it is the text
        // without its blanks, and not blank itself.
        const fraclit::MissingValues alone{true, &views_[i], 1};
        // The token is tried as a text against itself alone: " NA" fails, because the text is
        // compared without its blanks, as "NA". The `true` in `alone` turns off the rule that a
        // blank text is missing, so a blank token can't pass merely by being blank.
        if (!fraclit::isMissingText(views_[i], syntax, alone)) {
            throw py::value_error("na_values: " + py::repr(given[i]).cast<std::string>() +
                                  " can never match: a token is compared with the text without "
                                  "its surrounding blanks, so it must hold something else and "
                                  "have no blank at either end");
        }
    }
    // values_ points into views_, so views_ must not change from here on.
    values_.tokens = views_.data();
    values_.tokenCount = views_.size();
}

namespace {

// thousands='s texts and the group separator each stands for.
struct Thousands {
    std::string_view text;
    char separator;
};
// Texts are compared whole, as some take several bytes in UTF-8. The last two entries share one
// separator value, since either no-break space given reads both.
constexpr Thousands THOUSANDS[] = {{",", ','},
                                   {".", '.'},
                                   {"'", '\''},
                                   {"_", '_'},
                                   {" ", ' '},
                                   {"\xC2\xA0", '\xA0'},
                                   {"\xE2\x80\xAF", '\xA0'}};

// The UTF-8 of a str, kept by the str itself for as long as it lives.
std::string_view utf8Of(py::handle text) {
    Py_ssize_t size = 0;
    // The call fails, with a Python exception set, for a str that has no UTF-8 form, such as one
    // holding a lone surrogate.
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) {
        throw py::error_already_set();
    }
    return {bytes, static_cast<std::size_t>(size)};
}

// '\0' means no grouping, which no entry of the table uses as its separator.
char thousandsOf(py::handle given) {
    if (given.is_none()) {
        return '\0';
    }
    const std::string_view text = PyUnicode_Check(given.ptr()) ? utf8Of(given) : "";
    for (const Thousands& entry : THOUSANDS) {
        if (entry.text == text) {
            return entry.separator;
        }
    }
    throw py::value_error("thousands must be one of ',', '.', \"'\", '_', ' ', '\\u00a0' or "
                          "'\\u202f' (or None), not " +
                          py::repr(given).cast<std::string>());
}

// mixed='s separator; an empty view when mixed numbers aren't read.
std::string_view mixedOf(py::handle given) {
    // None and the bools are settled before the str check: True stands for a single space, False
    // and None for no mixed numbers. The number 1 is not a bool here and ends in the TypeError
    // below.
    if (given.is_none() || PyBool_Check(given.ptr())) {
        return given.ptr() == Py_True ? std::string_view(" ") : std::string_view();
    }
    if (!PyUnicode_Check(given.ptr())) {
        throw py::type_error(std::string("mixed must be True, False, None or the separator as a "
                                         "str, not ") +
                             Py_TYPE(given.ptr())->tp_name);
    }
    const std::string_view separator = utf8Of(given);
    if (!fraclit::mixedSeparatorReadable(separator)) {
        throw py::value_error("mixed: the separator " + py::repr(given).cast<std::string>() +
                              " would make a mixed number read as another number: it must not "
                              "be empty or hold a digit or '/'");
    }
    // The view points into the str's own UTF-8, so the caller has to keep that object alive for as
    // long as the options are used.
    return separator;
}

// The no-break space is named in words because its single byte is not valid UTF-8 by itself, and
// the text goes into a Python exception's message.
std::string quoted(char separator) {
    return separator == '\xA0' ? std::string("a no-break space")
                               : "'" + std::string(1, separator) + "'";
}

// Why the library refuses the options, in the keywords' terms.
[[noreturn]] void throwReadingRefused(const fraclit::TranslateOptions& options) {
    const char group = options.groupSeparator;
    // The library gives one reason for every refusal, so the cause is worked out again here, from
    // the particular clashes to the general. With thousands="," and decimal_separator="," the
    // first case answers.
    if (group != '\0' && group == options.decimalSeparator) {
        throw py::value_error("thousands and decimal_separator must differ, not both " +
                              quoted(group));
    }
    if (group == '_' && options.syntax == fraclit::Syntax::python) {
        throw py::value_error("thousands='_' can't go with syntax='python', whose digit "
                              "separator '_' already is");
    }
    if (group == ' ' && options.mixed) {
        throw py::value_error("thousands=' ' can't go with mixed: in '1 234' a space could be a "
                              "group or a mixed number's separator");
    }
    // The caller gets here only with a group separator or mixed numbers on. With mixed off the
    // group separator is therefore the one left to name; with it on, the mixed separator is.
    if (!options.mixed) {
        throw py::value_error("thousands=" + quoted(group) + " can't be read with these options");
    }
    throw py::value_error(
        "mixed: the separator " +
        py::repr(py::str(std::string(options.mixedSeparator))).cast<std::string>() +
        " can't be read back: it must not start with the decimal or the "
        "group separator, 'e', 'E' or '_'");
}

} // namespace

void readingOptionsOf(fraclit::TranslateOptions& options, py::handle thousands, py::handle mixed) {
    options.groupSeparator = thousandsOf(thousands);
    const std::string_view separator = mixedOf(mixed);
    // An empty view is mixedOf's sign for "off". This is unambiguous because an empty separator
    // given as a str has already been refused there.
    options.mixed = !separator.empty();
    if (options.mixed) {
        options.mixedSeparator = separator;
    }
    // The library's own check of the options as a whole, which the SQL
    // options and the command make too.
    const char* reason = fraclit::refusalReason("0", options);
    // The reason is recognised by its wording, so this string has to stay the same as the
    // library's message, or refused options would pass here. Without thousands or mixed the result
    // is ignored, as the messages above speak only of those two.
    if ((options.groupSeparator != '\0' || options.mixed) && reason != nullptr &&
        std::string_view(reason) == "the options are not valid") {
        throwReadingRefused(options);
    }
}

// The words come in the table's order and are decoded from UTF-8 with their lengths given. Both
// no-break spaces are listed, although they select the same separator.
py::tuple thousandsWords() {
    py::tuple words(std::size(THOUSANDS));
    for (std::size_t i = 0; i < std::size(THOUSANDS); ++i) {
        words[i] = py::str(THOUSANDS[i].text.data(), THOUSANDS[i].text.size());
    }
    return words;
}

} // namespace fraclit_python
