// SPDX-License-Identifier: MIT
// fraclit's scalar functions in DuckDB: each call reads a chunk's string
// vector where DuckDB holds it and writes the results into the output vector.
#include "fraclit_duckdb.h"

#include "duckdb_capi.h"
#include "options.h"

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <cstring>
#include <string>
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

// The library's C++ options for what an option text sets: the parser
// (fraclit_sql_parse_options) starts from the defaults and sets the method,
// its bound, the syntax, the separator and reduce, nothing else.
static_assert(FRACLIT_METHOD_BOUNDED == static_cast<int>(fraclit::Method::bounded) &&
              FRACLIT_METHOD_EXACT == static_cast<int>(fraclit::Method::exact) &&
              FRACLIT_SYNTAX_PYTHON == static_cast<int>(fraclit::Syntax::python));

fraclit::TranslateOptions cppOptions(const fraclit_options& options) {
    fraclit::TranslateOptions cpp;
    cpp.method = static_cast<fraclit::Method>(options.method);
    cpp.maxDenominator = options.max_denominator;
    cpp.syntax = static_cast<fraclit::Syntax>(options.syntax);
    cpp.decimalSeparator = static_cast<char>(options.decimal_separator);
    cpp.reduce = options.reduce != 0;
    return cpp;
}

// The options of each row: the defaults, or the second argument's text,
// parsed again only when it changes from one row to the next.
struct RowOptions {
    const duckdb_string_t* texts = nullptr;
    std::string_view last;
    bool parsed = false;
    fraclit_sql_options options{};
    std::string tokens; // the room the parsed options' tokens point into
    fraclit::TranslateOptions cpp;
    char message[FRACLIT_SQL_MESSAGE_SIZE] = "";

    RowOptions() {
        fraclit_sql_parse_options("", 0, &options, nullptr, message, 1);
        cpp = cppOptions(options.translation);
    }

    // Whether row `row` has options other than the last row's.
    bool differs(idx_t row) const {
        return texts != nullptr && !(parsed && viewOf(texts[row]) == last);
    }
    // Reads row `row`'s; false with `message` set when its text isn't an
    // option text.
    bool parse(idx_t row) {
        last = viewOf(texts[row]);
        tokens.assign(last.size(), '\0');
        parsed = fraclit_sql_parse_options(last.data(), last.size(), &options, tokens.data(),
                                           message, 1) != 0;
        cpp = cppOptions(options.translation);
        return parsed;
    }
};

constexpr std::size_t BATCH = 64;

// Rows waiting for one call of the library's batch translation, all under
// the same options.
struct Batch {
    duckdb_function_info info;
    Part part;
    duckdb_vector output;
    uint64_t* outValidity = nullptr;
    std::string_view views[BATCH];
    idx_t rows[BATCH];
    std::size_t count = 0;

    void setNull(idx_t row) {
        if (outValidity == nullptr) {
            duckdb_vector_ensure_validity_writable(output);
            outValidity = duckdb_vector_get_validity(output);
        }
        duckdb_validity_set_row_invalid(outValidity, row);
    }

    // Writes the waiting rows; false after setting the query's error.
    bool flush(const RowOptions& options);
    bool write(idx_t row, std::string_view text, fraclit::Fraction fraction, int32_t status,
               const fraclit_sql_options& options);
};

bool Batch::flush(const RowOptions& options) {
    fraclit::Fraction fractions[BATCH];
    fraclit::NumberStatus statuses[BATCH];
    // Where tokens are named every text is asked the missing rule (a token
    // wins over a literal); else only those the batch refused, since a blank
    // text is never a literal.
    const bool tokens = options.options.tokens_length != 0;
    if (!tokens) {
        fraclit::translate(views, count, options.cpp, fractions, statuses);
    }
    const std::size_t size = count;
    count = 0;
    for (std::size_t k = 0; k < size; ++k) {
        auto status = static_cast<int32_t>(statuses[k]);
        if (tokens || statuses[k] != fraclit::NumberStatus::ok) {
            fraclit_fraction result{};
            status =
                fraclit_sql_translate(&options.options, views[k].data(), views[k].size(), &result);
            fractions[k] = {result.numerator, result.denominator};
        }
        if (!write(rows[k], views[k], fractions[k], status, options.options)) {
            return false;
        }
    }
    return true;
}

bool Batch::write(idx_t row, std::string_view text, fraclit::Fraction fraction, int32_t status,
                  const fraclit_sql_options& options) {
    if (part == STATUS) {
        const char* name = fraclit_status_name(status);
        duckdb_vector_assign_string_element_len(output, row, name, std::strlen(name));
        return true;
    }
    switch (fraclit_sql_outcome(&options, status)) {
    case FRACLIT_SQL_VALUE:
        break;
    case FRACLIT_SQL_NULL:
        setNull(row);
        return true;
    default: {
        char message[FRACLIT_SQL_MESSAGE_SIZE];
        fraclit_sql_describe_failure(&options.translation, text.data(), text.size(), status,
                                     message, 1);
        duckdb_scalar_function_set_error(info, message);
        return false;
    }
    }
    void* values = duckdb_vector_get_data(output);
    if (part == NUMERATOR) {
        static_cast<int64_t*>(values)[row] = fraction.numerator;
    } else if (part == DENOMINATOR) {
        static_cast<uint64_t*>(values)[row] = fraction.denominator;
    } else {
        char written[48];
        const size_t length =
            fraclit_sql_fraction_text({fraction.numerator, fraction.denominator}, written);
        duckdb_vector_assign_string_element_len(output, row, written, length);
    }
    return true;
}

void translateCall(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    Batch batch;
    batch.info = info;
    batch.part = *static_cast<const Part*>(duckdb_scalar_function_get_extra_info(info));
    batch.output = output;
    const idx_t rows = duckdb_data_chunk_get_size(input);
    duckdb_vector textVector = duckdb_data_chunk_get_vector(input, 0);
    const auto* texts = static_cast<const duckdb_string_t*>(duckdb_vector_get_data(textVector));
    const uint64_t* validity = duckdb_vector_get_validity(textVector);
    const uint64_t* optionValidity = nullptr;
    RowOptions options;
    if (duckdb_data_chunk_get_column_count(input) > 1) {
        duckdb_vector optionVector = duckdb_data_chunk_get_vector(input, 1);
        options.texts = static_cast<const duckdb_string_t*>(duckdb_vector_get_data(optionVector));
        optionValidity = duckdb_vector_get_validity(optionVector);
    }
    for (idx_t row = 0; row < rows; ++row) {
        if (!isValid(optionValidity, row)) {
            batch.setNull(row);
            continue;
        }
        if (!isValid(validity, row)) {
            // SQL's own missing value: NULL values, and the status says so.
            if (batch.part == STATUS) {
                const char* name = fraclit_status_name(FRACLIT_MISSING);
                duckdb_vector_assign_string_element_len(output, row, name, std::strlen(name));
            } else {
                batch.setNull(row);
            }
            continue;
        }
        if (options.differs(row)) {
            // The rows waiting were of the options before.
            if (!batch.flush(options)) {
                return;
            }
            if (!options.parse(row)) {
                duckdb_scalar_function_set_error(info, options.message);
                return;
            }
        }
        batch.views[batch.count] = viewOf(texts[row]);
        batch.rows[batch.count++] = row;
        if (batch.count == BATCH && !batch.flush(options)) {
            return;
        }
    }
    batch.flush(options);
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
    // DuckDB gives NULL for a NULL argument without calling a function,
    // unless it handles NULLs itself: the status of a NULL text is missing.
    if (*part == STATUS) {
        duckdb_scalar_function_set_special_handling(function);
    }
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
