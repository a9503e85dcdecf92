// SPDX-License-Identifier: MIT
// fraclit._core: the library's translations for Python, and their docstrings.
// The package's __init__.py re-exports these, and gives translate_array's
// texts to translate_sequence or translate_numpy (the module checks the
// options).
#include "arrays.hpp"
#include "arrow.hpp"
#include "fractions.hpp"
#include "names.hpp"
#include "options.hpp"
#include "scalars.hpp"
#include "sequences.hpp"
#include "threads.hpp"

#include <fraclit/fraclit.h>
#include <fraclit/isa.h>
#include <fraclit/version.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace py = pybind11;
using namespace fraclit_python;

namespace {

// The C record of translate_array's checked options, each pair in lowest
// terms as the scalar calls' Fractions are (only the continued fraction's
// may not be already), with the missing rule's tokens in `tokens`.
fraclit_options cOptionsOf(const fraclit::TranslateOptions& cpp, const MissingRule& rule,
                           const std::vector<fraclit_text>& tokens) {
    fraclit_options options;
    // The init call comes first, so a field that isn't assigned below keeps the value the library
    // gives it, while the assignments overwrite the rest. Moved further down, it could undo them.
    fraclit_options_init(&options);
    options.method = static_cast<int32_t>(cpp.method);
    options.max_denominator = cpp.maxDenominator;
    options.syntax = static_cast<int32_t>(cpp.syntax);
    options.decimal_separator = cpp.decimalSeparator;
    // The flag depends on the method alone: 1 for the continued fraction and 0 for the other
    // methods, whose pairs need no second reduction.
    options.reduce = cpp.method == fraclit::Method::continuedFraction ? 1 : 0;
    options.max_numerator = cpp.maxNumerator;
    options.fit = static_cast<int32_t>(cpp.fit);
    options.denominator = cpp.denominator;
    options.rounding = static_cast<int32_t>(cpp.rounding);
    options.keep_denominator = cpp.keepDenominator ? 1 : 0;
    options.missing = rule.values().blankIsInvalid ? FRACLIT_BLANK_INVALID : FRACLIT_BLANK_MISSING;
    options.missing_token_count = tokens.size();
    // The record borrows the caller's array and doesn't copy it, so `tokens` has to stay alive and
    // must not grow while the record is in use. Without tokens the pointer is null and the count
    // is 0.
    options.missing_tokens = tokens.empty() ? nullptr : tokens.data();
    // The cast goes through unsigned char because plain char may be signed: the no-break space
    // '\xA0' would otherwise widen to -96 where 160 is meant. No separator is '\0' and stays 0.
    options.group_separator = static_cast<unsigned char>(cpp.groupSeparator);
    options.mixed = cpp.mixed ? 1 : 0;
    // Pointer and length travel together, since the separator's bytes needn't end in a NUL. The
    // pointer comes from `cpp`, so `cpp` and the text behind it must outlive the record.
    options.mixed_separator = cpp.mixedSeparator.data();
    options.mixed_separator_length = cpp.mixedSeparator.size();
    options.unused_invalid = 1; // as the keyword checks refuse them
    return options;
}

} // namespace

// The body runs when Python imports the module, and its order matters where a later line reads
// what an earlier one set up. An exception that leaves it makes the import fail, so a failure in
// setUpFractions means there is no module at all.
PYBIND11_MODULE(_core, module) {
    // Each docstring starts with its own signature, in Python's terms.
    py::options options;
    // The setting holds for as long as `options` lives, which is to the end of this body, so it
    // has to come before the first def. Without it pybind11 would put a generated signature above
    // the one written in each docstring.
    options.disable_function_signatures();
    module.doc() = "The compiled part of fraclit; use the fraclit package instead.";
    // Until this has run, makeFraction has no Fraction type to build from, and fastFractions, read
    // further down, would answer false whatever this Python supports.
    setUpFractions();
    // The identifier is asked of main_thread() and not of the current thread, because the import
    // itself may run on another thread. A main thread without an integer identifier would make the
    // cast throw and the import fail.
    fraclit_python::mainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    // No initNumber here: its failure would end the process. The first
    // translation compiles the pattern, and a failure to is a MemoryError.
    // FRACLIT_ISA forces a lower clone, as the tests ask; the library itself
    // reads no environment.
    fraclit_use_isa(std::getenv("FRACLIT_ISA"));
    fraclit::python::defineArrow(module);

    // The keyword defaults are None, although the docstring shows the words they stand for: the
    // keyword checks read None as the default, syntaxOf as "strict" and separatorOf as ".".
    // Passing None on is therefore the same as leaving the keyword out.
    module.def(
        "translate", &translate, py::arg("text"), py::kw_only(), py::arg("syntax") = py::none(),
        py::arg("decimal_separator") = py::none(), py::arg("thousands") = py::none(),
        py::arg("mixed") = py::none(),
        R"(translate(text, *, syntax="strict", decimal_separator=".", thousands=None, mixed=None) -> Fraction

The literal's mantissa read as the nearest double and approximated by
continued fractions to a relative tolerance of 1e-10, then scaled exactly by
10**exponent: translate("2.5e-2") is Fraction(1, 40), translate("0.333333333")
is Fraction(333333355, 1000000066). The Fraction is in lowest terms, as every
Fraction is.

text: str or bytes, surrounding whitespace allowed.
syntax: "strict", the literal grammar of this package's documentation, or
"python", every text fractions.Fraction(str) takes ("+1_000.5", "1E3",
"3/4", a ratio giving n over d).
decimal_separator: "." or ",": translate("2,5", decimal_separator=",") is
Fraction(5, 2); the other is then no separator.
thousands: None (the default) or the group separator between the integer
part's digits, as pandas.read_csv's thousands=: ",", ".", "'", "_", " ",
"\u00a0" or "\u202f" (each no-break space reads both, and the byte 0xA0 of a
Latin-1 bytes text). Groups are three digits after a first of one to three:
translate("1,234.5", thousands=",") is Fraction(2469, 2); a misplaced or
doubled separator, or one after the decimal separator, is a ValueError
with a reason that says which. A text without one reads as it would
without the option. Not the decimal separator, nor "_" with
syntax="python" (ValueError).
mixed: None or False (the default); True to read mixed numbers as
mixed() writes them, "5 3/16" and "-1 1/2" (the sign is the whole's), and
ratios "3/4" beside the literals; or the separator between the whole part
and the fraction as a str (mixed="-" reads "2-3/8"). Not with
thousands=" " (ValueError), nor with a separator that starts with the
decimal or group separator, "e", "E" or "_".
Raises ValueError for a text that isn't a literal ("'1.2E3': not a number
literal: ..." with the reason), OverflowError for a value whose double is
outside -2**63 ... 2**63 - 1 or too small for a 64-bit denominator
("'1.2e20': out of range: the value doesn't fit a 64-bit fraction"),
MemoryError, TypeError for a text that is neither str nor bytes, ValueError
for another syntax or separator. An empty or blank text is no literal here:
ValueError, as float("") raises (translate_array, which has a status for
it, gives it MISSING).)");
    // The two overflow examples fail on different sides: 1e19 is above the largest int64
    // numerator, about 9.22e18, while 1e-20 needs the denominator 10**20, above the largest
    // uint64, about 1.84e19.
    module.def(
        "exact", &exact, py::arg("text"), py::kw_only(), py::arg("syntax") = py::none(),
        py::arg("decimal_separator") = py::none(), py::arg("thousands") = py::none(),
        py::arg("mixed") = py::none(),
        R"(exact(text, *, syntax="strict", decimal_separator=".", thousands=None, mixed=None) -> Fraction

The literal's exact decimal value, every digit counted: what Fraction(text)
gives for the same literal, when it fits an int64 numerator over a uint64
denominator. exact("0.333333333") is Fraction(333333333, 1000000000).

syntax, decimal_separator, thousands and mixed as translate's:
exact("1.234,56", decimal_separator=",", thousands=".") is
Fraction(30864, 25).
Raises as translate does; OverflowError when the value in lowest terms
doesn't fit ("'1e19': out of range: its lowest terms don't fit a 64-bit
fraction", also "1e-20").)");
    // max_denominator may be given by position but defaults to None, as max_numerator or fit can
    // take its place. The binding thus lets a call without any bound through to approximate. The
    // two signatures in the docstring describe this one definition and are not overloads.
    module.def(
        "approximate", &approximate, py::arg("text"), py::arg("max_denominator") = py::none(),
        py::kw_only(), py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("syntax") = py::none(), py::arg("decimal_separator") = py::none(),
        py::arg("thousands") = py::none(), py::arg("mixed") = py::none(),
        R"(approximate(text, max_denominator, *, syntax="strict", decimal_separator=".", thousands=None, mixed=None) -> Fraction
approximate(text, max_denominator=None, *, max_numerator=None, fit=None, ...) -> Fraction

The fraction closest to the literal's exact value among those with a
denominator from 1 to max_denominator: exactly
Fraction(text).limit_denominator(max_denominator), ties included.
approximate("3.14159265358979", 1000) is Fraction(355, 113).

max_denominator: an int from 1 to 2**64 - 1 (ValueError below 1,
OverflowError above).
syntax, decimal_separator, thousands and mixed as translate's.
Raises as translate does; OverflowError when the closest numerator doesn't
fit an int64 ("the closest fraction's numerator doesn't fit 64 bits").

With max_numerator (an int from 1 to 2**64 - 1) or fit ("int32", "uint32"
or "int16"), both parts are bounded and max_denominator may be None: the
closest fraction with |numerator| <= max_numerator, a denominator up to
max_denominator, and both parts within fit's type (EXIF's RATIONAL is
"uint32", ffmpeg's rationals "int32"). approximate("3.14159265358979",
max_numerator=1000) is Fraction(355, 113). Where the value stands midway
between the two closest, the convergent of its continued fraction wins, as
limit_denominator breaks ties. OverflowError when the value's magnitude
passes the numerator bound (it is never clamped), and under fit="uint32"
when it is negative.)");
    // denominator has no default, so pybind11 itself refuses a call without it with a TypeError;
    // the batch calls check the same need in checkMethodKeywords and raise ValueError. In the
    // docstring's example 5.19 * 16 is 83.04, which rounds to 83 sixteenths.
    module.def(
        "grid", &grid, py::arg("text"), py::arg("denominator"), py::kw_only(),
        py::arg("rounding") = py::none(), py::arg("syntax") = py::none(),
        py::arg("decimal_separator") = py::none(), py::arg("thousands") = py::none(),
        py::arg("mixed") = py::none(),
        R"(grid(text, denominator, *, rounding="half-even", syntax="strict", decimal_separator=".", thousands=None, mixed=None) -> Fraction

The multiple of 1/denominator nearest the literal's exact value (not its
double): grid("5.19", 16) is Fraction(83, 16), the nearest sixteenth.

denominator: an int from 1 to 2**64 - 1.
rounding: how a value between two multiples is settled: "half-even" (the
default: the nearer, a tie to the even one, as round() of a Fraction),
"half-up" (a tie away from zero), "down", "up" or "toward-zero".
syntax, decimal_separator, thousands and mixed as translate's.
Raises as translate does; OverflowError when the numerator doesn't fit an
int64.)");
    // Unlike the keywords of the calls above, separator has its real default here, a single space.
    // The whole part is split off the numerator: 83 is 5 * 16 + 3, hence "5 3/16".
    module.def("mixed", &mixed, py::arg("fraction"), py::arg("separator") = " ",
               R"(mixed(fraction, separator=" ") -> str

The fraction as a mixed number: mixed(Fraction(83, 16)) is "5 3/16",
mixed(Fraction(-3, 2)) is "-1 1/2", a whole number stands alone ("3") and so
does a fraction below one ("3/4"). separator goes between the whole part and
the rest: mixed(Fraction(83, 16), "-") is "5-3/16"; an empty separator, or
one holding a digit or "/", is a ValueError (it would read as another number).

fraction: anything with int numerator and denominator attributes (TypeError
otherwise), an int64 numerator over a uint64 denominator of at least 1
(ValueError otherwise).)");
    // translate_array's two paths and their check alone, every option by
    // keyword; the package gives them its arguments unchanged.
    module.def(
        "translate_sequence",
        [](py::handle texts, unsigned threads, py::handle isMissing, const py::kwargs& keywords) {
            // Keywords other than the three named arguments land in `keywords`. batchArgumentsOf
            // runs before translateSequence is entered, so an unknown keyword is a TypeError
            // before any text is looked at; it checks the names only, not the values.
            return translateSequence(texts, threads, isMissing, batchArgumentsOf(keywords));
        },
        py::arg("texts"), py::arg("threads"), py::arg("is_missing"));
    module.def(
        "translate_numpy",
        [](const py::array& texts, unsigned threads, py::handle isMissing, const py::object& mask,
           const py::kwargs& keywords) {
            // mask arrives as a plain object, so None passes the binding as well as an array. The
            // options are gathered just as for translate_sequence, which keeps the keywords of
            // both paths the same.
            return translateNumpy(texts, threads, isMissing, mask, batchArgumentsOf(keywords));
        },
        py::arg("texts"), py::arg("threads"), py::arg("is_missing"), py::arg("mask"));
    module.def(
        "translate_arrow_column",
        [](const py::object& source, bool arrow, const py::kwargs& keywords) {
            // These locals depend on one another and have to live until the call below returns:
            // `cpp` may refer to the text of the mixed= str that `given` holds, `tokens` points
            // into `rule`, and the C record points into `cpp` and `tokens`.
            const BatchArguments given = batchArgumentsOf(keywords);
            const fraclit::TranslateOptions cpp = batchOptions(given);
            // The rule is built after the options because it needs their syntax: whether a
            // na_values token can ever match is tested under that syntax.
            const MissingRule rule(given.missing, given.naValues, cpp.syntax);
            std::vector<fraclit_text> tokens;
            for (std::size_t i = 0; i < rule.values().tokenCount; ++i) {
                // Each entry is a pointer and a length into the rule's own text, without a copy:
                // na_values=["NA", "-"] gives two entries, of lengths 2 and 1.
                tokens.push_back({rule.values().tokens[i].data(), rule.values().tokens[i].size()});
            }
            return fraclit::python::translateArrowWith(source, cOptionsOf(cpp, rule, tokens),
                                                       arrow);
        },
        py::arg("source"), py::arg("arrow"));
    // Building the options and the rule is the whole check: both raise on a bad value, and the
    // results are dropped. The steps come in the same order as in translate_arrow_column, so the
    // same keywords fail with the same error, and good ones return None.
    module.def("check_options", [](const py::kwargs& keywords) {
        const BatchArguments given = batchArgumentsOf(keywords);
        const MissingRule rule(given.missing, given.naValues, batchOptions(given).syntax);
    });
    // This asks the library in use when it is called, whereas header_version below is fixed when
    // the module is compiled. The two can differ if the library is linked dynamically.
    module.def("library_version", &fraclit::version);
    // The scalar calls' way of making their Fraction, alone: for the benchmark,
    // and for fraclit.pandas' column of Fractions.
    module.def("_fraction_of", [](int64_t numerator, uint64_t denominator) {
        // makeFraction doesn't reduce, so the caller has to pass lowest terms and a denominator of
        // at least 1. With the slots filled directly, (2, 4) would stay 2/4 and not equal
        // Fraction(1, 2).
        return makeFraction({numerator, denominator});
    });
    module.attr("header_version") = FRACLIT_VERSION_STRING;
    // The value is copied once, after setUpFractions has settled it. Nothing changes it later, so
    // the attribute can't go stale.
    module.attr("fast_fractions") = fastFractions();

    module.attr("OK") = static_cast<int>(FRACLIT_OK);
    module.attr("INVALID") = static_cast<int>(FRACLIT_INVALID);
    module.attr("OUT_OF_RANGE") = static_cast<int>(FRACLIT_OUT_OF_RANGE);
    // This name and the next hold the same number, so a status compares equal to both.
    module.attr("OUT_OF_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("NO_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("MISSING") = static_cast<int>(FRACLIT_MISSING);
    addNames(module);
    // These words are set apart from addNames because their table is private to the options code,
    // where each text stands beside the separator it selects.
    module.attr("THOUSANDS") = thousandsWords();
}
