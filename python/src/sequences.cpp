// SPDX-License-Identifier: MIT
// Python objects: their texts copied with the GIL held, then translated
// without it (once the GIL is let go, another thread may replace a list's
// element and free the text a view would point into).
#include "sequences.hpp"

#include "block.hpp"
#include "options.hpp"
#include "text.hpp"
#include "threads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fraclit_python {
namespace {

// None, a float NaN (numpy's float64 is one) and whatever `isMissing` (the
// package's test for NaTs and numpy's other NaNs) says is missing.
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

// TypeError naming texts[index]; the error's `index` attribute is the index
// too, for a caller that gave a part of its texts (a Dask partition) to say
// where the element is in the whole.
[[noreturn]] void throwWrongElement(std::size_t index, PyObject* item) {
    std::string message =
        "texts[" + std::to_string(index) + "] must be str or bytes, not " + Py_TYPE(item)->tp_name;
    if (PyNumber_Check(item) != 0) {
        message += " (read the column as text, as pandas.read_csv(..., dtype=str) does)";
    }
    py::object error = py::reinterpret_steal<py::object>(
        PyObject_CallFunction(PyExc_TypeError, "s", message.c_str()));
    if (!error) {
        throw py::error_already_set();
    }
    error.attr("index") = py::int_(index);
    PyErr_SetObject(PyExc_TypeError, error.ptr());
    throw py::error_already_set();
}

// One chunk's texts, copied: their bytes one after another, each element's
// end among them (a missing one's is its start), the missing elements (from
// the chunk's start), and where the gathering stopped at an element it can't
// tell alone (neither a text nor None, a float NaN, pandas.NA or NaT), for the
// calling thread to ask Python about.
struct Gathered {
    std::string data;
    std::vector<std::size_t> ends;
    std::vector<std::size_t> missing;
    std::size_t stoppedAt = SIZE_MAX; // none
};

enum class ObjectKind { text, missing, unknown };

// pandas' missing values, or None each.
struct PandasMissing {
    py::object held[2] = {py::none(), py::none()};
    PyObject* notAvailable = nullptr;
    PyObject* notATime = nullptr;
};

// Appends a text object's bytes. Reads the object as memory only (its type's
// flags, a str's or bytes' contents, a float's value): the calling thread
// holds the GIL throughout, so no Python code runs to change it.
ObjectKind appendObject(PyObject* item, const PandasMissing& pandas, std::string& data) {
    if (PyUnicode_Check(item)) {
        appendStr(data, item);
        return ObjectKind::text;
    }
    if (PyBytes_Check(item)) {
        data.append(PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item)));
        return ObjectKind::text;
    }
    if (item == Py_None || item == pandas.notAvailable || item == pandas.notATime ||
        (PyFloat_Check(item) && std::isnan(PyFloat_AS_DOUBLE(item)))) {
        return ObjectKind::missing;
    }
    return ObjectKind::unknown;
}

// Gathers elements [from, end) of the chunk starting at `begin`. A worker
// (isMissing nullptr) stops at an element of unknown kind; the calling
// thread, with the GIL, asks isMissing about it, and raises TypeError for
// one that isn't missing. No signal handler may run meanwhile (one could
// change the objects), so Ctrl-C is seen only once the translation starts.
void gatherObjects(PyObject* const* items, const uint8_t* mask, const PandasMissing& pandas,
                   const py::handle* isMissing, std::size_t begin, std::size_t from,
                   std::size_t end, Gathered& gathered) {
    for (std::size_t i = from; i < end; ++i) {
        PyObject* item = items[i];
        bool missing = mask != nullptr && mask[i] != 0;
        if (!missing) {
            const ObjectKind kind = appendObject(item, pandas, gathered.data);
            if (kind == ObjectKind::unknown) {
                if (isMissing == nullptr) {
                    gathered.stoppedAt = i;
                    return;
                }
                if (!missingObject(item, *isMissing)) {
                    throwWrongElement(i, item);
                }
            }
            missing = kind != ObjectKind::text;
        }
        if (missing) {
            gathered.missing.push_back(i - begin);
        }
        gathered.ends.push_back(gathered.data.size());
    }
}

// Views of elements [begin, begin + size) of a chunk's gathered texts, the
// chunk starting at `first`.
void viewGathered(const Gathered& gathered, std::size_t first, std::size_t begin, std::size_t size,
                  Block& block) {
    const std::size_t offset = begin - first;
    const char* data = gathered.data.data();
    std::size_t start = offset == 0 ? 0 : gathered.ends[offset - 1];
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t end = gathered.ends[offset + i];
        block.texts[i] = std::string_view(data + start, end - start);
        start = end;
    }
    block.missingCount = 0;
    const auto from = std::lower_bound(gathered.missing.begin(), gathered.missing.end(), offset);
    for (auto at = from; at != gathered.missing.end() && *at < offset + size; ++at) {
        block.missing[block.missingCount++] = static_cast<uint16_t>(*at - offset);
    }
}

// pandas.NA and pandas.NaT, where pandas is imported (else no element can
// be either), or None.
PandasMissing pandasMissing() {
    PandasMissing pandas;
    const py::dict modules = py::module_::import("sys").attr("modules");
    if (modules.contains("pandas")) {
        pandas.held[0] = py::getattr(modules["pandas"], "NA", py::none());
        pandas.held[1] = py::getattr(modules["pandas"], "NaT", py::none());
    }
    pandas.notAvailable = pandas.held[0].ptr();
    pandas.notATime = pandas.held[1].ptr();
    return pandas;
}

// Owned references to a sequence's elements, taken before any Python code
// runs: code run for one element (its __class__, say) may empty the list,
// which frees the array of its item pointers and every element only the list
// held.
class HeldItems {
public:
    HeldItems(PyObject* const* items, std::size_t count) : items_(items, items + count) {
        for (PyObject* item : items_) {
            Py_INCREF(item);
        }
    }
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;
    ~HeldItems() {
        for (PyObject* item : items_) {
            Py_DECREF(item);
        }
    }

    PyObject* const* items() const { return items_.data(); }

private:
    std::vector<PyObject*> items_;
};

// translateObjects with pandas' missing values, found before the items were
// read: finding them may run Python code.
py::tuple translateObjectsWith(const PandasMissing& pandas, PyObject* const* items,
                               std::size_t count, const uint8_t* mask, const py::handle& isMissing,
                               const Batch& batch, unsigned threads) {
    const std::size_t used = threadCount(count, threads);
    Chunks chunks(count, used);
    std::vector<Gathered> gathered(chunks.count());
    runOnThreads(used, [&](std::size_t thread) {
        std::size_t index = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        while (chunks.claim(thread, index, begin, end)) {
            // Room for typical literals, so that the bytes are seldom moved.
            gathered[index].data.reserve(16 * (end - begin));
            gathered[index].ends.reserve(end - begin);
            gatherObjects(items, mask, pandas, nullptr, begin, begin, end, gathered[index]);
        }
    });
    // In order, so that a TypeError names the first element of a wrong type.
    // The elements are held from the first call into Python on.
    std::unique_ptr<HeldItems> held;
    for (std::size_t index = 0; index < gathered.size(); ++index) {
        if (gathered[index].stoppedAt != SIZE_MAX) {
            if (!held) {
                held = std::make_unique<HeldItems>(items, count);
            }
            const std::size_t begin = index * chunkSize;
            gatherObjects(held->items(), mask, pandas, &isMissing, begin, gathered[index].stoppedAt,
                          std::min(count, begin + chunkSize), gathered[index]);
        }
    }
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        translateInChunks(count, used, batch, out, interruption,
                          [&](Block& block, std::size_t begin, std::size_t size) {
                              const std::size_t index = begin / chunkSize;
                              viewGathered(gathered[index], index * chunkSize, begin, size, block);
                          });
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

} // namespace

// An array's object pointers stay where they are while Python code runs: the
// array can't be resized while this call holds it.
py::tuple translateObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                           const py::handle& isMissing, const Batch& batch, unsigned threads) {
    return translateObjectsWith(pandasMissing(), items, count, mask, isMissing, batch, threads);
}

// A list or tuple of str and bytes (and missing values).
py::tuple translateSequence(py::handle sequence, unsigned threads, py::handle isMissing,
                            const BatchArguments& given) {
    if (!PyList_Check(sequence.ptr()) && !PyTuple_Check(sequence.ptr())) {
        throw py::type_error("texts must be a list or a tuple");
    }
    const fraclit::TranslateOptions options = batchOptions(given);
    const MissingRule rule(given.missing, given.naValues, options.syntax);
    const PandasMissing pandas = pandasMissing();
    // A list can't change size while the GIL is held and no Python code
    // runs, as from here on until its elements are held.
    return translateObjectsWith(pandas, PySequence_Fast_ITEMS(sequence.ptr()),
                                static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr())),
                                nullptr, isMissing, Batch{options, rule.values()}, threads);
}

} // namespace fraclit_python
