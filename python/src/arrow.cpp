// SPDX-License-Identifier: MIT
// translate_array's Arrow side: any object with __arrow_c_array__ or
// __arrow_c_stream__ (pyarrow, polars, DuckDB, pandas >= 2.2) read through
// the Arrow C Data Interface where it lies, and results that are Arrow too.
//
// translate_arrow(source, method, max_denominator, syntax, separator, ...):
// the options as translate_array's checked arguments number them (the C
// interface's values; the pairs in lowest terms as the scalar calls give
// them). The results: numpy arrays of int64, uint64 and uint8 (the buffers
// of the Arrow results, no copy, for an array; joined for a stream), or with
// arrow=True an ArrowResult (for an array: __arrow_c_array__, a struct of
// numerator, denominator and status) or an ArrowResultStream (for a stream:
// __arrow_c_stream__, one such struct per chunk).
#include "arrow.hpp"

#include <fraclit/arrow.h>
#include <fraclit/fraclit.h>

#include <pybind11/numpy.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace fraclit::python {
namespace {

// One translated chunk: the struct array and its schema, released with it.
struct Held {
    // Zeroed, so both release callbacks start null and the destructor skips whichever struct was
    // never filled. A stream's chunks fill only the array; their schema stays empty.
    ArrowSchema schema{};
    ArrowArray array{};
    Held() = default;
    // A copy would hold the same release callbacks and private data, and the two destructors would
    // release one result twice. Chunks are shared through the shared_ptr instead.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (array.release != nullptr) {
            array.release(&array);
        }
        if (schema.release != nullptr) {
            schema.release(&schema);
        }
    }
};

using Chunk = std::shared_ptr<const Held>;

// Turns a C interface code into the Python exception that suits it: TypeError for a column of
// another type, MemoryError (pybind11's translation of std::bad_alloc) and ValueError for the
// rest. The translating callers reach it only after their GIL-free block has ended.
[[noreturn]] void raise(int32_t code) {
    const std::string message =
        std::string("fraclit: the Arrow column can't be read: ") + fraclit_arrow_error_name(code);
    if (code == FRACLIT_ARROW_UNSUPPORTED_FORMAT) {
        throw py::type_error(message + " (a string column: u, U, vu or a dictionary of them)");
    }
    if (code == FRACLIT_ARROW_OUT_OF_MEMORY) {
        throw std::bad_alloc();
    }
    throw py::value_error(message);
}

// The pointer is borrowed: the capsule still owns the struct, so the caller must keep the capsule
// alive while using it. A wrong name or a non-capsule makes PyCapsule_GetPointer set a Python
// error, which error_already_set carries on.
void* capsulePointer(const py::handle& capsule, const char* name) {
    void* pointer = PyCapsule_GetPointer(capsule.ptr(), name);
    if (pointer == nullptr) {
        throw py::error_already_set();
    }
    return pointer;
}

// ---- Exports: each a view of a chunk that keeps it alive, its children
// each holding the chunk too, so that a consumer may move one out.

void releaseChild(ArrowArray* array) {
    // Drops this child's own reference to the chunk; the buffers go with the last reference. The
    // null release set next is how the Arrow interface marks a struct as released.
    delete static_cast<Chunk*>(array->private_data);
    array->release = nullptr;
}

// What an exported struct array's private_data points to. `pointers` refers to `children` in the
// same block, so a block must stay where it was allocated until releaseExport deletes it.
struct ExportBlock {
    ArrowArray children[3];
    ArrowArray* pointers[3];
    Chunk chunk;
};

void releaseExport(ArrowArray* array) {
    auto* block = static_cast<ExportBlock*>(array->private_data);
    // A consumer that moved a child out has nulled its release here, so that child is skipped and
    // lives on by its own chunk reference. The loop must come before the delete, since the child
    // structs are inside the block.
    for (ArrowArray& child : block->children) {
        if (child.release != nullptr) {
            child.release(&child);
        }
    }
    delete block;
    array->release = nullptr;
}

// Exports without copying any values: the structs are copied, the buffer pointers in them still
// lead into the chunk, and only the ownership fields are replaced. Each export can thus be
// released on its own, in any order, while the chunk's original callbacks run once, from Held.
void exportChunk(const Chunk& chunk, ArrowArray& out) {
    auto block = std::make_unique<ExportBlock>();
    block->chunk = chunk;
    for (int i = 0; i < 3; ++i) {
        block->children[i] = *chunk->array.children[i];
        block->children[i].private_data = new Chunk(chunk);
        block->children[i].release = &releaseChild;
        block->pointers[i] = &block->children[i];
    }
    out = chunk->array;
    out.children = block->pointers;
    out.release = &releaseExport;
    // From here the block belongs to `out`, and releaseExport frees it.
    out.private_data = block.release();
}

void exportSchema(ArrowSchema& out) {
    const int32_t code = fraclit_arrow_result_schema(&out);
    if (code != FRACLIT_ARROW_OK) {
        raise(code);
    }
}

// Runs when Python drops a capsule. It can't raise from there, so a failed lookup is cleared and
// nothing is freed.
template <typename Arrow> void destroyCapsule(PyObject* capsule, const char* name) {
    auto* value = static_cast<Arrow*>(PyCapsule_GetPointer(capsule, name));
    if (value == nullptr) {
        PyErr_Clear();
        return;
    }
    // A consumer that took the contents leaves release null, and then only the struct's own memory
    // remains to be freed. Otherwise nobody took them and they are released here first.
    if (value->release != nullptr) {
        value->release(value);
    }
    delete value;
}

py::capsule schemaCapsule() {
    auto schema = std::make_unique<ArrowSchema>();
    exportSchema(*schema);
    py::capsule capsule(schema.get(), "arrow_schema",
                        [](PyObject* o) { destroyCapsule<ArrowSchema>(o, "arrow_schema"); });
    // This is unique_ptr's release, which gives up the pointer, not the Arrow callback. It comes
    // after the capsule exists, so that the struct has one owner at each moment: the unique_ptr
    // before, the capsule's destructor after.
    schema.release();
    return capsule;
}

class ArrowResult {
public:
    explicit ArrowResult(Chunk chunk) : chunk_(std::move(chunk)) {}

    // The requested schema is ignored: the struct's own types are always given. Each call makes a
    // fresh export, so one result can be consumed several times.
    py::tuple arrowArray(const py::object& /* requested_schema */) const {
        py::capsule schema = schemaCapsule();
        auto array = std::make_unique<ArrowArray>();
        exportChunk(chunk_, *array);
        py::capsule capsule(array.get(), "arrow_array",
                            [](PyObject* o) { destroyCapsule<ArrowArray>(o, "arrow_array"); });
        array.release();
        return py::make_tuple(schema, capsule);
    }

    int64_t length() const { return chunk_->array.length; }

private:
    Chunk chunk_;
};

// A stream over translated chunks, each exported in turn.
struct StreamState {
    // Shared and const, so several streams can go over the same chunks, each with its own `next`.
    std::shared_ptr<const std::vector<Chunk>> chunks;
    std::size_t next = 0;
};

ArrowArrayStream streamOf(std::shared_ptr<const std::vector<Chunk>> chunks) {
    ArrowArrayStream stream{};
    stream.get_schema = [](ArrowArrayStream*, ArrowSchema* out) {
        // A C callback reports by an errno-style number, so any failing code becomes 12 instead of
        // an exception.
        return fraclit_arrow_result_schema(out) == FRACLIT_ARROW_OK ? 0 : 12; // ENOMEM
    };
    stream.get_next = [](ArrowArrayStream* s, ArrowArray* out) {
        auto& state = *static_cast<StreamState*>(s->private_data);
        // The end of a stream is a success with a null release. With two chunks, the first two
        // calls export chunks 0 and 1 and the third, with next == 2, marks the end; later calls do
        // the same.
        if (state.next == state.chunks->size()) {
            out->release = nullptr;
            return 0;
        }
        exportChunk((*state.chunks)[state.next++], *out);
        return 0;
    };
    stream.get_last_error = [](ArrowArrayStream*) -> const char* { return nullptr; };
    stream.release = [](ArrowArrayStream* s) {
        delete static_cast<StreamState*>(s->private_data);
        s->release = nullptr;
    };
    stream.private_data = new StreamState{std::move(chunks), 0};
    return stream;
}

class ArrowResultStream {
public:
    explicit ArrowResultStream(std::vector<Chunk> chunks)
        : chunks_(std::make_shared<const std::vector<Chunk>>(std::move(chunks))) {}

    // Starts a new stream at the first chunk on each call; the chunks themselves are shared, not
    // copied.
    py::capsule arrowStream(const py::object& /* requested_schema */) const {
        auto stream = std::make_unique<ArrowArrayStream>(streamOf(chunks_));
        py::capsule capsule(stream.get(), "arrow_array_stream", [](PyObject* o) {
            destroyCapsule<ArrowArrayStream>(o, "arrow_array_stream");
        });
        stream.release();
        return capsule;
    }

    std::size_t chunks() const { return chunks_->size(); }

private:
    std::shared_ptr<const std::vector<Chunk>> chunks_;
};

// ---- Reading.

Chunk translateArray(const py::object& source, const fraclit_options& options) {
    // This tuple keeps both capsules, and so the borrowed schema and array below, alive until the
    // translation is done.
    const py::tuple capsules = source.attr("__arrow_c_array__")();
    if (capsules.size() != 2) {
        throw py::type_error("__arrow_c_array__ must give a schema and an array capsule");
    }
    const auto* schema =
        static_cast<const ArrowSchema*>(capsulePointer(capsules[0], "arrow_schema"));
    const auto* array = static_cast<const ArrowArray*>(capsulePointer(capsules[1], "arrow_array"));
    auto held = std::make_shared<Held>();
    int32_t code = 0;
    {
        // No Python object may be touched in this block. The code is kept and raised after it,
        // once the GIL is held again.
        py::gil_scoped_release unlocked;
        code = fraclit_arrow_translate_struct(schema, array, &options, &held->schema, &held->array);
    }
    if (code != FRACLIT_ARROW_OK) {
        raise(code);
    }
    return held;
}

std::vector<Chunk> translateStream(const py::object& source, const fraclit_options& options) {
    const py::object capsule = source.attr("__arrow_c_stream__")();
    auto* input = static_cast<ArrowArrayStream*>(capsulePointer(capsule, "arrow_array_stream"));
    // Left uninitialized: it is used and released only when fraclit_arrow_translate_stream gives
    // OK.
    ArrowArrayStream output;
    std::vector<Chunk> chunks;
    int32_t code = 0;
    int failure = 0;
    // The stream's error text, copied while the stream is still open, because the pointer from
    // get_last_error isn't valid after its release.
    std::string words;
    {
        py::gil_scoped_release unlocked;
        code = fraclit_arrow_translate_stream(input, &options, &output);
        while (code == FRACLIT_ARROW_OK) {
            auto held = std::make_shared<Held>();
            failure = output.get_next(&output, &held->array);
            if (failure != 0) {
                const char* error = output.get_last_error(&output);
                words = error != nullptr ? error : "the stream failed";
                break;
            }
            // A null release is the end of the stream, not a chunk; the empty Held is simply
            // dropped.
            if (held->array.release == nullptr) {
                break;
            }
            chunks.push_back(std::move(held));
        }
        if (code == FRACLIT_ARROW_OK) {
            output.release(&output);
        }
    }
    if (code != FRACLIT_ARROW_OK) {
        raise(code);
    }
    // One failed chunk fails the whole call: the chunks translated before it are discarded with
    // the vector.
    if (failure != 0) {
        throw py::value_error(words);
    }
    return chunks;
}

// The numpy face of one chunk: its buffers, kept alive by the arrays.
py::tuple numpyOf(const Chunk& chunk) {
    const auto count = static_cast<py::ssize_t>(chunk->array.length);
    ArrowArray* const* children = chunk->array.children;
    // Holds one more reference to the chunk and is the base of all three arrays, so the buffers
    // outlive the ArrowResult's absence and go when the last array does. Buffer 1 of a primitive
    // Arrow array is its values (0 is the validity bitmap), so null rows are told here by their
    // status alone. Values are read from the buffer's start, which relies on an offset of 0.
    py::capsule base(new Chunk(chunk), [](void* p) { delete static_cast<Chunk*>(p); });
    return py::make_tuple(
        py::array_t<int64_t>(count, static_cast<const int64_t*>(children[0]->buffers[1]), base),
        py::array_t<uint64_t>(count, static_cast<const uint64_t*>(children[1]->buffers[1]), base),
        py::array_t<uint8_t>(count, static_cast<const uint8_t*>(children[2]->buffers[1]), base));
}

// The chunks joined into fresh numpy arrays.
py::tuple numpyOf(const std::vector<Chunk>& chunks) {
    // Summed first, so each array is allocated once at its full length; a stream without chunks
    // gives three empty arrays.
    py::ssize_t total = 0;
    for (const Chunk& chunk : chunks) {
        total += static_cast<py::ssize_t>(chunk->array.length);
    }
    py::array_t<int64_t> numerators(total);
    py::array_t<uint64_t> denominators(total);
    py::array_t<uint8_t> statuses(total);
    std::size_t at = 0;
    for (const Chunk& chunk : chunks) {
        const auto count = static_cast<std::size_t>(chunk->array.length);
        ArrowArray* const* children = chunk->array.children;
        // `at` counts rows, not bytes. With chunks of 3 and 2 rows, total is 5 and the second
        // chunk is copied to rows 3 and 4: 16 bytes each of numerators and denominators, 2 of
        // statuses.
        std::memcpy(numerators.mutable_data() + at, children[0]->buffers[1], count * 8);
        std::memcpy(denominators.mutable_data() + at, children[1]->buffers[1], count * 8);
        std::memcpy(statuses.mutable_data() + at, children[2]->buffers[1], count);
        at += count;
    }
    return py::make_tuple(numerators, denominators, statuses);
}

py::object translateArrow(const py::object& source, int32_t method, uint64_t maxDenominator,
                          int32_t syntax, int32_t separator, uint64_t maxNumerator, int32_t fit,
                          uint64_t denominator, int32_t rounding, bool keepDenominator,
                          bool arrow) {
    // The initializer gives a value to every field, including those not assigned below.
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = method;
    options.max_denominator = maxDenominator;
    options.syntax = syntax;
    options.decimal_separator = separator;
    // Every pair in lowest terms, as the scalar calls' Fractions are; only
    // the continued fraction's may not be already.
    options.reduce = method == FRACLIT_METHOD_CONTINUED_FRACTION;
    options.max_numerator = maxNumerator;
    options.fit = fit;
    options.denominator = denominator;
    options.rounding = rounding;
    options.keep_denominator = keepDenominator ? 1 : 0;
    // An option the method doesn't read makes every text invalid, as the
    // keyword checks refuse it.
    options.unused_invalid = 1;
    return translateArrowWith(source, options, arrow);
}

} // namespace

py::object translateArrowWith(const py::object& source, const fraclit_options& options,
                              bool arrow) {
    // An object that offers both protocols is read as one array, which spares the numpy results a
    // copy.
    if (py::hasattr(source, "__arrow_c_array__")) {
        Chunk chunk = translateArray(source, options);
        // Only one arm of the conditional runs, so the chunk is either moved or read, never both.
        return arrow ? py::cast(ArrowResult(std::move(chunk))) : py::object(numpyOf(chunk));
    }
    if (py::hasattr(source, "__arrow_c_stream__")) {
        std::vector<Chunk> chunks = translateStream(source, options);
        return arrow ? py::cast(ArrowResultStream(std::move(chunks))) : py::object(numpyOf(chunks));
    }
    throw py::type_error("an Arrow column has __arrow_c_array__ or __arrow_c_stream__");
}

// The classes must be registered before translate_arrow returns one, since py::cast needs a
// registered type.
void defineArrow(py::module_& module) {
    py::class_<ArrowResult>(module, "ArrowResult",
                            "translate_arrow's result for an array: a struct of numerator "
                            "(int64), denominator (uint64) and status (int8), null where the "
                            "status isn't OK; any Arrow library reads it by __arrow_c_array__")
        .def("__arrow_c_array__", &ArrowResult::arrowArray,
             py::arg("requested_schema") = py::none())
        .def("__len__", &ArrowResult::length);
    py::class_<ArrowResultStream>(module, "ArrowResultStream",
                                  "translate_arrow's result for a stream: one ArrowResult's "
                                  "struct per chunk, by __arrow_c_stream__")
        .def("__arrow_c_stream__", &ArrowResultStream::arrowStream,
             py::arg("requested_schema") = py::none())
        .def_property_readonly("chunks", &ArrowResultStream::chunks);
    module.def("translate_arrow", &translateArrow, py::arg("source"), py::arg("method"),
               py::arg("max_denominator"), py::arg("syntax"), py::arg("separator"), py::kw_only(),
               py::arg("max_numerator") = 0, py::arg("fit") = 0, py::arg("denominator") = 0,
               py::arg("rounding") = 0, py::arg("keep_denominator") = false,
               py::arg("arrow") = false,
               "The Arrow column `source` (__arrow_c_array__ or __arrow_c_stream__) translated "
               "under the options as the C interface numbers them: (numerators, denominators, "
               "statuses) as numpy arrays, or with arrow=True an ArrowResult or "
               "ArrowResultStream.");
}

} // namespace fraclit::python
