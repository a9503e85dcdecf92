# SPDX-License-Identifier: MIT
"""fraclit-translate --format=tsv read back by the two readers the README
points at: pandas' read_csv(path, sep='\\t', dtype=str) and sqlite3's
.mode tabs with .import. Whatever a line holds (tabs, double quotes anywhere,
carriage returns, backslashes, a byte-order mark, blanks), each reader must
give one row per input line, the literal column equal to the line's text and
the status column equal to the program's JSON output's.

Usage: translate_readback_test.py <path of fraclit-translate>
"""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
random.seed(20270104)
failures = []

# Pieces of lines, the awkward ones many times over.
PIECES = ["1.5", "-2", ".5", "1e3", "\t", '"', '""', "\r", "\\", "\\t", " ", "a", "x y",
          "\ufeff", "\u00e9", ",", "'", "1.2e20", "NaN?"]


def random_line():
    return "".join(random.choice(PIECES) for _ in range(random.randint(0, 5)))


# Every shape on its own, then generated lines.
LINES = ['"1.5', '1.5"', 'a"b', '"', '""', '"a"\t"b"', "\t1.5", "1.5\t", "a\rb", "1\r\r2",
         "\\", "\\n", " 2 ", "\ufeff1", "\ufeff", '"\t', '\t"', "1.5", "", "x"]
LINES += [random_line() for _ in range(2_000)]
# A line ending in a carriage return stands for a CRLF line end: the
# carriage return is not part of the literal, so none is given at the end.
LINES = [line.rstrip("\r") for line in LINES]


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def tsv_of_input(lines, arguments=()):
    stdin = "".join(line + "\n" for line in lines).encode()
    result = subprocess.run([PROGRAM, "--format=tsv", "--quiet", *arguments], input=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return result.stdout


def statuses_of_input(lines):
    stdin = "".join(line + "\n" for line in lines).encode()
    result = subprocess.run([PROGRAM, "--format=json", "--quiet"], input=stdin,
                            stdout=subprocess.PIPE, check=False)
    return [json.loads(row)["status"] for row in result.stdout.decode().splitlines()]


def read_with_pandas(path, header=True):
    import pandas as pd
    frame = pd.read_csv(path, sep="\t", dtype=str, header=0 if header else None)
    if not header:
        frame.columns = ["literal", "numerator", "denominator", "status"]
    literals = ["" if isinstance(value, float) else value for value in frame["literal"]]
    return literals, list(frame["status"]), list(frame.columns)


def read_with_sqlite(path, header=True):
    """With no header line, into a table made first, so that every row is
    data."""
    database = path + ".db"
    table = [] if header else ["-cmd", "CREATE TABLE t(literal, numerator, denominator, status)"]
    result = subprocess.run(["sqlite3", database, *table, "-cmd", ".mode tabs", "-cmd",
                             f".import {path} t", "-cmd", ".mode json",
                             "SELECT literal, status FROM t ORDER BY rowid"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    os.remove(database)
    rows = json.loads(result.stdout.decode() or "[]")
    return [row["literal"] for row in rows], [row["status"] for row in rows], result.stderr


def pandas_missing(text):
    """The texts pandas' read_csv reads as NaN by default."""
    return text in {"", "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan",
                    "1.#IND", "1.#QNAN", "<NA>", "N/A", "NA", "NULL", "NaN", "None", "n/a",
                    "nan", "null"}


def compare(reader, lines, literals, statuses, expected):
    check(reader, len(literals) == len(lines), f"{len(literals)} rows for {len(lines)} lines")
    for line, literal, status, want in zip(lines, literals, statuses, expected):
        same = literal == line or (reader == "pandas" and literal == "" and pandas_missing(line))
        check(reader, same and status == want,
              f"{line!r} read back as {literal!r}, status {status!r} (expected {want!r})")


directory = tempfile.mkdtemp()
try:
    path = os.path.join(directory, "out.tsv")
    expected = statuses_of_input(LINES)
    check("json", len(expected) == len(LINES), f"{len(expected)} statuses")
    with open(path, "wb") as file:
        file.write(tsv_of_input(LINES))
    literals, statuses, columns = read_with_pandas(path)
    check("pandas columns", columns == ["literal", "numerator", "denominator", "status"],
          repr(columns))
    compare("pandas", LINES, literals, statuses, expected)
    literals, statuses, err = read_with_sqlite(path)
    check("sqlite3 is quiet", err == b"", repr(err))
    compare("sqlite3", LINES, literals, statuses, expected)

    # Without the header line, a literal that starts with a byte-order mark
    # comes first: neither reader may take it for the file's mark.
    # The input's own mark is left out; the literal's is not the file's.
    first = ["\ufeff1.5", "2"]
    with open(path, "wb") as file:
        file.write(tsv_of_input(["\ufeff\ufeff1.5", "2"], ["--no-header"]))
    literals, _, _ = read_with_pandas(path, header=False)
    check("pandas, a byte-order mark first", literals == first, repr(literals))
    literals, _, err = read_with_sqlite(path, header=False)
    check("sqlite3, a byte-order mark first", literals == first, repr((literals, err)))

    # Arguments may hold a newline; a NUL byte (at which both readers end a
    # field) is written as \0.
    result = subprocess.run([PROGRAM, "--format=tsv", "-q", "1\n2", "3"], stdout=subprocess.PIPE,
                            check=False)
    with open(path, "wb") as file:
        file.write(result.stdout)
    literals, statuses, _ = read_with_pandas(path)
    check("pandas, a newline in an argument", literals == ["1\n2", "3"], repr(literals))
    literals, statuses, _ = read_with_sqlite(path)
    check("sqlite3, a newline in an argument", literals == ["1\n2", "3"], repr(literals))
    with open(path, "wb") as file:
        file.write(tsv_of_input(["1\x002", '"\x00'], ["--no-header"]))
    check("tsv, a NUL byte", open(path, "rb").read() ==
          b"1\\02\t\t\tinvalid\n\"\"\"\\0\"\t\t\tinvalid\n", repr(open(path, "rb").read()))

    # --field keeps every field in tsv and json: read back, each field's
    # value is what Python's csv module reads from the input line, and the
    # chosen field's status what the command gives it alone.
    import csv
    import io
    rows = [["id", "item", "price"]]
    for i in range(300):
        rows.append([str(i), random.choice(["tea", 'say "hi"', "a\tb", "x,y", " pad ", "\\", "'q'"]),
                     random.choice(["1.5", "x", "", "-2", "1e99", '"3"', "\t4"])])
    buffer = io.StringIO()
    csv.writer(buffer, lineterminator="\n").writerows(rows)
    stdin = buffer.getvalue().encode()
    expected = statuses_of_input([row[2] for row in rows[1:]])
    import pandas as pd
    for form in ["tsv", "json"]:
        result = subprocess.run([PROGRAM, "--header", "--field=price", "-d,", "-q", "-f", form],
                                input=stdin, stdout=subprocess.PIPE, check=False)
        with open(path, "wb") as file:
            file.write(result.stdout)
        if form == "tsv":
            frame = pd.read_csv(path, sep="\t", dtype=str, keep_default_na=False)
        else:
            frame = pd.read_json(path, lines=True, dtype=False)
        check(f"--field, {form}: columns", list(frame.columns) == [
            "id", "item", "price", "price_numerator", "price_denominator", "price_status"],
            repr(list(frame.columns)))
        check(f"--field, {form}: rows", len(frame) == len(rows) - 1, f"{len(frame)} rows")
        if len(frame) == len(rows) - 1:
            check(f"--field, {form}: values",
                  list(frame["item"]) == [row[1] for row in rows[1:]] and
                  list(frame["price"]) == [row[2] for row in rows[1:]],
                  repr(list(zip(frame["item"], frame["price"]))[:5]))
            check(f"--field, {form}: statuses", list(frame["price_status"]) == expected,
                  repr(list(frame["price_status"])[:10]))
finally:
    shutil.rmtree(directory)

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else f"{len(LINES)} lines read back by both")
sys.exit(1 if failures else 0)
