# SPDX-License-Identifier: MIT
"""translate_arrow on capsules of DuckDB's own Arrow export (each layout,
with NULLs), against the row-by-row answers; and its arrow=True results
imported back into DuckDB, where SQL compares them. DuckDB's C library
comes from $FRACLIT_DUCKDB_LIBRARY; without it the tests skip, except under
CI=true."""
import ctypes
import os

import pytest

import fraclit
from fraclit import _core as core
from python_arrow_test import (ArrowArray, ArrowSchema, capsule_new, capsule_pointer,
                               expected, OK)

PATH = os.environ.get("FRACLIT_DUCKDB_LIBRARY", "")
if not PATH or not os.path.exists(PATH):
    if os.environ.get("CI") == "true":
        raise RuntimeError(f"DuckDB is required under CI=true: {PATH!r} isn't there")
    pytest.skip(f"DuckDB can't be had ({PATH!r}): fetch it with tests/arrow/fetch_duckdb.sh",
                allow_module_level=True)

duck = ctypes.CDLL(PATH)
P = ctypes.c_void_p


class Result(ctypes.Structure):
    _fields_ = [("column_count", ctypes.c_uint64), ("row_count", ctypes.c_uint64),
                ("rows_changed", ctypes.c_uint64), ("columns", P), ("error", ctypes.c_char_p),
                ("internal", P)]


for name, restype, argtypes in [
        ("duckdb_open", ctypes.c_int, [ctypes.c_char_p, ctypes.POINTER(P)]),
        ("duckdb_connect", ctypes.c_int, [P, ctypes.POINTER(P)]),
        ("duckdb_disconnect", None, [ctypes.POINTER(P)]),
        ("duckdb_close", None, [ctypes.POINTER(P)]),
        ("duckdb_query", ctypes.c_int, [P, ctypes.c_char_p, ctypes.POINTER(Result)]),
        ("duckdb_result_error", ctypes.c_char_p, [ctypes.POINTER(Result)]),
        ("duckdb_destroy_result", None, [ctypes.POINTER(Result)]),
        ("duckdb_value_int64", ctypes.c_int64, [ctypes.POINTER(Result), ctypes.c_uint64,
                                                ctypes.c_uint64]),
        ("duckdb_result_get_arrow_options", P, [ctypes.POINTER(Result)]),
        ("duckdb_destroy_arrow_options", None, [ctypes.POINTER(P)]),
        ("duckdb_column_logical_type", P, [ctypes.POINTER(Result), ctypes.c_uint64]),
        ("duckdb_destroy_logical_type", None, [ctypes.POINTER(P)]),
        ("duckdb_to_arrow_schema", P, [P, ctypes.POINTER(P), ctypes.POINTER(ctypes.c_char_p),
                                       ctypes.c_uint64, ctypes.POINTER(ArrowSchema)]),
        ("duckdb_fetch_chunk", P, [Result]),
        ("duckdb_destroy_data_chunk", None, [ctypes.POINTER(P)]),
        ("duckdb_data_chunk_to_arrow", P, [P, P, ctypes.POINTER(ArrowArray)]),
        ("duckdb_schema_from_arrow", P, [P, ctypes.POINTER(ArrowSchema), ctypes.POINTER(P)]),
        ("duckdb_data_chunk_from_arrow", P, [P, ctypes.POINTER(ArrowArray), P,
                                             ctypes.POINTER(P)]),
        ("duckdb_destroy_arrow_converted_schema", None, [ctypes.POINTER(P)]),
        ("duckdb_error_data_has_error", ctypes.c_bool, [P]),
        ("duckdb_error_data_message", ctypes.c_char_p, [P]),
        ("duckdb_destroy_error_data", None, [ctypes.POINTER(P)]),
        ("duckdb_appender_create", ctypes.c_int, [P, ctypes.c_char_p, ctypes.c_char_p,
                                                  ctypes.POINTER(P)]),
        ("duckdb_append_data_chunk", ctypes.c_int, [P, P]),
        ("duckdb_appender_destroy", ctypes.c_int, [ctypes.POINTER(P)])]:
    function = getattr(duck, name)
    function.restype, function.argtypes = restype, argtypes

TEXTS = ["1.5", "-2.5e-2", "", "   ", "abc", "1E5", "0.333333333", "1.2e20", "  3.25  ", "\t",
         "3.14159265358979323846", "1,5", "0", "123456789012", "1234567890123", "+7", "-42"]
ROWS = 5000


def cell(i):
    return None if i % 11 == 4 else TEXTS[(i * 7) % len(TEXTS)]


def checked(error):
    if error and duck.duckdb_error_data_has_error(error):
        message = duck.duckdb_error_data_message(error).decode()
        duck.duckdb_destroy_error_data(ctypes.byref(P(error)))
        raise AssertionError(message)
    if error:
        duck.duckdb_destroy_error_data(ctypes.byref(P(error)))


class Database:
    def __init__(self):
        self.database, self.connection = P(), P()
        assert duck.duckdb_open(None, ctypes.byref(self.database)) == 0
        assert duck.duckdb_connect(self.database, ctypes.byref(self.connection)) == 0

    def close(self):
        duck.duckdb_disconnect(ctypes.byref(self.connection))
        duck.duckdb_close(ctypes.byref(self.database))

    def run(self, sql):
        result = Result()
        state = duck.duckdb_query(self.connection, sql.encode(), ctypes.byref(result))
        message = duck.duckdb_result_error(ctypes.byref(result)) if state else None
        value = duck.duckdb_value_int64(ctypes.byref(result), 0, 0) if not state else None
        duck.duckdb_destroy_result(ctypes.byref(result))
        assert not state, message
        return value


class Chunk:
    """One chunk of DuckDB's export: column 0 of its struct, as capsules."""

    def __init__(self, schema, array):
        self.schema, self.array = schema, array

    def __arrow_c_array__(self, requested_schema=None):
        return (capsule_new(ctypes.cast(self.schema.children[0], P).value, b"arrow_schema", None),
                capsule_new(ctypes.cast(self.array.children[0], P).value, b"arrow_array", None))


def export(database, sql):
    """DuckDB's Arrow of `sql`'s first column: (its schema, its chunks)."""
    result = Result()
    assert duck.duckdb_query(database.connection, sql.encode(), ctypes.byref(result)) == 0
    options = P(duck.duckdb_result_get_arrow_options(ctypes.byref(result)))
    kind = P(duck.duckdb_column_logical_type(ctypes.byref(result), 0))
    schema = ArrowSchema()
    checked(duck.duckdb_to_arrow_schema(options, ctypes.byref(kind),
                                        (ctypes.c_char_p * 1)(b"x"), 1, ctypes.byref(schema)))
    chunks = []
    while True:
        chunk = P(duck.duckdb_fetch_chunk(result))
        if not chunk.value:
            break
        array = ArrowArray()
        checked(duck.duckdb_data_chunk_to_arrow(options, chunk, ctypes.byref(array)))
        duck.duckdb_destroy_data_chunk(ctypes.byref(chunk))
        chunks.append(Chunk(schema, array))
    duck.duckdb_destroy_logical_type(ctypes.byref(kind))
    duck.duckdb_destroy_arrow_options(ctypes.byref(options))
    duck.duckdb_destroy_result(ctypes.byref(result))
    return schema, chunks


def import_results(database, table, results):
    """The ArrowResults appended to a new table, each array moved out of its
    capsule into DuckDB."""
    database.run(f"CREATE TABLE {table} (numerator BIGINT, denominator UBIGINT, status TINYINT)")
    appender = P()
    assert duck.duckdb_appender_create(database.connection, None, table.encode(),
                                       ctypes.byref(appender)) == 0
    converted = P()
    for i, result in enumerate(results):
        schema_capsule, array_capsule = result.__arrow_c_array__()
        if i == 0:
            schema = ArrowSchema.from_address(capsule_pointer(schema_capsule, b"arrow_schema"))
            checked(duck.duckdb_schema_from_arrow(database.connection, ctypes.byref(schema),
                                                  ctypes.byref(converted)))
        exported = ArrowArray.from_address(capsule_pointer(array_capsule, b"arrow_array"))
        array = ArrowArray.from_buffer_copy(exported)
        exported.release = type(exported.release)()  # moved
        chunk = P()
        checked(duck.duckdb_data_chunk_from_arrow(database.connection, ctypes.byref(array),
                                                  converted, ctypes.byref(chunk)))
        assert duck.duckdb_append_data_chunk(appender, chunk) == 0
        duck.duckdb_destroy_data_chunk(ctypes.byref(chunk))
    assert duck.duckdb_appender_destroy(ctypes.byref(appender)) == 0
    duck.duckdb_destroy_arrow_converted_schema(ctypes.byref(converted))


LAYOUTS = {"u": "SELECT 1", "U": "SET arrow_large_buffer_size = true",
           "vu": "SET produce_arrow_string_view = true; SET arrow_output_version = '1.4'"}


@pytest.fixture(params=sorted(LAYOUTS))
def database(request):
    database = Database()
    texts = "[" + ", ".join("'" + text + "'" for text in TEXTS) + "]"
    database.run(LAYOUTS[request.param])
    database.run(f"CREATE TABLE t AS SELECT i AS id, CASE WHEN i % 11 = 4 THEN NULL ELSE "
                 f"{texts}[(i * 7) % {len(TEXTS)} + 1] END AS x FROM range({ROWS}) AS r(i)")
    database.layout = request.param
    yield database
    database.close()


def test_duckdb_columns_give_the_row_by_row_answers(database):
    schema, chunks = export(database, "SELECT x FROM t ORDER BY id")
    assert schema.children[0].contents.format.decode() == database.layout
    rows = []
    for chunk in chunks:
        numerators, denominators, statuses = core.translate_arrow(chunk, 0, 0, 0, ord("."))
        rows += zip(numerators.tolist(), denominators.tolist(), statuses.tolist())
    assert rows == [expected(cell(i)) for i in range(ROWS)]


def test_arrow_results_go_back_into_duckdb(database):
    _, chunks = export(database, "SELECT x FROM t ORDER BY id")
    results = [core.translate_arrow(chunk, 0, 0, 0, ord("."), arrow=True) for chunk in chunks]
    import_results(database, "r", results)
    values = []
    for i in range(ROWS):
        numerator, denominator, status = expected(cell(i))
        ok = status == OK
        values.append(f"({i}, {numerator if ok else 'NULL'}, {denominator if ok else 'NULL'}, "
                      f"{status})")
    database.run("CREATE TABLE e (id BIGINT, numerator BIGINT, denominator UBIGINT, "
                 "status TINYINT)")
    database.run("INSERT INTO e VALUES " + ", ".join(values))
    assert database.run("SELECT count(*) FROM (SELECT rowid AS id, * FROM r) AS got "
                        "FULL JOIN e ON got.id = e.id WHERE got.id IS NULL OR e.id IS NULL OR "
                        "got.numerator IS DISTINCT FROM e.numerator OR got.denominator IS "
                        "DISTINCT FROM e.denominator OR got.status IS DISTINCT FROM "
                        "e.status") == 0
    assert database.run("SELECT count(*) FROM r") == ROWS
