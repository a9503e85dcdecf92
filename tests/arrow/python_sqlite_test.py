# SPDX-License-Identifier: MIT
"""fraclit's DuckDB functions (the module's fraclit_duckdb_register) against
the SQLite extension's, row by row over the same texts and option texts.
A blank text is missing in DuckDB (status 'missing', NULL from the others);
the SQLite extension may still call it invalid, and the rule itself is
checked against the C interface by the other tests. DuckDB, the module and
the extension come from $FRACLIT_DUCKDB_LIBRARY, $FRACLIT_DUCKDB_MODULE and
$FRACLIT_SQLITE_EXTENSION; without them the tests skip, except under
CI=true."""
import ctypes
import os
import sqlite3

import pytest

PATHS = [os.environ.get(name, "") for name in
         ("FRACLIT_DUCKDB_LIBRARY", "FRACLIT_DUCKDB_MODULE", "FRACLIT_SQLITE_EXTENSION")]
if not all(path and os.path.exists(path) for path in PATHS):
    if os.environ.get("CI") == "true":
        raise RuntimeError(f"DuckDB, the module and the SQLite extension are required: {PATHS}")
    pytest.skip(f"not all of {PATHS} can be had", allow_module_level=True)

duck = ctypes.CDLL(PATHS[0], mode=ctypes.RTLD_GLOBAL)
module = ctypes.CDLL(PATHS[1])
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
        ("duckdb_row_count", ctypes.c_uint64, [ctypes.POINTER(Result)]),
        ("duckdb_value_is_null", ctypes.c_bool, [ctypes.POINTER(Result), ctypes.c_uint64,
                                                 ctypes.c_uint64]),
        ("duckdb_value_varchar", P, [ctypes.POINTER(Result), ctypes.c_uint64, ctypes.c_uint64]),
        ("duckdb_free", None, [P])]:
    function = getattr(duck, name)
    function.restype, function.argtypes = restype, argtypes
module.fraclit_duckdb_register.restype = ctypes.c_int
module.fraclit_duckdb_register.argtypes = [P]

TEXTS = ["1.5", "-2.5e-2", "", "   ", "1E5", "0.333333333", "1.2e20", "  3.25  ", "\t",
         "3.14159265358979323846", "1,5", "0", "-0.000000000001", "123456789012", "9.99999999e12",
         "5e-20", "6e-20", "+7", "1_000.5", "2,75", "-42", "1/3", "1e-20", "0.30000000000000000001"]
OPTIONS = ["", "exact", "python", "bounded:1000", "reduce", "exact, python", "bounded:7,reduce",
           "exact,invalid:null,missing-token:1E5", "missing:invalid", "decimal-comma"]
FUNCTIONS = ["fraclit_status", "fraclit", "fraclit_numerator", "fraclit_denominator"]


@pytest.fixture(scope="module")
def duckdb():
    database, connection = P(), P()
    assert duck.duckdb_open(None, ctypes.byref(database)) == 0
    assert duck.duckdb_connect(database, ctypes.byref(connection)) == 0
    assert module.fraclit_duckdb_register(connection) == 0
    yield connection
    duck.duckdb_disconnect(ctypes.byref(connection))
    duck.duckdb_close(ctypes.byref(database))


@pytest.fixture(scope="module")
def sqlite():
    connection = sqlite3.connect(":memory:")
    connection.enable_load_extension(True)
    connection.load_extension(PATHS[2])
    yield connection
    connection.close()


def duckdb_value(connection, sql):
    """The one value of `sql` as text (None for NULL), or the error's text."""
    result = Result()
    if duck.duckdb_query(connection, sql.encode(), ctypes.byref(result)) != 0:
        error = duck.duckdb_result_error(ctypes.byref(result)).decode()
        duck.duckdb_destroy_result(ctypes.byref(result))
        return ("error", error)
    value = None
    if not duck.duckdb_value_is_null(ctypes.byref(result), 0, 0):
        pointer = duck.duckdb_value_varchar(ctypes.byref(result), 0, 0)
        value = ctypes.string_at(pointer).decode()
        duck.duckdb_free(pointer)
    duck.duckdb_destroy_result(ctypes.byref(result))
    return value


def sqlite_value(connection, sql, parameters):
    try:
        value = connection.execute(sql, parameters).fetchone()[0]
    except sqlite3.Error as error:
        return ("error", str(error))
    return None if value is None else str(value)


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


@pytest.mark.parametrize("options", OPTIONS)
@pytest.mark.parametrize("function", FUNCTIONS)
def test_the_duckdb_functions_give_the_sqlite_extensions_answers(duckdb, sqlite, function,
                                                                 options):
    for text in TEXTS + [None]:
        args = "NULL" if text is None else quoted(text)
        parameters = (text,) if not options else (text, options)
        if options:
            args += ", " + quoted(options)
        got = duckdb_value(duckdb, f"SELECT {function}({args})")
        want = sqlite_value(sqlite, f"SELECT {function}({', '.join('?' * len(parameters))})",
                            parameters)
        if isinstance(got, tuple) or isinstance(want, tuple):
            # Both refuse it, with the same message.
            assert isinstance(got, tuple) and isinstance(want, tuple), (text, got, want)
            assert want[1] in got[1], (text, got, want)
            continue
        assert got == want, (text, options)
