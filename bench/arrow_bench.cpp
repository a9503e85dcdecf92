// SPDX-License-Identifier: MIT
// The Arrow calls on a DuckDB column of 10^6 typical literals, in each
// layout DuckDB exports, against fraclit_translate_batch_with and the C++
// batch call on the very buffers of the U layout (int64 offsets, its own);
// and fraclit's registered DuckDB function against DuckDB's
// TRY_CAST(x AS DOUBLE) on the same column, both in one thread. DuckDB
// comes from $FRACLIT_DUCKDB_LIBRARY (tests/arrow/fetch_duckdb.sh); without
// it nothing is measured.
#include "duckdb_columns.hpp"
#include "literals.hpp"

#include <fraclit/arrow.h>
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fraclit::bench {
namespace {

constexpr int64_t ROWS = 1000000;

struct Setup {
    const test::DuckDB* api = nullptr;
    std::unique_ptr<test::Database> database;
    std::unique_ptr<test::ExportedColumn> columns[3]; // u, U, vu
    std::string why;
};

// The typical literals the library translates: every one is, so that the
// registered function raises no error.
std::vector<std::string> literals() {
    std::vector<std::string> kept;
    for (const std::string& literal : typicalLiterals()) {
        if (fraclit_translate(literal.data(), literal.size(), nullptr) == FRACLIT_OK) {
            kept.push_back(literal);
        }
    }
    return kept;
}

bool makeTable(const test::Database& database, std::string& why) {
    const std::vector<std::string> texts = literals();
    std::string sql = "CREATE TABLE lits (id BIGINT, x VARCHAR); INSERT INTO lits VALUES ";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sql += (i == 0 ? "(" : ", (") + std::to_string(i) + ", " + test::quoted(texts[i]) + ")";
    }
    sql += "; CREATE TABLE t AS SELECT x FROM range(" + std::to_string(ROWS) +
           ") AS r(i) JOIN lits ON lits.id = i % " + std::to_string(texts.size()) +
           " ORDER BY i; SET threads = 1";
    return database.run(sql, why);
}

bool registerFunctions(const test::Database& database, std::string& why) {
    void* module = dlopen(FRACLIT_DUCKDB_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        why = std::string("can't load the module: ") + dlerror();
        return false;
    }
    auto registerAll =
        reinterpret_cast<int (*)(duckdb_connection)>(dlsym(module, "fraclit_duckdb_register"));
    if (registerAll == nullptr || registerAll(database.connection()) != 0) {
        why = "fraclit_duckdb_register failed";
        return false;
    }
    return true;
}

bool exportLayouts(Setup& setup) {
    const char* settings[] = {
        "SET arrow_large_buffer_size = false; SET produce_arrow_string_view = false",
        "SET arrow_large_buffer_size = true",
        "SET arrow_large_buffer_size = false; SET produce_arrow_string_view = true; "
        "SET arrow_output_version = '1.4'"};
    for (int i = 0; i < 3; ++i) {
        setup.columns[i] = std::make_unique<test::ExportedColumn>();
        if (!setup.database->run(settings[i], setup.why) ||
            !test::exportColumn(*setup.api, *setup.database, "SELECT x FROM t", *setup.columns[i],
                                setup.why)) {
            return false;
        }
    }
    return true;
}

Setup& setup() {
    static Setup made = [] {
        Setup s;
        s.api = test::loadDuckDB(s.why);
        if (s.api == nullptr) {
            return s;
        }
        s.database = std::make_unique<test::Database>(*s.api);
        if (!makeTable(*s.database, s.why) || !registerFunctions(*s.database, s.why) ||
            !exportLayouts(s)) {
            s.api = nullptr;
        }
        return s;
    }();
    return made;
}

bool ready(benchmark::State& state) {
    if (setup().api == nullptr) {
        state.SkipWithError(("DuckDB can't be had: " + setup().why).c_str());
        return false;
    }
    fraclit_translate("1", 1, nullptr); // the pattern compiled outside the timing
    return true;
}

// fraclit_translate_batch_with over each chunk of DuckDB's U export, its
// offsets and data read where DuckDB put them.
void BM_batchCall_duckdbU(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const test::ExportedColumn& column = *setup().columns[1];
    std::vector<fraclit_fraction> results(static_cast<std::size_t>(ROWS));
    std::vector<uint8_t> statuses(static_cast<std::size_t>(ROWS));
    for (auto _ : state) {
        std::size_t at = 0;
        for (std::size_t c = 0; c < column.chunks(); ++c) {
            const ArrowArray& chunk = column.chunk(c);
            const auto* offsets = static_cast<const int64_t*>(chunk.buffers[1]) + chunk.offset;
            const auto count = static_cast<std::size_t>(chunk.length);
            benchmark::DoNotOptimize(fraclit_translate_batch_with(
                static_cast<const char*>(chunk.buffers[2]), offsets, count, nullptr,
                results.data() + at, statuses.data() + at));
            at += count;
        }
        benchmark::ClobberMemory();
    }
    countItems(state, ROWS);
}
BENCHMARK(BM_batchCall_duckdbU)->Unit(benchmark::kMillisecond);

// The C++ batch call, fraclit::translate, on the same texts of DuckDB's U
// export, a block of 64 views at a time: the translation alone, which every
// Arrow call does and the C batch call does besides asking each text
// whether it is missing.
void BM_cppBatch_duckdbU(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const test::ExportedColumn& column = *setup().columns[1];
    constexpr std::size_t BLOCK = 64;
    std::vector<Fraction> fractions(static_cast<std::size_t>(ROWS));
    std::vector<NumberStatus> statuses(static_cast<std::size_t>(ROWS));
    const TranslateOptions options;
    for (auto _ : state) {
        std::size_t at = 0;
        for (std::size_t c = 0; c < column.chunks(); ++c) {
            const ArrowArray& chunk = column.chunk(c);
            const auto* offsets = static_cast<const int64_t*>(chunk.buffers[1]) + chunk.offset;
            const auto* data = static_cast<const char*>(chunk.buffers[2]);
            const auto count = static_cast<std::size_t>(chunk.length);
            for (std::size_t first = 0; first < count; first += BLOCK) {
                const std::size_t size = std::min(BLOCK, count - first);
                std::string_view texts[BLOCK];
                for (std::size_t i = 0; i < size; ++i) {
                    texts[i] = std::string_view(
                        data + offsets[first + i],
                        static_cast<std::size_t>(offsets[first + i + 1] - offsets[first + i]));
                }
                translate(texts, size, options, fractions.data() + at, statuses.data() + at);
                at += size;
            }
        }
        benchmark::ClobberMemory();
    }
    countItems(state, ROWS);
}
BENCHMARK(BM_cppBatch_duckdbU)->Unit(benchmark::kMillisecond);

// fraclit_arrow_translate over each chunk of the layout's export, its three
// result arrays allocated and released each time.
void arrowCall(benchmark::State& state, int layout) {
    if (!ready(state)) {
        return;
    }
    const test::ExportedColumn& column = *setup().columns[layout];
    for (auto _ : state) {
        for (std::size_t c = 0; c < column.chunks(); ++c) {
            ArrowArray out[3];
            const int32_t code = fraclit_arrow_translate(&column.schema(), &column.chunk(c),
                                                         nullptr, &out[0], &out[1], &out[2]);
            if (code != FRACLIT_ARROW_OK) {
                state.SkipWithError(fraclit_arrow_error_name(code));
                return;
            }
            benchmark::DoNotOptimize(out[0].buffers[1]);
            for (ArrowArray& result : out) {
                result.release(&result);
            }
        }
    }
    countItems(state, ROWS);
}

void BM_arrowCall_duckdbU(benchmark::State& state) {
    arrowCall(state, 1);
}
BENCHMARK(BM_arrowCall_duckdbU)->Unit(benchmark::kMillisecond);

void BM_arrowCall_duckdb_u(benchmark::State& state) {
    arrowCall(state, 0);
}
BENCHMARK(BM_arrowCall_duckdb_u)->Unit(benchmark::kMillisecond);

void BM_arrowCall_duckdb_vu(benchmark::State& state) {
    arrowCall(state, 2);
}
BENCHMARK(BM_arrowCall_duckdb_vu)->Unit(benchmark::kMillisecond);

// One query over the table, in DuckDB's one thread.
void query(benchmark::State& state, const char* sql) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        std::string error;
        if (setup().database->value(sql, error) == -1 && !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    countItems(state, ROWS);
}

void BM_duckdb_fraclitNumerator(benchmark::State& state) {
    query(state, "SELECT sum(fraclit_numerator(x)) FROM t");
}
BENCHMARK(BM_duckdb_fraclitNumerator)->Unit(benchmark::kMillisecond);

void BM_duckdb_tryCastDouble(benchmark::State& state) {
    query(state, "SELECT sum(TRY_CAST(x AS DOUBLE)) FROM t");
}
BENCHMARK(BM_duckdb_tryCastDouble)->Unit(benchmark::kMillisecond);

// The scan and the sum alone, for scale.
void BM_duckdb_lengthOnly(benchmark::State& state) {
    query(state, "SELECT sum(length(x)) FROM t");
}
BENCHMARK(BM_duckdb_lengthOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fraclit::bench
