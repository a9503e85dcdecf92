// SPDX-License-Identifier: MIT
// fraclit._core: the library's translations for Python. The package's
// __init__.py re-exports these and adds the argument handling of
// translate_array in Python.
#include <fraclit/fraclit.h>
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>
#include <fraclit/version.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using fraclit::Fraction;

namespace {

// ---- Texts: a str as its UTF-8, bytes as they are.

void appendUtf8(std::string& out, uint32_t code) {
    // Lone surrogates are encoded as any other code point: no literal holds
    // them, so they only have to reach the library as bytes it rejects.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

// Appends a str's text to `out` without asking Python for its UTF-8, which
// would cache a copy on the object.
void appendStr(std::string& out, PyObject* text) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (PyUnicode_IS_ASCII(text)) {
        out.append(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                   static_cast<std::size_t>(length));
        return;
    }
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    for (Py_ssize_t i = 0; i < length; ++i) {
        appendUtf8(out, PyUnicode_READ(kind, data, i));
    }
}

// The bytes of a str or bytes object: a view of the object's own buffer where
// it has one (ASCII str, bytes), else of `scratch`. False for any other type.
bool viewText(PyObject* text, std::string_view& view, std::string& scratch) {
    if (PyUnicode_Check(text)) {
        if (PyUnicode_IS_ASCII(text)) {
            view = std::string_view(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                                    static_cast<std::size_t>(PyUnicode_GET_LENGTH(text)));
        } else {
            appendStr(scratch, text);
            view = scratch;
        }
        return true;
    }
    if (PyBytes_Check(text)) {
        view = std::string_view(PyBytes_AS_STRING(text),
                                static_cast<std::size_t>(PyBytes_GET_SIZE(text)));
        return true;
    }
    return false;
}

[[noreturn]] void throwWrongType(const char* what, PyObject* object) {
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         Py_TYPE(object)->tp_name);
}

// ---- Fractions, made without normalising again: the library's results are
// already in lowest terms with the sign on the numerator.

struct FractionMaker {
    PyObject* type = nullptr;      // fractions.Fraction
    PyObject* numerator = nullptr; // "_numerator", interned
    PyObject* denominator = nullptr;
    bool direct = false; // the slots can be filled in place of Fraction(n, d)
};

FractionMaker maker;

PyObject* fractionFromInts(PyObject* numerator, PyObject* denominator) {
    if (!maker.direct) {
        return PyObject_CallFunctionObjArgs(maker.type, numerator, denominator, nullptr);
    }
    auto* type = reinterpret_cast<PyTypeObject*>(maker.type);
    PyObject* result = type->tp_alloc(type, 0);
    if (result == nullptr) {
        return nullptr;
    }
    if (PyObject_SetAttr(result, maker.numerator, numerator) != 0 ||
        PyObject_SetAttr(result, maker.denominator, denominator) != 0) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

py::object makeFraction(Fraction fraction) {
    py::object numerator =
        py::reinterpret_steal<py::object>(PyLong_FromLongLong(fraction.numerator));
    py::object denominator =
        py::reinterpret_steal<py::object>(PyLong_FromUnsignedLongLong(fraction.denominator));
    if (!numerator || !denominator) {
        throw py::error_already_set();
    }
    PyObject* result = fractionFromInts(numerator.ptr(), denominator.ptr());
    if (result == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(result);
}

// Fills Fraction's two slots directly (as Python 3.12's _from_coprime_ints
// does) where this Python's Fraction has them and the result matches
// Fraction(n, d) in value, hash, repr and parts; otherwise every result is
// made by calling Fraction.
void setUpFractions() {
    py::module_ fractions = py::module_::import("fractions");
    maker.type = py::object(fractions.attr("Fraction")).release().ptr();
    maker.numerator = PyUnicode_InternFromString("_numerator");
    maker.denominator = PyUnicode_InternFromString("_denominator");
    if (maker.numerator == nullptr || maker.denominator == nullptr) {
        throw py::error_already_set();
    }
    py::object slots = py::getattr(py::handle(maker.type), "__slots__", py::none());
    if (slots.is_none() || !py::isinstance<py::tuple>(slots) || !slots.contains("_numerator") ||
        !slots.contains("_denominator")) {
        return;
    }
    maker.direct = true;
    try {
        const py::object made = makeFraction({-3, 4});
        const py::object called = py::handle(maker.type)(-3, 4);
        maker.direct = made.equal(called) && py::hash(made) == py::hash(called) &&
                       py::repr(made).equal(py::repr(called)) &&
                       py::int_(-3).equal(made.attr("numerator")) &&
                       py::int_(4).equal(made.attr("denominator"));
    } catch (const py::error_already_set&) {
        maker.direct = false;
    }
}

// ---- Failures, raised as Python's own parsers raise them.

// The text as repr() gives it, cut to 200 characters as int() cuts its own.
std::string quoted(PyObject* text) {
    py::object shown = py::reinterpret_borrow<py::object>(text);
    const Py_ssize_t limit = 200;
    if (PySequence_Size(text) > limit) {
        shown = shown[py::slice(0, limit, 1)];
        return py::repr(shown).cast<std::string>() + "...";
    }
    return py::repr(shown).cast<std::string>();
}

// Why a literal's value is out of range, in the words of fraclit-translate's
// diagnostics, for each method.
const char* outOfRangeReason(const fraclit::TranslateOptions& options) {
    switch (options.method) {
    case fraclit::Method::exact:
        return "its lowest terms don't fit a 64-bit fraction";
    case fraclit::Method::bounded:
        if (options.fit == fraclit::Fit::uint32) {
            return "it is negative or beyond the numerator bound";
        }
        if (options.maxNumerator != 0 || options.fit != fraclit::Fit::none) {
            return "its magnitude is beyond the numerator bound";
        }
        return "the closest fraction's numerator doesn't fit 64 bits";
    case fraclit::Method::grid:
        return "the nearest multiple's numerator doesn't fit 64 bits";
    default:
        return "the value doesn't fit a 64-bit fraction";
    }
}

// A refusal reason with the keyword argument where the library's words name
// the command's option.
std::string inPythonTerms(std::string reason) {
    constexpr std::string_view option = "--decimal-separator=,";
    if (const std::size_t at = reason.find(option); at != std::string::npos) {
        reason.replace(at, option.size(), "decimal_separator=\",\"");
    }
    return reason;
}

// `view` is the text's bytes, for the reason a refused one is not a literal.
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const fraclit::TranslateOptions& options) {
    switch (status) {
    case fraclit::NumberStatus::outOfRange: {
        const std::string message = quoted(text) + ": out of range: " + outOfRangeReason(options);
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        break;
    }
    case fraclit::NumberStatus::outOfMemory:
        PyErr_NoMemory();
        break;
    default: {
        std::string message = quoted(text) + ": not a number literal";
        if (const char* reason = fraclit::refusalReason(view, options)) {
            message += ": ";
            message += inPythonTerms(reason);
        }
        PyErr_SetString(PyExc_ValueError, message.c_str());
        break;
    }
    }
    throw py::error_already_set();
}

// An int from 1 to 2**64 - 1 given as the argument `name`.
uint64_t countOf(py::handle bound, const char* name) {
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(bound.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    if (index < py::int_(1)) {
        throw py::value_error(std::string(name) + " must be at least 1");
    }
    const unsigned long long value = PyLong_AsUnsignedLongLong(index.ptr());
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
    return bound.is_none() ? 0 : countOf(bound, name);
}

// ---- The keyword arguments every translation takes: syntax="strict" or
// "python", decimal_separator="." or ",". None is the default.

bool isWord(py::handle given, const char* word) {
    return PyUnicode_Check(given.ptr()) && PyUnicode_CompareWithASCIIString(given.ptr(), word) == 0;
}

[[noreturn]] void throwBadChoice(const char* name, const char* choices, py::handle given) {
    throw py::value_error(std::string(name) + " must be " + choices + ", not " +
                          py::repr(given).cast<std::string>());
}

fraclit::Syntax syntaxOf(py::handle given) {
    if (given.is_none() || isWord(given, "strict")) {
        return fraclit::Syntax::strict;
    }
    if (isWord(given, "python")) {
        return fraclit::Syntax::python;
    }
    throwBadChoice("syntax", "'strict' or 'python'", given);
}

char separatorOf(py::handle given) {
    if (given.is_none() || isWord(given, ".")) {
        return '.';
    }
    if (isWord(given, ",")) {
        return ',';
    }
    throwBadChoice("decimal_separator", "'.' or ','", given);
}

// rounding= and fit=, None for their defaults.
fraclit::Rounding roundingOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Rounding> NAMES[] = {
        {"half-even", fraclit::Rounding::halfEven},
        {"half-up", fraclit::Rounding::halfUp},
        {"down", fraclit::Rounding::down},
        {"up", fraclit::Rounding::up},
        {"toward-zero", fraclit::Rounding::towardZero}};
    if (given.is_none()) {
        return fraclit::Rounding::halfEven;
    }
    for (const auto& [name, rounding] : NAMES) {
        if (isWord(given, name)) {
            return rounding;
        }
    }
    throwBadChoice("rounding", "'half-even', 'half-up', 'down', 'up' or 'toward-zero'", given);
}

fraclit::Fit fitOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Fit> NAMES[] = {
        {"int32", fraclit::Fit::int32},
        {"uint32", fraclit::Fit::uint32},
        {"int16", fraclit::Fit::int16}};
    if (given.is_none()) {
        return fraclit::Fit::none;
    }
    for (const auto& [name, fit] : NAMES) {
        if (isWord(given, name)) {
            return fit;
        }
    }
    throwBadChoice("fit", "'int32', 'uint32' or 'int16'", given);
}

// The grid's and both bounds' keyword arguments (None where not given).
struct Shape {
    py::object maxNumerator = py::none();
    py::object fit = py::none();
    py::object denominator = py::none();
    py::object rounding = py::none();
    bool keepDenominator = false;
};

// The C interface numbers the roundings and fits as the C++ enumerations do.
static_assert(static_cast<int>(fraclit::Rounding::towardZero) == FRACLIT_ROUNDING_TOWARD_ZERO &&
              static_cast<int>(fraclit::Fit::int16) == FRACLIT_FIT_INT16);

// ---- One text.

py::object translateText(py::handle text, const fraclit::TranslateOptions& options) {
    std::string scratch;
    std::string_view view;
    if (!viewText(text.ptr(), view, scratch)) {
        throwWrongType("text", text.ptr());
    }
    const fraclit::Translation translation = fraclit::translate(view, options);
    if (translation.status != fraclit::NumberStatus::ok) {
        throwFailure(text.ptr(), view, translation.status, options);
    }
    return makeFraction(translation.fraction);
}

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
    return options;
}

py::object translate(py::handle text, py::handle syntax, py::handle separator) {
    return translateText(text,
                         scalarOptions(fraclit::Method::continuedFraction, 0, syntax, separator));
}

py::object exact(py::handle text, py::handle syntax, py::handle separator) {
    return translateText(text, scalarOptions(fraclit::Method::exact, 0, syntax, separator));
}

py::object approximate(py::handle text, py::handle maxDenominator, py::handle maxNumerator,
                       py::handle fit, py::handle syntax, py::handle separator) {
    if (maxNumerator.is_none() && fit.is_none()) {
        if (maxDenominator.is_none()) {
            throw py::type_error("approximate() needs max_denominator, max_numerator or fit");
        }
        return translateText(text,
                             scalarOptions(fraclit::Method::bounded,
                                           maxDenominatorOf(maxDenominator), syntax, separator));
    }
    fraclit::TranslateOptions options =
        scalarOptions(fraclit::Method::bounded, optionalCountOf(maxDenominator, "max_denominator"),
                      syntax, separator);
    options.maxNumerator = optionalCountOf(maxNumerator, "max_numerator");
    options.fit = fitOf(fit);
    return translateText(text, options);
}

py::object grid(py::handle text, py::handle denominator, py::handle rounding, py::handle syntax,
                py::handle separator) {
    fraclit::TranslateOptions options = scalarOptions(fraclit::Method::grid, 0, syntax, separator);
    options.denominator = countOf(denominator, "denominator");
    options.rounding = roundingOf(rounding);
    return translateText(text, options);
}

// ---- Mixed numbers.

py::str mixed(py::handle fraction, const std::string& separator) {
    py::object numerator = fraction.attr("numerator");
    py::object denominator = fraction.attr("denominator");
    int overflow = 0;
    const long long top = PyLong_AsLongLongAndOverflow(numerator.ptr(), &overflow);
    if (top == -1 && PyErr_Occurred() != nullptr) {
        throw py::error_already_set();
    }
    const unsigned long long bottom = PyLong_AsUnsignedLongLong(denominator.ptr());
    if (overflow != 0 || PyErr_Occurred() != nullptr || bottom == 0) {
        PyErr_Clear();
        throw py::value_error("mixed() takes a fraction of an int64 numerator over a uint64 "
                              "denominator of at least 1");
    }
    if (!fraclit::mixedSeparatorReadable(separator)) {
        throw py::value_error("mixed(): the separator " +
                              py::repr(py::str(separator)).cast<std::string>() +
                              " would make a mixed number read as another number: it must not "
                              "be empty or hold a digit or '/'");
    }
    const Fraction value{top, bottom};
    std::string text(fraclit::formatMixed(value, nullptr, 0, separator), '\0');
    fraclit::formatMixed(value, text.data(), text.size() + 1, separator);
    return py::str(text);
}

// ---- Many texts: gathered into one buffer with offsets and a validity
// bitmap (Arrow's layout), then translated by the C interface's column call
// without the GIL, a block at a time.

struct Outputs {
    int64_t* numerators;
    uint64_t* denominators;
    uint8_t* statuses;
};

// Gathered texts: their bytes and offsets, one text per element, and once an
// element was missing (None, NaN, pandas.NA, a masked element: it then has an
// empty text) the validity bit of each.
struct Texts {
    std::string data;
    std::vector<int64_t> offsets{0};
    std::vector<uint8_t> validity; // empty while every element is present

    std::size_t count() const { return offsets.size() - 1; }
    const uint8_t* validityAt(std::size_t element) const {
        return validity.empty() ? nullptr : validity.data() + element / 8;
    }

    void close() { offsets.push_back(static_cast<int64_t>(data.size())); }

    // Element count() is missing; `total` elements are to come in all.
    void closeMissing(std::size_t total) {
        if (validity.empty()) {
            validity.assign((total + 7) / 8, 0xff);
        }
        const std::size_t element = count();
        validity[element / 8] =
            static_cast<uint8_t>(validity[element / 8] & ~(1u << (element % 8)));
        close();
    }

    void restart() {
        data.clear();
        offsets.resize(1);
        validity.clear();
    }
};

// The thread Python runs signal handlers on, from the module's import.
unsigned long mainThread = 0;

// Ctrl-C during a long call: when it is Python's main thread (the only one
// that runs signal handlers), the calling thread looks for signals every few
// blocks, taking the GIL back for a moment, and once one is raised every
// thread stops at its next block. Other callers never take the GIL back.
class Interruption {
public:
    // With the GIL held.
    Interruption() : watching_(PyThread_get_thread_ident() == mainThread) {}

    bool raised() const { return raised_.load(std::memory_order_relaxed); }

    // On the calling thread, without the GIL.
    void check() {
        constexpr unsigned blocksBetweenChecks = 16;
        if (!watching_ || ++blocks_ % blocksBetweenChecks != 0) {
            return;
        }
        const PyGILState_STATE state = PyGILState_Ensure();
        if (PyErr_CheckSignals() != 0) {
            raised_.store(true, std::memory_order_relaxed);
        }
        PyGILState_Release(state);
    }

private:
    const bool watching_;
    std::atomic<bool> raised_{false};
    unsigned blocks_ = 0;
};

// A multiple of 8, so that a block starts at a byte of the validity bitmap.
constexpr std::size_t blockSize = 1024;

// Translates gathered texts [begin, end) (begin a multiple of blockSize), the
// results of text i going to element `first` + i. False when interrupted.
bool translateTexts(const Texts& texts, std::size_t begin, std::size_t end, std::size_t first,
                    const fraclit_options& options, Outputs out, Interruption& interruption,
                    bool caller) {
    fraclit_fraction fractions[blockSize];
    for (std::size_t start = begin; start < end; start += blockSize) {
        if (caller) {
            interruption.check();
        }
        if (interruption.raised()) {
            return false;
        }
        const std::size_t count = std::min(blockSize, end - start);
        const std::size_t element = first + start;
        fraclit_translate_column(texts.data.data(), texts.offsets.data() + start,
                                 texts.validityAt(start), count, &options, fractions,
                                 out.statuses + element);
        for (std::size_t i = 0; i < count; ++i) {
            out.numerators[element + i] = fractions[i].numerator;
            out.denominators[element + i] = fractions[i].denominator;
        }
    }
    return true;
}

// How many parts [0, count) is split into for `threads` threads: a small
// count isn't worth starting them.
std::size_t partCount(std::size_t count, unsigned threads) {
    constexpr std::size_t leastPerThread = 16384;
    const std::size_t useful = std::max<std::size_t>(1, count / leastPerThread);
    return std::min<std::size_t>(std::max(1u, threads), useful);
}

// Runs part(index, begin, end, caller) over [0, count) split into `parts`
// parts of a whole number of blocks, each on a thread of its own. The
// calling thread takes the first part, and every part no thread could be
// started for: fewer threads only make it slower. A part whose buffers
// couldn't be allocated throws std::bad_alloc here, once every part is done
// (pybind11 raises it as MemoryError).
template <typename Part> void runInParts(std::size_t count, std::size_t parts, Part part) {
    const std::size_t blocks = (count + blockSize - 1) / blockSize;
    const std::size_t share = (blocks + parts - 1) / parts * blockSize;
    std::atomic<bool> outOfMemory{false};
    const auto runPart = [&](std::size_t index, bool caller) {
        const std::size_t begin = std::min(count, index * share);
        try {
            part(index, begin, std::min(count, begin + share), caller);
        } catch (const std::bad_alloc&) {
            outOfMemory.store(true);
        }
    };
    std::vector<std::thread> workers;
    try {
        workers.reserve(parts - 1);
        for (std::size_t index = 1; index < parts; ++index) {
            workers.emplace_back(runPart, index, false);
        }
    } catch (const std::exception&) {
    }
    runPart(0, true);
    for (std::size_t index = workers.size() + 1; index < parts; ++index) {
        runPart(index, true);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (outOfMemory.load()) {
        throw std::bad_alloc();
    }
}

// The options record of translate_array's arguments, as the package checked
// them: method, bound, syntax and separator as the C interface numbers them.
fraclit_options batchOptions(int32_t method, uint64_t maxDenominator, int32_t syntax,
                             int32_t separator, const Shape& shape) {
    if (method < FRACLIT_METHOD_CONTINUED_FRACTION || method > FRACLIT_METHOD_GRID) {
        throw py::value_error("method must be 0, 1, 2 or 3");
    }
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = method;
    options.max_denominator = maxDenominator;
    options.syntax = syntax;
    options.decimal_separator = separator;
    // Every pair in lowest terms, as the scalar calls' Fractions are; only the
    // continued fraction's may not be already.
    options.reduce = method == FRACLIT_METHOD_CONTINUED_FRACTION;
    options.max_numerator = optionalCountOf(shape.maxNumerator, "max_numerator");
    options.fit = static_cast<int32_t>(fitOf(shape.fit));
    options.denominator = optionalCountOf(shape.denominator, "denominator");
    options.rounding = static_cast<int32_t>(roundingOf(shape.rounding));
    options.keep_denominator = shape.keepDenominator ? 1 : 0;
    return options;
}

struct Results {
    py::array_t<int64_t> numerators;
    py::array_t<uint64_t> denominators;
    py::array_t<uint8_t> statuses;

    explicit Results(std::size_t count)
        : numerators(static_cast<py::ssize_t>(count)),
          denominators(static_cast<py::ssize_t>(count)), statuses(static_cast<py::ssize_t>(count)) {
    }

    Outputs outputs() {
        return {numerators.mutable_data(), denominators.mutable_data(), statuses.mutable_data()};
    }
    py::tuple release() { return py::make_tuple(numerators, denominators, statuses); }
};

// The mask of missing elements (nonzero bytes), or nullptr for none.
const uint8_t* missingMask(const py::object& mask, std::size_t count) {
    if (mask.is_none()) {
        return nullptr;
    }
    const auto array = mask.cast<py::array_t<uint8_t, py::array::c_style>>();
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != count) {
        throw py::value_error("the mask must have one element per text");
    }
    return array.data();
}

// ---- Python objects: read with the GIL held, then translated without it.

// None, a float NaN (numpy's float64 is one) and whatever `isMissing` (the
// package's test for pandas.NA and numpy's other NaNs) says is missing.
bool missingObject(PyObject* item, const py::handle& isMissing) {
    if (item == Py_None) {
        return true;
    }
    if (PyFloat_Check(item)) {
        return std::isnan(PyFloat_AS_DOUBLE(item));
    }
    if (isMissing.is_none()) {
        return false;
    }
    PyObject* answer = PyObject_CallOneArg(isMissing.ptr(), item);
    if (answer == nullptr) {
        throw py::error_already_set();
    }
    const int missing = PyObject_IsTrue(answer);
    Py_DECREF(answer);
    if (missing < 0) {
        throw py::error_already_set();
    }
    return missing != 0;
}

[[noreturn]] void throwWrongElement(std::size_t index, PyObject* item) {
    std::string message =
        "texts[" + std::to_string(index) + "] must be str or bytes, not " + Py_TYPE(item)->tp_name;
    if (PyNumber_Check(item) != 0) {
        message += " (read the column as text, as pandas.read_csv(..., dtype=str) does)";
    }
    throw py::type_error(message);
}

// One thread's share of the objects [begin, end): their texts, and where it
// stopped at an element it can't tell alone (neither a text nor None, a
// float NaN or pandas.NA), for the calling thread to ask Python about.
struct ObjectPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    Texts texts;
    std::size_t stoppedAt = SIZE_MAX; // none
};

enum class ObjectKind { text, missing, unknown };

// Appends a text object's bytes. Reads the object as memory only (its type's
// flags, a str's or bytes' contents, a float's value): the calling thread
// holds the GIL throughout, so no Python code runs to change it.
ObjectKind appendObject(PyObject* item, PyObject* notAvailable, std::string& data) {
    if (PyUnicode_Check(item)) {
        appendStr(data, item);
        return ObjectKind::text;
    }
    if (PyBytes_Check(item)) {
        data.append(PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item)));
        return ObjectKind::text;
    }
    if (item == Py_None || item == notAvailable ||
        (PyFloat_Check(item) && std::isnan(PyFloat_AS_DOUBLE(item)))) {
        return ObjectKind::missing;
    }
    return ObjectKind::unknown;
}

// Gathers elements [from, part.end) of a part. A worker (isMissing nullptr)
// stops at an element of unknown kind; the calling thread, with the GIL,
// asks isMissing about it, and raises TypeError for one that isn't missing.
// No signal handler may run meanwhile (one could change the objects), so
// Ctrl-C is seen only once the translation starts.
void gatherObjectPart(PyObject* const* items, const uint8_t* mask, PyObject* notAvailable,
                      const py::handle* isMissing, std::size_t from, ObjectPart& part) {
    const std::size_t total = part.end - part.begin;
    for (std::size_t i = from; i < part.end; ++i) {
        PyObject* item = items[i];
        if (mask != nullptr && mask[i] != 0) {
            part.texts.closeMissing(total);
            continue;
        }
        const ObjectKind kind = appendObject(item, notAvailable, part.texts.data);
        if (kind == ObjectKind::text) {
            part.texts.close();
        } else if (kind == ObjectKind::missing ||
                   (isMissing != nullptr && missingObject(item, *isMissing))) {
            part.texts.closeMissing(total);
        } else if (isMissing != nullptr) {
            throwWrongElement(i, item);
        } else {
            part.stoppedAt = i;
            return;
        }
    }
}

// pandas.NA, where pandas is imported (else no element can be it), or None.
py::object pandasMissing() {
    const py::dict modules = py::module_::import("sys").attr("modules");
    if (!modules.contains("pandas")) {
        return py::none();
    }
    return py::getattr(modules["pandas"], "NA", py::none());
}

// Each part's texts gathered on a thread of its own while the calling thread
// holds the GIL (so the objects can't change, and other Python threads wait
// for a moment only), then translated in parallel without it.
py::tuple translateObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                           const py::handle& isMissing, const fraclit_options& options,
                           unsigned threads) {
    const py::object notAvailable = pandasMissing();
    std::vector<ObjectPart> parts(partCount(count, threads));
    runInParts(count, parts.size(),
               [&](std::size_t index, std::size_t begin, std::size_t end, bool) {
                   ObjectPart& part = parts[index];
                   part.begin = begin;
                   part.end = end;
                   part.texts.offsets.reserve(end - begin + 1);
                   gatherObjectPart(items, mask, notAvailable.ptr(), nullptr, begin, part);
               });
    // In order, so that a TypeError names the first element of a wrong type.
    for (ObjectPart& part : parts) {
        if (part.stoppedAt != SIZE_MAX) {
            gatherObjectPart(items, mask, notAvailable.ptr(), &isMissing, part.stoppedAt, part);
        }
    }
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        runInParts(count, parts.size(),
                   [&](std::size_t index, std::size_t, std::size_t, bool caller) {
                       const ObjectPart& part = parts[index];
                       translateTexts(part.texts, 0, part.texts.count(), part.begin, options, out,
                                      interruption, caller);
                   });
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

// A list or tuple of str and bytes (and missing values).
py::tuple translateSequence(py::handle sequence, int32_t method, uint64_t maxDenominator,
                            int32_t syntax, int32_t separator, unsigned threads,
                            py::handle isMissing, const Shape& shape) {
    if (!PyList_Check(sequence.ptr()) && !PyTuple_Check(sequence.ptr())) {
        throw py::type_error("texts must be a list or a tuple");
    }
    const fraclit_options options = batchOptions(method, maxDenominator, syntax, separator, shape);
    // A list can't change size while the GIL is held, as it is here.
    return translateObjects(PySequence_Fast_ITEMS(sequence.ptr()),
                            static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr())),
                            nullptr, isMissing, options, threads);
}

// ---- numpy's fixed-width texts: gathered and translated a block at a time by
// each thread in its own part, without the GIL, as numpy's own loops read
// them.

struct FixedTexts {
    const char* items;
    std::size_t count;
    std::size_t width; // in bytes
    bool codePoints;   // dtype U (UCS-4) rather than S
    const uint8_t* mask;
};

// A fixed-width text ends at its first trailing NUL, as numpy reads it; a NUL
// inside stays and makes the text invalid.
template <typename Unit> std::size_t fixedLength(const Unit* item, std::size_t width) {
    while (width > 0 && item[width - 1] == 0) {
        --width;
    }
    return width;
}

void appendCodePoints(std::string& out, const uint32_t* item, std::size_t length) {
    // ASCII, as literals are, a byte per code point; the rest as UTF-8.
    const std::size_t start = out.size();
    out.resize(start + length);
    char* bytes = out.data() + start;
    std::size_t j = 0;
    for (; j < length && item[j] < 0x80; ++j) {
        bytes[j] = static_cast<char>(item[j]);
    }
    out.resize(start + j);
    for (; j < length; ++j) {
        appendUtf8(out, item[j]);
    }
}

// Elements [begin, end) into `texts`, from its start.
void gatherFixed(const FixedTexts& source, std::size_t begin, std::size_t end, Texts& texts) {
    texts.restart();
    for (std::size_t i = begin; i < end; ++i) {
        if (source.mask != nullptr && source.mask[i] != 0) {
            texts.closeMissing(end - begin);
            continue;
        }
        const char* item = source.items + i * source.width;
        if (source.codePoints) {
            const auto* units = reinterpret_cast<const uint32_t*>(item);
            appendCodePoints(texts.data, units, fixedLength(units, source.width / 4));
        } else {
            texts.data.append(item, fixedLength(item, source.width));
        }
        texts.close();
    }
}

void translateFixedPart(const FixedTexts& source, std::size_t begin, std::size_t end,
                        const fraclit_options& options, Outputs out, Interruption& interruption,
                        bool caller) {
    Texts texts;
    texts.data.reserve(blockSize * source.width);
    texts.offsets.reserve(blockSize + 1);
    for (std::size_t start = begin; start < end; start += blockSize) {
        const std::size_t stop = std::min(end, start + blockSize);
        gatherFixed(source, start, stop, texts);
        if (!translateTexts(texts, 0, stop - start, start, options, out, interruption, caller)) {
            return;
        }
    }
}

// A one-dimensional, contiguous numpy array of dtype S, U or object, with an
// optional mask of missing elements.
py::tuple translateNumpy(const py::array& array, int32_t method, uint64_t maxDenominator,
                         int32_t syntax, int32_t separator, unsigned threads, py::handle isMissing,
                         const py::object& mask, const Shape& shape) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("the array must be one-dimensional and contiguous");
    }
    const fraclit_options options = batchOptions(method, maxDenominator, syntax, separator, shape);
    const std::size_t count = static_cast<std::size_t>(array.shape(0));
    const uint8_t* missing = missingMask(mask, count);
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        return translateObjects(static_cast<PyObject* const*>(array.data()), count, missing,
                                isMissing, options, threads);
    }
    if (kind != 'S' && kind != 'U') {
        throw py::type_error(std::string("texts must have dtype S, U or object, not ") +
                             py::str(array.dtype()).cast<std::string>() +
                             ": read the column as text, as pandas.read_csv(..., dtype=str) does");
    }
    const FixedTexts source{static_cast<const char*>(array.data()), count,
                            static_cast<std::size_t>(array.itemsize()), kind == 'U', missing};
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        runInParts(count, partCount(count, threads),
                   [&](std::size_t, std::size_t begin, std::size_t end, bool caller) {
                       translateFixedPart(source, begin, end, options, out, interruption, caller);
                   });
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

} // namespace

PYBIND11_MODULE(_core, module) {
    // Each docstring starts with its own signature, in Python's terms.
    py::options options;
    options.disable_function_signatures();
    module.doc() = "The compiled part of fraclit; use the fraclit package instead.";
    setUpFractions();
    mainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    // No initNumber here: its failure would end the process. The first
    // translation compiles the pattern, and a failure to is a MemoryError.

    module.def("translate", &translate, py::arg("text"), py::kw_only(),
               py::arg("syntax") = py::none(), py::arg("decimal_separator") = py::none(),
               R"(translate(text, *, syntax="strict", decimal_separator=".") -> Fraction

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
Raises ValueError for a text that isn't a literal ("'1.2E3': not a number
literal: ..." with the reason), OverflowError for a value of 2**63 or more in
magnitude or too small for a 64-bit denominator ("'1.2e20': out of range:
the value doesn't fit a 64-bit fraction"), MemoryError, TypeError for a text
that is neither str nor bytes, ValueError for another syntax or separator.)");
    module.def("exact", &exact, py::arg("text"), py::kw_only(), py::arg("syntax") = py::none(),
               py::arg("decimal_separator") = py::none(),
               R"(exact(text, *, syntax="strict", decimal_separator=".") -> Fraction

The literal's exact decimal value, every digit counted: what Fraction(text)
gives for the same literal, when it fits an int64 numerator over a uint64
denominator. exact("0.333333333") is Fraction(333333333, 1000000000).

syntax and decimal_separator as translate's.
Raises as translate does; OverflowError when the value in lowest terms
doesn't fit ("'1e19': out of range: its lowest terms don't fit a 64-bit
fraction", also "1e-20").)");
    module.def(
        "approximate", &approximate, py::arg("text"), py::arg("max_denominator") = py::none(),
        py::kw_only(), py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("syntax") = py::none(), py::arg("decimal_separator") = py::none(),
        R"(approximate(text, max_denominator, *, syntax="strict", decimal_separator=".") -> Fraction
approximate(text, max_denominator=None, *, max_numerator=None, fit=None, ...) -> Fraction

The fraction closest to the literal's exact value among those with a
denominator from 1 to max_denominator: exactly
Fraction(text).limit_denominator(max_denominator), ties included.
approximate("3.14159265358979", 1000) is Fraction(355, 113).

max_denominator: an int from 1 to 2**64 - 1 (ValueError below 1,
OverflowError above).
syntax and decimal_separator as translate's.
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
    module.def(
        "grid", &grid, py::arg("text"), py::arg("denominator"), py::kw_only(),
        py::arg("rounding") = py::none(), py::arg("syntax") = py::none(),
        py::arg("decimal_separator") = py::none(),
        R"(grid(text, denominator, *, rounding="half-even", syntax="strict", decimal_separator=".") -> Fraction

The multiple of 1/denominator nearest the literal's exact value (not its
double): grid("5.19", 16) is Fraction(83, 16), the nearest sixteenth.

denominator: an int from 1 to 2**64 - 1.
rounding: how a value between two multiples is settled: "half-even" (the
default: the nearer, a tie to the even one, as round() of a Fraction),
"half-up" (a tie away from zero), "down", "up" or "toward-zero".
syntax and decimal_separator as translate's.
Raises as translate does; OverflowError when the numerator doesn't fit an
int64.)");
    module.def("mixed", &mixed, py::arg("fraction"), py::arg("separator") = " ",
               R"(mixed(fraction, separator=" ") -> str

The fraction as a mixed number: mixed(Fraction(83, 16)) is "5 3/16",
mixed(Fraction(-3, 2)) is "-1 1/2", a whole number stands alone ("3") and so
does a fraction below one ("3/4"). separator goes between the whole part and
the rest: mixed(Fraction(83, 16), "-") is "5-3/16"; an empty separator, or
one holding a digit or "/", is a ValueError (it would read as another number).

fraction: anything with int numerator and denominator attributes, an int64
numerator over a uint64 denominator of at least 1 (ValueError otherwise).)");
    module.def(
        "translate_sequence",
        [](py::handle texts, int32_t method, uint64_t maxDenominator, int32_t syntax,
           int32_t separator, unsigned threads, py::handle isMissing, py::object maxNumerator,
           py::object fit, py::object denominator, py::object rounding, bool keepDenominator) {
            return translateSequence(
                texts, method, maxDenominator, syntax, separator, threads, isMissing,
                Shape{std::move(maxNumerator), std::move(fit), std::move(denominator),
                      std::move(rounding), keepDenominator});
        },
        py::arg("texts"), py::arg("method"), py::arg("max_denominator"), py::arg("syntax"),
        py::arg("decimal_separator"), py::arg("threads"), py::arg("is_missing"), py::kw_only(),
        py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("denominator") = py::none(), py::arg("rounding") = py::none(),
        py::arg("keep_denominator") = false);
    module.def(
        "translate_numpy",
        [](const py::array& texts, int32_t method, uint64_t maxDenominator, int32_t syntax,
           int32_t separator, unsigned threads, py::handle isMissing, const py::object& mask,
           py::object maxNumerator, py::object fit, py::object denominator, py::object rounding,
           bool keepDenominator) {
            return translateNumpy(
                texts, method, maxDenominator, syntax, separator, threads, isMissing, mask,
                Shape{std::move(maxNumerator), std::move(fit), std::move(denominator),
                      std::move(rounding), keepDenominator});
        },
        py::arg("texts"), py::arg("method"), py::arg("max_denominator"), py::arg("syntax"),
        py::arg("decimal_separator"), py::arg("threads"), py::arg("is_missing"), py::arg("mask"),
        py::kw_only(), py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("denominator") = py::none(), py::arg("rounding") = py::none(),
        py::arg("keep_denominator") = false);
    module.def("library_version", &fraclit::version);
    // The scalar calls' way of making their Fraction, alone, for the benchmark.
    module.def("_fraction_of", [](int64_t numerator, uint64_t denominator) {
        return makeFraction({numerator, denominator});
    });
    module.attr("header_version") = FRACLIT_VERSION_STRING;
    module.attr("fast_fractions") = maker.direct;

    module.attr("OK") = static_cast<int>(FRACLIT_OK);
    module.attr("INVALID") = static_cast<int>(FRACLIT_INVALID);
    module.attr("OUT_OF_RANGE") = static_cast<int>(FRACLIT_OUT_OF_RANGE);
    module.attr("OUT_OF_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("NO_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("MISSING") = static_cast<int>(FRACLIT_MISSING);
    module.attr("SYNTAXES") = py::dict(py::arg("strict") = static_cast<int>(FRACLIT_SYNTAX_STRICT),
                                       py::arg("python") = static_cast<int>(FRACLIT_SYNTAX_PYTHON));
}
