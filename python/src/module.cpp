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
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace py = pybind11;
using fraclit::Fraction;
using Mode = fraclit_mode;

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
// diagnostics, for each mode.
const char* outOfRangeReason(Mode mode) {
    switch (mode) {
    case FRACLIT_MODE_EXACT:
        return "its lowest terms don't fit a 64-bit fraction";
    case FRACLIT_MODE_BOUNDED:
        return "the closest fraction's numerator doesn't fit 64 bits";
    default:
        return "the value doesn't fit a 64-bit fraction";
    }
}

// `view` is the text's bytes, for the reason a refused one is not a literal;
// `outOfRange` says why a value is out of range.
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const char* outOfRange) {
    switch (status) {
    case fraclit::NumberStatus::outOfRange: {
        const std::string message = quoted(text) + ": out of range: " + outOfRange;
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        break;
    }
    case fraclit::NumberStatus::noMemory:
        PyErr_NoMemory();
        break;
    default: {
        std::string message = quoted(text) + ": not a number literal";
        if (const char* reason = fraclit::refusalReason(view)) {
            message += ": ";
            message += reason;
        }
        PyErr_SetString(PyExc_ValueError, message.c_str());
        break;
    }
    }
    throw py::error_already_set();
}

// An int from 1 to 2**64 - 1 given as `name`.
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

// The index of the str `given` among `names`, the option `name`'s values.
template <std::size_t Count>
int32_t nameIndex(py::handle given, const char* const (&names)[Count], const char* name) {
    if (PyUnicode_Check(given.ptr())) {
        const std::string text = given.cast<std::string>();
        for (std::size_t i = 0; i < Count; ++i) {
            if (text == names[i]) {
                return static_cast<int32_t>(i);
            }
        }
    }
    std::string message = std::string(name) + " must be one of";
    for (std::size_t i = 0; i < Count; ++i) {
        message += std::string(i == 0 ? " '" : ", '") + names[i] + "'";
    }
    throw py::value_error(message + ", not " + py::repr(given).cast<std::string>());
}

// rounding= as FRACLIT_ROUNDING_*, in that order; None is half-even.
int32_t roundingOf(py::handle rounding) {
    static constexpr const char* NAMES[] = {"half-even", "half-up", "down", "up", "toward-zero"};
    return rounding.is_none() ? FRACLIT_ROUNDING_HALF_EVEN : nameIndex(rounding, NAMES, "rounding");
}

// fit= as FRACLIT_FIT_*; None is none.
int32_t fitOf(py::handle fit) {
    static constexpr const char* NAMES[] = {"int32", "uint32", "int16"};
    return fit.is_none() ? FRACLIT_FIT_NONE : nameIndex(fit, NAMES, "fit") + 1;
}

// The grid and both bounds as the C options take them, from the keyword
// arguments (None where not given).
struct Shape {
    py::object maxNumerator = py::none();
    py::object fit = py::none();
    py::object denominator = py::none();
    py::object rounding = py::none();
    bool keepDenominator = false;

    void into(fraclit_options& options) const {
        options.max_numerator = optionalCountOf(maxNumerator, "max_numerator");
        options.fit = fitOf(fit);
        options.denominator = optionalCountOf(denominator, "denominator");
        options.rounding = roundingOf(rounding);
        options.keep_denominator = keepDenominator ? 1 : 0;
    }
};

fraclit::TranslateOptions cppOptions(const fraclit_options& options) {
    fraclit::TranslateOptions result;
    result.method = static_cast<fraclit::Method>(options.method);
    result.maxDenominator = options.max_denominator;
    result.maxNumerator = options.max_numerator;
    result.fit = static_cast<fraclit::Fit>(options.fit);
    result.denominator = options.denominator;
    result.rounding = static_cast<fraclit::Rounding>(options.rounding);
    result.keepDenominator = options.keep_denominator != 0;
    return result;
}

// ---- One text.

template <typename Translation>
py::object translateText(py::handle text, const char* outOfRange, Translation translation) {
    std::string scratch;
    std::string_view view;
    if (!viewText(text.ptr(), view, scratch)) {
        throwWrongType("text", text.ptr());
    }
    fraclit::NumberStatus status = fraclit::NumberStatus::invalid;
    const Fraction fraction = translation(view, status);
    if (status != fraclit::NumberStatus::ok) {
        throwFailure(text.ptr(), view, status, outOfRange);
    }
    return makeFraction(fraction);
}

template <typename Translation>
py::object translateText(py::handle text, Mode mode, Translation translation) {
    return translateText(text, outOfRangeReason(mode), translation);
}

py::object translate(py::handle text) {
    return translateText(text, FRACLIT_MODE_DEFAULT,
                         [](std::string_view view, fraclit::NumberStatus& status) {
                             return fraclit::reduceFraction(fraclit::translateNumber(view, status));
                         });
}

py::object exact(py::handle text) {
    return translateText(text, FRACLIT_MODE_EXACT,
                         [](std::string_view view, fraclit::NumberStatus& status) {
                             return fraclit::translateExact(view, status);
                         });
}

// A translation by options the scalar call has checked.
py::object translateWith(py::handle text, const fraclit_options& given, const char* outOfRange) {
    const fraclit::TranslateOptions options = cppOptions(given);
    return translateText(
        text, outOfRange, [&options](std::string_view view, fraclit::NumberStatus& status) {
            const fraclit::Translation translation = fraclit::translate(view, options);
            status = translation.status;
            return translation.fraction;
        });
}

py::object approximate(py::handle text, py::handle maxDenominator, py::handle maxNumerator,
                       py::handle fit) {
    if (maxNumerator.is_none() && fit.is_none()) {
        const uint64_t bound = maxDenominatorOf(maxDenominator);
        return translateText(text, FRACLIT_MODE_BOUNDED,
                             [bound](std::string_view view, fraclit::NumberStatus& status) {
                                 return fraclit::approximateNumber(view, bound, status);
                             });
    }
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = FRACLIT_METHOD_BOUNDED;
    options.max_denominator = optionalCountOf(maxDenominator, "max_denominator");
    options.max_numerator = optionalCountOf(maxNumerator, "max_numerator");
    options.fit = fitOf(fit);
    return translateWith(text, options,
                         options.fit == FRACLIT_FIT_UINT32
                             ? "it is negative or beyond the numerator bound"
                             : "its magnitude is beyond the numerator bound");
}

py::object grid(py::handle text, py::handle denominator, py::handle rounding) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = FRACLIT_METHOD_GRID;
    options.denominator = countOf(denominator, "denominator");
    options.rounding = roundingOf(rounding);
    return translateWith(text, options, "the nearest multiple's numerator doesn't fit 64 bits");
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
    const Fraction value{top, bottom};
    std::string text(fraclit::formatMixed(value, nullptr, 0, separator), '\0');
    fraclit::formatMixed(value, text.data(), text.size() + 1, separator);
    return py::str(text);
}

// ---- Many texts: gathered into one buffer with offsets (Arrow's layout), then
// translated by the C interface's batch call without the GIL, a block at a
// time.

// The status of an element whose value the data say is absent (None, NaN,
// pandas.NA, a masked element). The library is never asked about one.
constexpr uint8_t missingStatus = 4;

// The batch's options as the C interface takes them; only the
// continued-fraction method's pairs need reducing.
struct Settings {
    fraclit_options options;
};

Settings settingsOf(Mode mode, uint64_t maxDenominator, const Shape& shape) {
    Settings settings{FRACLIT_OPTIONS_INIT};
    settings.options.method = mode;
    settings.options.max_denominator = maxDenominator;
    settings.options.reduce = mode == FRACLIT_METHOD_CONTINUED_FRACTION ? 1 : 0;
    shape.into(settings.options);
    return settings;
}

struct Outputs {
    int64_t* numerators;
    uint64_t* denominators;
    uint8_t* statuses;

    void setMissing(std::size_t element) const {
        numerators[element] = 0;
        denominators[element] = 0;
        statuses[element] = missingStatus;
    }
};

// Gathered texts: their bytes and offsets and, once an element was missing
// (and so not gathered), the element each text belongs to; until then text i
// belongs to element first + i.
struct Texts {
    std::string data;
    std::vector<int64_t> offsets{0};
    std::vector<std::size_t> elements;
    std::size_t first = 0;
    bool sparse = false;

    std::size_t count() const { return offsets.size() - 1; }
    std::size_t elementOf(std::size_t text) const { return sparse ? elements[text] : first + text; }

    void close(std::size_t element) {
        offsets.push_back(static_cast<int64_t>(data.size()));
        if (sparse) {
            elements.push_back(element);
        }
    }

    void skip() {
        if (!sparse) {
            sparse = true;
            for (std::size_t text = 0; text < count(); ++text) {
                elements.push_back(first + text);
            }
        }
    }

    void restart(std::size_t element) {
        data.clear();
        offsets.resize(1);
        elements.clear();
        first = element;
        sparse = false;
    }
};

// Ctrl-C during a long call: the calling thread looks for signals every few
// blocks, taking the GIL back for a moment, and once one is raised every
// thread stops at its next block.
class Interruption {
public:
    bool raised() const { return raised_.load(std::memory_order_relaxed); }

    // On the calling thread, without the GIL.
    void check() {
        constexpr unsigned blocksBetweenChecks = 16;
        if (++blocks_ % blocksBetweenChecks != 0) {
            return;
        }
        const PyGILState_STATE state = PyGILState_Ensure();
        if (PyErr_CheckSignals() != 0) {
            raised_.store(true, std::memory_order_relaxed);
        }
        PyGILState_Release(state);
    }

private:
    std::atomic<bool> raised_{false};
    unsigned blocks_ = 0;
};

constexpr std::size_t blockSize = 1024;

// Translates gathered texts [begin, end) into their elements' outputs, every
// pair in lowest terms. False when interrupted.
bool translateTexts(const Texts& texts, std::size_t begin, std::size_t end, Settings settings,
                    Outputs out, Interruption& interruption, bool caller) {
    fraclit_fraction fractions[blockSize];
    uint8_t statuses[blockSize];
    for (std::size_t start = begin; start < end; start += blockSize) {
        if (caller) {
            interruption.check();
        }
        if (interruption.raised()) {
            return false;
        }
        const std::size_t count = std::min(blockSize, end - start);
        fraclit_translate_batch_with(texts.data.data(), texts.offsets.data() + start, count,
                                     &settings.options, fractions, statuses);
        for (std::size_t i = 0; i < count; ++i) {
            const fraclit_fraction fraction = fractions[i];
            const std::size_t element = texts.elementOf(start + i);
            out.numerators[element] = fraction.numerator;
            out.denominators[element] = fraction.denominator;
            out.statuses[element] = statuses[i];
        }
    }
    return true;
}

// Runs part(begin, end, caller) over [0, count) split between threads; a
// small count isn't worth starting them. The calling thread takes the first
// part, and every part no thread could be started for: fewer threads only
// make it slower.
template <typename Part> void runInParts(std::size_t count, unsigned threads, Part part) {
    constexpr std::size_t leastPerThread = 16384;
    const std::size_t useful = std::max<std::size_t>(1, count / leastPerThread);
    const std::size_t parts = std::min<std::size_t>(std::max(1u, threads), useful);
    const std::size_t share = (count + parts - 1) / parts;
    const auto runPart = [&](std::size_t index, bool caller) {
        const std::size_t begin = std::min(count, index * share);
        part(begin, std::min(count, begin + share), caller);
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
}

Mode modeOf(int mode) {
    if (mode < FRACLIT_METHOD_CONTINUED_FRACTION || mode > FRACLIT_METHOD_GRID) {
        throw py::value_error("mode must be 0, 1, 2 or 3");
    }
    return static_cast<Mode>(mode);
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

void gatherObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                   const py::handle& isMissing, Texts& texts, Outputs out) {
    texts.offsets.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        // Ctrl-C while gathering millions of objects.
        if (i % 65536 == 65535 && PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
        PyObject* item = items[i];
        if ((mask != nullptr && mask[i] != 0) || missingObject(item, isMissing)) {
            out.setMissing(i);
            texts.skip();
            continue;
        }
        if (PyUnicode_Check(item)) {
            appendStr(texts.data, item);
        } else if (PyBytes_Check(item)) {
            texts.data.append(PyBytes_AS_STRING(item),
                              static_cast<std::size_t>(PyBytes_GET_SIZE(item)));
        } else {
            throwWrongElement(i, item);
        }
        texts.close(i);
    }
}

py::tuple translateObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                           const py::handle& isMissing, Settings settings, unsigned threads) {
    Results results(count);
    const Outputs out = results.outputs();
    Texts texts;
    gatherObjects(items, count, mask, isMissing, texts, out);
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        runInParts(texts.count(), threads, [&](std::size_t begin, std::size_t end, bool caller) {
            translateTexts(texts, begin, end, settings, out, interruption, caller);
        });
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

// A list or tuple of str and bytes (and missing values).
py::tuple translateSequence(py::handle sequence, int mode, uint64_t maxDenominator,
                            unsigned threads, py::handle isMissing, const Shape& shape) {
    if (!PyList_Check(sequence.ptr()) && !PyTuple_Check(sequence.ptr())) {
        throw py::type_error("texts must be a list or a tuple");
    }
    // A list can't change size while the GIL is held, as it is here.
    return translateObjects(PySequence_Fast_ITEMS(sequence.ptr()),
                            static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr())),
                            nullptr, isMissing, settingsOf(modeOf(mode), maxDenominator, shape),
                            threads);
}

// ---- numpy's fixed-width texts: gathered and translated a block at a time by
// each thread in its own part, without the GIL, as numpy's own loops read
// them.

struct FixedTexts {
    const char* items;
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

void gatherFixed(const FixedTexts& source, std::size_t begin, std::size_t end, Texts& texts,
                 Outputs out) {
    texts.restart(begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (source.mask != nullptr && source.mask[i] != 0) {
            out.setMissing(i);
            texts.skip();
            continue;
        }
        const char* item = source.items + i * source.width;
        if (source.codePoints) {
            const auto* units = reinterpret_cast<const uint32_t*>(item);
            appendCodePoints(texts.data, units, fixedLength(units, source.width / 4));
        } else {
            texts.data.append(item, fixedLength(item, source.width));
        }
        texts.close(i);
    }
}

void translateFixedPart(const FixedTexts& source, std::size_t begin, std::size_t end,
                        Settings settings, Outputs out, Interruption& interruption, bool caller) {
    Texts texts;
    texts.data.reserve(blockSize * source.width);
    texts.offsets.reserve(blockSize + 1);
    for (std::size_t start = begin; start < end; start += blockSize) {
        gatherFixed(source, start, std::min(end, start + blockSize), texts, out);
        if (!translateTexts(texts, 0, texts.count(), settings, out, interruption, caller)) {
            return;
        }
    }
}

// A one-dimensional, contiguous numpy array of dtype S, U or object, with an
// optional mask of missing elements.
py::tuple translateNumpy(const py::array& array, int mode, uint64_t maxDenominator,
                         unsigned threads, py::handle isMissing, const py::object& mask,
                         const Shape& shape) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("the array must be one-dimensional and contiguous");
    }
    const Settings settings = settingsOf(modeOf(mode), maxDenominator, shape);
    const std::size_t count = static_cast<std::size_t>(array.shape(0));
    const uint8_t* missing = missingMask(mask, count);
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        return translateObjects(static_cast<PyObject* const*>(array.data()), count, missing,
                                isMissing, settings, threads);
    }
    if (kind != 'S' && kind != 'U') {
        throw py::type_error(std::string("texts must have dtype S, U or object, not ") +
                             py::str(array.dtype()).cast<std::string>() +
                             ": read the column as text, as pandas.read_csv(..., dtype=str) does");
    }
    const FixedTexts source{static_cast<const char*>(array.data()),
                            static_cast<std::size_t>(array.itemsize()), kind == 'U', missing};
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        runInParts(count, threads, [&](std::size_t begin, std::size_t end, bool caller) {
            translateFixedPart(source, begin, end, settings, out, interruption, caller);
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
    // No initNumber here: its failure would end the process. The first
    // translation compiles the pattern, and a failure to is a MemoryError.

    module.def("translate", &translate, py::arg("text"), R"(translate(text) -> Fraction

The literal's mantissa read as the nearest double and approximated by
continued fractions to a relative tolerance of 1e-10, then scaled exactly by
10**exponent: translate("2.5e-2") is Fraction(1, 40), translate("0.333333333")
is Fraction(333333355, 1000000066). The Fraction is in lowest terms, as every
Fraction is.

text: str or bytes, surrounding whitespace allowed.
Raises ValueError for a text that isn't a literal ("'1.2E3': not a number
literal"), OverflowError for a value of 2**63 or more in magnitude or too small
for a 64-bit denominator, MemoryError, TypeError for a text that is neither
str nor bytes.)");
    module.def("exact", &exact, py::arg("text"), R"(exact(text) -> Fraction

The literal's exact decimal value, every digit counted: what Fraction(text)
gives for the same literal, when it fits an int64 numerator over a uint64
denominator. exact("0.333333333") is Fraction(333333333, 1000000000).

Raises as translate does; OverflowError when the value in lowest terms
doesn't fit ("1e19", "1e-20").)");
    module.def("approximate", &approximate, py::arg("text"),
               py::arg("max_denominator") = py::none(), py::kw_only(),
               py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
               R"(approximate(text, max_denominator) -> Fraction
approximate(text, max_denominator=None, *, max_numerator=None, fit=None) -> Fraction

The fraction closest to the literal's exact value among those with a
denominator from 1 to max_denominator: exactly
Fraction(text).limit_denominator(max_denominator), ties included.
approximate("3.14159265358979", 1000) is Fraction(355, 113).

max_denominator: an int from 1 to 2**64 - 1 (ValueError below 1,
OverflowError above).
Raises as translate does; OverflowError when the closest numerator doesn't
fit an int64.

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
    module.def("grid", &grid, py::arg("text"), py::arg("denominator"), py::kw_only(),
               py::arg("rounding") = py::none(),
               R"(grid(text, denominator, *, rounding="half-even") -> Fraction

The multiple of 1/denominator nearest the literal's exact value (not its
double): grid("5.19", 16) is Fraction(83, 16), the nearest sixteenth.

denominator: an int from 1 to 2**64 - 1.
rounding: how a value between two multiples is settled: "half-even" (the
default: the nearer, a tie to the even one, as round() of a Fraction),
"half-up" (a tie away from zero), "down", "up" or "toward-zero".
Raises as translate does; OverflowError when the numerator doesn't fit an
int64.)");
    module.def("mixed", &mixed, py::arg("fraction"), py::arg("separator") = " ",
               R"(mixed(fraction, separator=" ") -> str

The fraction as a mixed number: mixed(Fraction(83, 16)) is "5 3/16",
mixed(Fraction(-3, 2)) is "-1 1/2", a whole number stands alone ("3") and so
does a fraction below one ("3/4"). separator goes between the whole part and
the rest: mixed(Fraction(83, 16), "-") is "5-3/16".

fraction: anything with int numerator and denominator attributes, an int64
numerator over a uint64 denominator of at least 1 (ValueError otherwise).)");
    const auto shapeOf = [](py::object maxNumerator, py::object fit, py::object denominator,
                            py::object rounding, bool keepDenominator) {
        return Shape{std::move(maxNumerator), std::move(fit), std::move(denominator),
                     std::move(rounding), keepDenominator};
    };
    module.def(
        "translate_sequence",
        [shapeOf](py::handle texts, int mode, uint64_t maxDenominator, unsigned threads,
                  py::handle isMissing, py::object maxNumerator, py::object fit,
                  py::object denominator, py::object rounding, bool keepDenominator) {
            return translateSequence(
                texts, mode, maxDenominator, threads, isMissing,
                shapeOf(maxNumerator, fit, denominator, rounding, keepDenominator));
        },
        py::arg("texts"), py::arg("mode"), py::arg("max_denominator"), py::arg("threads"),
        py::arg("is_missing"), py::kw_only(), py::arg("max_numerator") = py::none(),
        py::arg("fit") = py::none(), py::arg("denominator") = py::none(),
        py::arg("rounding") = py::none(), py::arg("keep_denominator") = false);
    module.def(
        "translate_numpy",
        [shapeOf](const py::array& texts, int mode, uint64_t maxDenominator, unsigned threads,
                  py::handle isMissing, const py::object& mask, py::object maxNumerator,
                  py::object fit, py::object denominator, py::object rounding,
                  bool keepDenominator) {
            return translateNumpy(
                texts, mode, maxDenominator, threads, isMissing, mask,
                shapeOf(maxNumerator, fit, denominator, rounding, keepDenominator));
        },
        py::arg("texts"), py::arg("mode"), py::arg("max_denominator"), py::arg("threads"),
        py::arg("is_missing"), py::arg("mask"), py::kw_only(),
        py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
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
    module.attr("OUT_OF_MEMORY") = static_cast<int>(FRACLIT_NO_MEMORY);
    module.attr("NO_MEMORY") = static_cast<int>(FRACLIT_NO_MEMORY);
    module.attr("MISSING") = static_cast<int>(missingStatus);
}
