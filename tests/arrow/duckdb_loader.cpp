// SPDX-License-Identifier: MIT
#include "duckdb_loader.hpp"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace fraclit::test {
namespace {

// Resolves DuckDB's C functions from a shared library at run time and runs SQL through them.
// loadDuckDB opens the library and has loadAll fill one pointer per name in FRACLIT_DUCKDB_CALLS,
// stopping at the first name that dlsym doesn't find. Database and takeError call DuckDB only
// through that table, so loadDuckDB must have succeeded before either is used.
bool loadAll(void* handle, DuckDB& api, std::string& why) {
#define FRACLIT_DUCKDB_LOAD(name)                                                                  \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                         \
    if (api.name == nullptr) {                                                                     \
        why = "libduckdb.so has no " #name;                                                        \
        return false;                                                                              \
    }
    FRACLIT_DUCKDB_CALLS(FRACLIT_DUCKDB_LOAD)
#undef FRACLIT_DUCKDB_LOAD
    return true;
}

} // namespace

const DuckDB* loadDuckDB(std::string& why) {
    // These statics make the first call decide for the whole process: a failure isn't retried,
    // even if the variable is set later.
    static DuckDB api;
    static std::string failure;
    static const bool loaded = [] {
        const char* path = std::getenv("FRACLIT_DUCKDB_LIBRARY");
        if (path == nullptr || path[0] == '\0') {
            failure = "FRACLIT_DUCKDB_LIBRARY is not set (tests/arrow/fetch_duckdb.sh fetches "
                      "the library)";
            return false;
        }
        // RTLD_NOW makes unresolved symbols fail here instead of at some later call.
        void* handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            failure = std::string("can't load ") + path + ": " + (error ? error : "?");
            return false;
        }
        return loadAll(handle, api, failure);
    }();
    why = failure;
    return loaded ? &api : nullptr;
}

bool duckdbRequired() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts; "1" or "TRUE" gives false.
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

Database::Database(const DuckDB& api) : api_(api) {
    // If either step fails, connection_ stays null and nothing is thrown, so callers have to check
    // connection().
    if (api_.duckdb_open(nullptr, &database_) == DuckDBSuccess) {
        if (api_.duckdb_connect(database_, &connection_) != DuckDBSuccess) {
            connection_ = nullptr;
        }
    }
}

Database::~Database() {
    if (connection_ != nullptr) {
        api_.duckdb_disconnect(&connection_);
    }
    if (database_ != nullptr) {
        api_.duckdb_close(&database_);
    }
}

bool Database::run(const std::string& sql, std::string& error) const {
    duckdb_result result;
    const bool ok = api_.duckdb_query(connection_, sql.c_str(), &result) == DuckDBSuccess;
    if (!ok) {
        const char* message = api_.duckdb_result_error(&result);
        error = message != nullptr ? message : "(no message)";
    }
    // The message belongs to the result, so it is copied first; a failed query's result needs
    // destroying too.
    api_.duckdb_destroy_result(&result);
    return ok;
}

int64_t Database::value(const std::string& sql, std::string& error) const {
    duckdb_result result;
    // A query can also yield -1, and `error` is left untouched on success, so pass it in empty to
    // tell the two apart.
    int64_t value = -1;
    if (api_.duckdb_query(connection_, sql.c_str(), &result) == DuckDBSuccess) {
        value = api_.duckdb_value_int64(&result, 0, 0);
    } else {
        const char* message = api_.duckdb_result_error(&result);
        error = message != nullptr ? message : "(no message)";
    }
    api_.duckdb_destroy_result(&result);
    return value;
}

// The record is passed by value, so the caller's own handle dangles afterwards and must not be
// used again.
std::string takeError(const DuckDB& api, duckdb_error_data error) {
    std::string message;
    if (error != nullptr && api.duckdb_error_data_has_error(error)) {
        const char* text = api.duckdb_error_data_message(error);
        message = text != nullptr ? text : "(no message)";
    }
    if (error != nullptr) {
        api.duckdb_destroy_error_data(&error);
    }
    return message;
}

} // namespace fraclit::test
