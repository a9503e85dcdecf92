// SPDX-License-Identifier: MIT
// fraclit's scalar functions in DuckDB: each call reads a chunk's string
// vector where DuckDB holds it and writes the results into the output vector.
#include "fraclit_duckdb.h"

#include "duckdb_capi.h"
#include "options.h"

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <cstring>
#include <string_view>

namespace {

enum Part { FRACTION, NUMERATOR, DENOMINATOR, STATUS };

std::string_view viewOf(const duckdb_string_t& text) {
    const uint32_t length = text.value.inlined.length;
    return std::string_view(length <= 12 ? text.value.inlined.inlined : text.value.pointer.ptr,
                            length);
}

bool isValid(const uint64_t* validity, idx_t row) {
    return validity == nullptr || (validity[row / 64] >> (row % 64) & 1) != 0;
}

// The options of each row: the defaults, or the second argument's text,
// parsed again only when it changes from one row to the next.
struct RowOptions {
    const duckdb_string_t* texts = nullptr;
    const uint64_t* validity = nullptr;
    std::string_view last;
    bool parsed = false;
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    char message[FRACLIT_SQL_MESSAGE_SIZE] = "";

    // False with `message` set when the row's text isn't an option text.
    bool at(idx_t row) {
        if (texts == nullptr) {
            return true;
        }
        const std::string_view text = viewOf(texts[row]);
        if (parsed && text == last) {
            return true;
        }
        parsed = fraclit_sql_parse_options(text.data(), text.size(), &options, message, 1) != 0;
        last = text;
        return parsed;
    }
};

// The status of one text under the options, blank texts missing.
int32_t translateText(std::string_view text, const fraclit_options& options,
                      fraclit_fraction& fraction) {
    const int32_t status = fraclit_translate_with(text.data(), text.size(), &options, &fraction);
    if (status == FRACLIT_INVALID &&
        fraclit::isMissingText(text, options.syntax == FRACLIT_SYNTAX_PYTHON
                                         ? fraclit::Syntax::python
                                         : fraclit::Syntax::strict)) {
        return FRACLIT_MISSING;
    }
    return status;
}

// Writes row `row` of the output; false after setting the query's error.
bool writeRow(duckdb_function_info info, Part part, duckdb_vector output, idx_t row,
              std::string_view text, const fraclit_options& options, uint64_t*& outValidity) {
    fraclit_fraction fraction{0, 0};
    const int32_t status = translateText(text, options, fraction);
    if (part == STATUS) {
        const char* name = fraclit_status_name(status);
        duckdb_vector_assign_string_element_len(output, row, name, std::strlen(name));
        return true;
    }
    if (status == FRACLIT_MISSING) {
        if (outValidity == nullptr) {
            duckdb_vector_ensure_validity_writable(output);
            outValidity = duckdb_vector_get_validity(output);
        }
        duckdb_validity_set_row_invalid(outValidity, row);
        return true;
    }
    if (status != FRACLIT_OK) {
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        fraclit_sql_describe_failure(&options, text.data(), text.size(), status, message, 1);
        duckdb_scalar_function_set_error(info, message);
        return false;
    }
    void* values = duckdb_vector_get_data(output);
    if (part == NUMERATOR) {
        static_cast<int64_t*>(values)[row] = fraction.numerator;
    } else if (part == DENOMINATOR) {
        static_cast<uint64_t*>(values)[row] = fraction.denominator;
    } else {
        char written[48];
        const size_t length = fraclit_sql_fraction_text(fraction, written);
        duckdb_vector_assign_string_element_len(output, row, written, length);
    }
    return true;
}

void translateCall(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const Part part = *static_cast<const Part*>(duckdb_scalar_function_get_extra_info(info));
    const idx_t rows = duckdb_data_chunk_get_size(input);
    duckdb_vector textVector = duckdb_data_chunk_get_vector(input, 0);
    const auto* texts = static_cast<const duckdb_string_t*>(duckdb_vector_get_data(textVector));
    const uint64_t* validity = duckdb_vector_get_validity(textVector);
    RowOptions options;
    if (duckdb_data_chunk_get_column_count(input) > 1) {
        duckdb_vector optionVector = duckdb_data_chunk_get_vector(input, 1);
        options.texts = static_cast<const duckdb_string_t*>(duckdb_vector_get_data(optionVector));
        options.validity = duckdb_vector_get_validity(optionVector);
    }
    uint64_t* outValidity = nullptr;
    for (idx_t row = 0; row < rows; ++row) {
        if (!isValid(validity, row) || !isValid(options.validity, row)) {
            if (outValidity == nullptr) {
                duckdb_vector_ensure_validity_writable(output);
                outValidity = duckdb_vector_get_validity(output);
            }
            duckdb_validity_set_row_invalid(outValidity, row);
            continue;
        }
        if (!options.at(row)) {
            duckdb_scalar_function_set_error(info, options.message);
            return;
        }
        if (!writeRow(info, part, output, row, viewOf(texts[row]), options.options, outValidity)) {
            return;
        }
    }
}

// One form of a function: its name, its arguments (one or two VARCHARs) and
// what it gives.
duckdb_scalar_function makeFunction(const char* name, int arguments, duckdb_type result,
                                    const Part* part) {
    duckdb_scalar_function function = duckdb_create_scalar_function();
    duckdb_scalar_function_set_name(function, name);
    duckdb_logical_type varchar = duckdb_create_logical_type(DUCKDB_TYPE_VARCHAR);
    for (int i = 0; i < arguments; ++i) {
        duckdb_scalar_function_add_parameter(function, varchar);
    }
    duckdb_destroy_logical_type(&varchar);
    duckdb_logical_type type = duckdb_create_logical_type(result);
    duckdb_scalar_function_set_return_type(function, type);
    duckdb_destroy_logical_type(&type);
    duckdb_scalar_function_set_extra_info(function, const_cast<Part*>(part), nullptr);
    duckdb_scalar_function_set_function(function, &translateCall);
    return function;
}

bool registerFunction(duckdb_connection connection, const char* name, duckdb_type result,
                      const Part* part) {
    duckdb_scalar_function_set set = duckdb_create_scalar_function_set(name);
    bool ok = true;
    for (int arguments = 1; arguments <= 2; ++arguments) {
        duckdb_scalar_function function = makeFunction(name, arguments, result, part);
        ok = ok && duckdb_add_scalar_function_to_set(set, function) == DuckDBSuccess;
        duckdb_destroy_scalar_function(&function);
    }
    ok = ok && duckdb_register_scalar_function_set(connection, set) == DuckDBSuccess;
    duckdb_destroy_scalar_function_set(&set);
    return ok;
}

} // namespace

extern "C" int fraclit_duckdb_register(struct _duckdb_connection* connection) {
    static const Part PARTS[] = {FRACTION, NUMERATOR, DENOMINATOR, STATUS};
    static const char* const NAMES[] = {"fraclit", "fraclit_numerator", "fraclit_denominator",
                                        "fraclit_status"};
    static const duckdb_type RESULTS[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_BIGINT,
                                          DUCKDB_TYPE_UBIGINT, DUCKDB_TYPE_VARCHAR};
    if (connection == nullptr) {
        return DuckDBError;
    }
    for (int i = 0; i < 4; ++i) {
        if (!registerFunction(connection, NAMES[i], RESULTS[i], &PARTS[i])) {
            return DuckDBError;
        }
    }
    return DuckDBSuccess;
}
