#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One table of texts through every surface that has a missing status, each
expected to give the same statuses row for row: fraclit-translate, Python's
translate_array, the pandas helper, a two-process Dask cluster, the C column
call, SQLite and PostgreSQL; with the default rule, with missing=invalid and
with tokens. Surfaces the build lacks are skipped with a message, except
under CI=true, where every one must run.

Usage: missing_everywhere_test.py --translate BIN [--shared-object SO]
           [--sqlite3 BIN --sqlite-module SO] [--psql "COMMAND"]
The Python module is found on PYTHONPATH."""

import argparse
import ctypes
import json
import os
import shlex
import subprocess
import sys

from c_record import Fraction64, Options, Text

# (text, status by default, status under missing=invalid); every row runs with
# the tokens NA and - too, which are missing under either rule.
ROWS = [
    ("1.5", "ok", "ok"),
    ("-2.5e-2", "ok", "ok"),
    ("abc", "invalid", "invalid"),
    ("1e30", "out-of-range", "out-of-range"),
    ("", "missing", "invalid"),
    (" ", "missing", "invalid"),
    ("\t", "missing", "invalid"),
    ("\n", "missing", "invalid"),
    ("\v", "missing", "invalid"),
    ("\f", "missing", "invalid"),
    ("\r", "missing", "invalid"),
    (" \t \r\n ", "missing", "invalid"),
    ("NA", "missing", "missing"),
    (" NA\t", "missing", "missing"),
    ("-", "missing", "missing"),
    ("na", "invalid", "invalid"),
    ("N A", "invalid", "invalid"),
    ("\u00a0", "invalid", "invalid"),  # U+00A0 is no blank
    ("\x1c", "invalid", "invalid"),  # a blank only under the python syntax
    ("1.5 ", "ok", "ok"),
]
TOKENS = ["NA", "-"]
TEXTS = [text for text, _, _ in ROWS]
STATUS_WORDS = ["ok", "invalid", "out-of-range", "out-of-memory", "missing"]


def expected(rule):
    column = 1 if rule == "missing" else 2
    return [row[column] for row in ROWS]


class Checks:
    def __init__(self):
        self.failures = 0
        self.ran = []
        self.skipped = []

    def compare(self, surface, rule, got):
        want = expected(rule)
        self.ran.append(f"{surface} ({rule})")
        if got == want:
            return
        self.failures += 1
        for (text, _, _), g, w in zip(ROWS, got, want):
            if g != w:
                print(f"{surface}, missing={rule}: {text!r} gives {g}, expected {w}",
                      file=sys.stderr)
        if len(got) != len(want):
            print(f"{surface}, missing={rule}: {len(got)} rows for {len(want)}", file=sys.stderr)

    def skip(self, surface, why):
        self.skipped.append(f"{surface}: {why}")


def command(args, rule):
    """NUL-terminated records (-z), so that a text may hold a line feed."""
    argv = [args.translate, "--exact", "-z", "--format=json", "--quiet", f"--missing={rule}"]
    argv += [f"--missing-token={token}" for token in TOKENS]
    data = b"".join(text.encode() + b"\0" for text in TEXTS)
    out = subprocess.run(argv, input=data, capture_output=True, check=False).stdout
    return [json.loads(record)["status"] for record in out.split(b"\0") if record]


def python_surfaces(checks):
    try:
        import fraclit
    except ImportError as error:
        checks.skip("Python", f"no module: {error}")
        return
    for rule in ("missing", "invalid"):
        _, _, statuses = fraclit.translate_array(TEXTS, "exact", missing=rule, na_values=TOKENS)
        checks.compare("translate_array", rule, [fraclit.STATUS_NAMES[s] for s in statuses])
    try:
        import pandas as pd
        import fraclit.pandas
    except ImportError as error:
        checks.skip("pandas", str(error))
        return
    for rule in ("missing", "invalid"):
        frame = fraclit.pandas.translate_series(pd.Series(TEXTS, dtype=object), "exact",
                                                missing=rule, na_values=TOKENS)
        checks.compare("pandas", rule, [str(word) for word in frame["status"]])
    dask_cluster(checks)


def dask_cluster(checks):
    try:
        import pandas as pd
        import dask.dataframe as dd
        import distributed
        import fraclit.dask
    except ImportError as error:
        checks.skip("Dask", str(error))
        return
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        frame = dd.from_pandas(pd.DataFrame({"price": pd.Series(TEXTS, dtype=object)}),
                               npartitions=2)
        for rule in ("missing", "invalid"):
            result = fraclit.dask.translate_column(frame["price"], "exact", missing=rule,
                                                   na_values=TOKENS).compute()
            checks.compare("Dask, two workers", rule, [str(word) for word in result["status"]])


def sqlite(args, checks):
    if not (args.sqlite3 and args.sqlite_module):
        checks.skip("SQLite", "no sqlite3 or no extension")
        return
    for rule in ("missing", "invalid"):
        options = ",".join(["exact", f"missing:{rule}"] + [f"missing-token:{t}" for t in TOKENS])
        values = ", ".join("(" + str(i) + ", '" + text.replace("'", "''") + "')"
                           for i, text in enumerate(TEXTS))
        script = (f".load {args.sqlite_module}\n"
                  f"CREATE TABLE t (id INTEGER, price TEXT);\n"
                  f"INSERT INTO t VALUES {values};\n"
                  f"SELECT fraclit_status(price, '{options}') FROM t ORDER BY id;\n")
        out = subprocess.run([args.sqlite3, "-batch", "-bail", ":memory:"], input=script.encode(),
                             capture_output=True, check=True).stdout.decode()
        checks.compare("SQLite", rule, out.splitlines())


def escaped(text):
    """The text in a PostgreSQL E'' string: every character but the plain
    ASCII ones as \\uXXXX."""
    return "".join(c if " " <= c <= "~" and c not in "'\\" else f"\\u{ord(c):04x}" for c in text)


def postgresql(args, checks):
    if not args.psql:
        checks.skip("PostgreSQL", "no server")
        return
    psql = shlex.split(args.psql)
    subprocess.run(psql + ["-d", "postgres", "-c", "CREATE DATABASE fraclit_missing"], check=True,
                   capture_output=True)
    run = psql + ["-d", "fraclit_missing", "-At"]
    values = ", ".join(f"({i}, E'{escaped(text)}')" for i, text in enumerate(TEXTS))
    setup = ("CREATE EXTENSION fraclit; CREATE TABLE t (id int, price text); "
             f"INSERT INTO t VALUES {values};")
    subprocess.run(run + ["-c", setup], check=True, capture_output=True)
    for rule in ("missing", "invalid"):
        options = ",".join(["exact", f"missing:{rule}"] + [f"missing-token:{t}" for t in TOKENS])
        out = subprocess.run(run + ["-c", f"SELECT fraclit_status(price, '{options}') "
                                          "FROM t ORDER BY id"],
                             capture_output=True, check=True).stdout.decode()
        checks.compare("PostgreSQL", rule, out.splitlines())
    # The null option keeps a statement going over every row and stores them.
    out = subprocess.run(run + ["-c", "SELECT count(*), count(fraclit(price, "
                                      "'exact,invalid:null,missing-token:NA')) FROM t"],
                         capture_output=True, check=True).stdout.decode().strip()
    ok = sum(1 for _, status, _ in ROWS if status == "ok")
    if out != f"{len(ROWS)}|{ok}":
        checks.failures += 1
        print(f"PostgreSQL under invalid:null: {out}, expected {len(ROWS)}|{ok}", file=sys.stderr)


def c_column(args, checks):
    """fraclit_translate_column over the texts laid out as an Arrow column,
    with one element more whose validity bit is 0 (missing by either rule)."""
    if not args.shared_object:
        checks.skip("C", "no shared object")
        return
    library = ctypes.CDLL(args.shared_object)
    library.fraclit_options_init_sized.argtypes = [ctypes.POINTER(Options), ctypes.c_size_t]
    library.fraclit_translate_column.restype = ctypes.c_size_t
    library.fraclit_translate_column.argtypes = [
        ctypes.c_char_p, ctypes.POINTER(ctypes.c_int64), ctypes.POINTER(ctypes.c_uint8),
        ctypes.c_size_t, ctypes.POINTER(Options), ctypes.POINTER(Fraction64),
        ctypes.POINTER(ctypes.c_uint8)]
    encoded = [text.encode() for text in TEXTS] + [b"1.5"]
    data = b"".join(encoded)
    offsets = [0]
    for text in encoded:
        offsets.append(offsets[-1] + len(text))
    count = len(encoded)
    validity = bytearray((count + 7) // 8)
    for i in range(len(TEXTS)):
        validity[i // 8] |= 1 << (i % 8)
    tokens = (Text * len(TOKENS))(*[Text(t.encode(), len(t.encode())) for t in TOKENS])
    for rule in ("missing", "invalid"):
        options = Options()
        library.fraclit_options_init_sized(ctypes.byref(options), ctypes.sizeof(options))
        options.method = 1  # FRACLIT_METHOD_EXACT
        options.missing = 0 if rule == "missing" else 1
        options.missing_token_count = len(TOKENS)
        options.missing_tokens = tokens
        results = (Fraction64 * count)()
        statuses = (ctypes.c_uint8 * count)()
        library.fraclit_translate_column(
            data, (ctypes.c_int64 * (count + 1))(*offsets),
            (ctypes.c_uint8 * len(validity)).from_buffer(validity), count,
            ctypes.byref(options), results, statuses)
        words = [STATUS_WORDS[s] for s in statuses]
        if words[-1] != "missing":
            checks.failures += 1
            print(f"C, missing={rule}: an absent element gives {words[-1]}", file=sys.stderr)
        checks.compare("C fraclit_translate_column", rule, words[:-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--translate", required=True)
    parser.add_argument("--shared-object")
    parser.add_argument("--sqlite3")
    parser.add_argument("--sqlite-module")
    parser.add_argument("--psql")
    args = parser.parse_args()
    checks = Checks()
    for rule in ("missing", "invalid"):
        checks.compare("fraclit-translate -z", rule, command(args, rule))
    python_surfaces(checks)
    c_column(args, checks)
    sqlite(args, checks)
    postgresql(args, checks)
    for line in checks.skipped:
        print(f"skipped: {line}")
    print(f"{len(checks.ran)} surface runs of {len(ROWS)} rows each")
    if checks.skipped and os.environ.get("CI") == "true":
        print("CI=true: every surface must run", file=sys.stderr)
        return 1
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
