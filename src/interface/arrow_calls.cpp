// SPDX-License-Identifier: MIT
// The C calls of <fraclit/arrow.h>: one column, one column as a struct, and
// a stream of chunks translated as they are asked for.
#include "arrow_internal.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace fraclit::arrow {
namespace {

// Wraps the column translation for C callers in three forms: three separate arrays, one struct
// array, or a stream that pulls a chunk from its input on each request. The struct call and the
// stream share translateToStruct, and both it and the three-array call rest on translateColumn.
// The stream call checks the schema and options first, then moves the input into a heap-allocated
// Stream that the callbacks reach through private_data until releaseStream frees it.
int32_t translateToStruct(const ArrowSchema& schema, const ArrowArray& array,
                          const fraclit_options* options, ArrowSchema& outSchema,
                          ArrowArray& outArray) {
    ArrowArray results[3];
    const int32_t code = translateColumn(schema, array, options, results);
    if (code != FRACLIT_ARROW_OK) {
        return code;
    }
    // makeStruct takes the three arrays over only when it succeeds, so after a failure they still
    // belong to this function and must be released here.
    if (!makeStruct(results, outSchema, outArray)) {
        for (ArrowArray& result : results) {
            release(result);
        }
        return FRACLIT_ARROW_OUT_OF_MEMORY;
    }
    return FRACLIT_ARROW_OK;
}

// The output stream's state: the input it owns, the input's schema, the
// options and the last error's words.
struct Stream {
    ArrowArrayStream input;
    ArrowSchema schema;
    fraclit_options options;
    char error[160];
};

Stream& streamOf(ArrowArrayStream* stream) {
    return *static_cast<Stream*>(stream->private_data);
}

// The input is not consulted: the result schema is the same whatever string format comes in.
int getSchema(ArrowArrayStream* stream, ArrowSchema* out) {
    if (!makeStructSchema(*out)) {
        std::snprintf(streamOf(stream).error, sizeof streamOf(stream).error,
                      "fraclit: out of memory");
        return ENOMEM;
    }
    return 0;
}

int getNext(ArrowArrayStream* stream, ArrowArray* out) {
    Stream& state = streamOf(stream);
    ArrowArray chunk;
    const int error = state.input.get_next(&state.input, &chunk);
    // The input's words are copied into this stream's own buffer, cut to 159 characters if longer,
    // and its error code is passed on unchanged.
    if (error != 0) {
        const char* words = state.input.get_last_error != nullptr
                                ? state.input.get_last_error(&state.input)
                                : nullptr;
        std::snprintf(state.error, sizeof state.error, "fraclit: the input stream failed: %s",
                      words != nullptr ? words : "(no message)");
        return error;
    }
    if (chunk.release == nullptr) {
        out->release = nullptr; // the end of the stream
        return 0;
    }
    ArrowSchema schema;
    const int32_t code = translateToStruct(state.schema, chunk, &state.options, schema, *out);
    // Released before the code is looked at, so that the failing path frees the chunk too; the
    // results lie in buffers of their own.
    chunk.release(&chunk);
    if (code != FRACLIT_ARROW_OK) {
        std::snprintf(state.error, sizeof state.error, "fraclit: a chunk gave %s",
                      fraclit_arrow_error_name(code));
        return EINVAL;
    }
    // The consumer takes the schema from getSchema, so the one built with each chunk is dropped.
    schema.release(&schema);
    return 0;
}

const char* lastError(ArrowArrayStream* stream) {
    const Stream& state = streamOf(stream);
    return state.error[0] != '\0' ? state.error : nullptr;
}

void releaseStream(ArrowArrayStream* stream) {
    Stream& state = streamOf(stream);
    // Both releases must come before the free, since the schema and the input live inside the
    // state.
    state.schema.release(&state.schema);
    state.input.release(&state.input);
    std::free(&state);
    stream->release = nullptr;
}

// The probe's buffers are on the stack, so there is nothing to free, but translateColumn refuses
// an array whose release is null.
void releaseProbe(ArrowArray* array) {
    array->release = nullptr;
}

// The input's schema, read and checked against an empty chunk of it.
int32_t readSchema(ArrowArrayStream& input, const fraclit_options* options, ArrowSchema& schema) {
    if (input.get_schema(&input, &schema) != 0) {
        return FRACLIT_ARROW_STREAM_FAILED;
    }
    if (schema.release == nullptr) {
        return FRACLIT_ARROW_RELEASED;
    }
    // A zero-length array of the schema's layout has buffers but reads none.
    const void* buffers[4] = {nullptr, nullptr, nullptr, nullptr};
    // Three buffers suit all the string layouts: offsets need exactly three, and views read it as
    // zero data buffers. The null pointers pass because the length is 0.
    ArrowArray probe{0, 0, 0, 3, 0, buffers, nullptr, nullptr, &releaseProbe, nullptr};
    // Copied before the probe changes, so the dictionary keeps the three buffers of a string
    // column while the probe becomes an index array with two.
    ArrowArray dictionary = probe;
    if (schema.dictionary != nullptr) {
        probe.n_buffers = 2;
        probe.dictionary = &dictionary;
    }
    ArrowArray results[3];
    const int32_t code = translateColumn(schema, probe, options, results);
    if (code == FRACLIT_ARROW_OK) {
        for (ArrowArray& result : results) {
            release(result);
        }
    } else {
        // On failure the schema is released here, so the caller has only its state to free.
        schema.release(&schema);
    }
    return code;
}

} // namespace
} // namespace fraclit::arrow

using namespace fraclit::arrow;

extern "C" {

// The outputs are written only on success, and the caller then owns all three arrays; the input
// stays the caller's.
int32_t fraclit_arrow_translate(const ArrowSchema* schema, const ArrowArray* array,
                                const fraclit_options* options, ArrowArray* numerators,
                                ArrowArray* denominators, ArrowArray* statuses) noexcept {
    if (schema == nullptr || array == nullptr || numerators == nullptr || denominators == nullptr ||
        statuses == nullptr) {
        return FRACLIT_ARROW_NULL_ARGUMENT;
    }
    ArrowArray results[3];
    const int32_t code = translateColumn(*schema, *array, options, results);
    if (code == FRACLIT_ARROW_OK) {
        *numerators = results[0];
        *denominators = results[1];
        *statuses = results[2];
    }
    return code;
}

int32_t fraclit_arrow_translate_struct(const ArrowSchema* schema, const ArrowArray* array,
                                       const fraclit_options* options, ArrowSchema* out_schema,
                                       ArrowArray* out_array) noexcept {
    if (schema == nullptr || array == nullptr || out_schema == nullptr || out_array == nullptr) {
        return FRACLIT_ARROW_NULL_ARGUMENT;
    }
    return translateToStruct(*schema, *array, options, *out_schema, *out_array);
}

int32_t fraclit_arrow_result_schema(ArrowSchema* out_schema) noexcept {
    if (out_schema == nullptr) {
        return FRACLIT_ARROW_NULL_ARGUMENT;
    }
    return makeStructSchema(*out_schema) ? FRACLIT_ARROW_OK : FRACLIT_ARROW_OUT_OF_MEMORY;
}

int32_t fraclit_arrow_translate_stream(ArrowArrayStream* input, const fraclit_options* options,
                                       ArrowArrayStream* output) noexcept {
    if (input == nullptr || output == nullptr) {
        return FRACLIT_ARROW_NULL_ARGUMENT;
    }
    if (input->release == nullptr || input->get_schema == nullptr || input->get_next == nullptr) {
        return FRACLIT_ARROW_RELEASED;
    }
    auto* state = static_cast<Stream*>(std::malloc(sizeof(Stream)));
    if (state == nullptr) {
        return FRACLIT_ARROW_OUT_OF_MEMORY;
    }
    // Chunks are translated after this call returns, so the stream keeps its own copy of the
    // options.
    state->options = copyOptions(options);
    const int32_t code = readSchema(*input, &state->options, state->schema);
    // The input has not been moved yet, so on an error it still belongs to the caller.
    if (code != FRACLIT_ARROW_OK) {
        std::free(state);
        return code;
    }
    state->input = *input;
    input->release = nullptr; // moved
    state->error[0] = '\0';
    *output = ArrowArrayStream{&getSchema, &getNext, &lastError, &releaseStream, state};
    return FRACLIT_ARROW_OK;
}

const char* fraclit_arrow_error_name(int32_t code) noexcept {
    static const char* const NAMES[] = {
        "ok",         "null argument", "released",        "unsupported format",
        "bad layout", "bad length",    "bad offsets",     "bad view",
        "bad index",  "out of memory", "invalid options", "stream failed"};
    // The table is indexed by code, so its order must follow the codes' values; with twelve names,
    // 11 is the last code found and 12 gives "unknown".
    if (code < 0 || code >= static_cast<int32_t>(sizeof NAMES / sizeof NAMES[0])) {
        return "unknown";
    }
    return NAMES[code];
}

} // extern "C"
