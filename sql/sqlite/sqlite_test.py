#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The SQLite extension in the sqlite3 shell, on an in-memory database: each
case's SQL is run in a fresh shell that loads the extension, and its output
(or its error) is compared with the expected one.

Usage: sqlite_test.py <sqlite3> <libfraclit_sqlite.so>"""
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import number_model  # noqa: E402

SHELL, MODULE = sys.argv[1], sys.argv[2]

# (SQL, the output expected, or None when an error is expected; for errors,
# the text the error message holds).
RESULTS = [
    ("SELECT fraclit('0.75');", "3/4"),
    ("SELECT fraclit('-1.25e1');", "-50/4"),
    ("SELECT fraclit('2.5e-2');", "5/200"),
    ("SELECT fraclit(' 0.5 ');", "1/2"),
    ("SELECT fraclit('0.333333333', 'exact');", "333333333/1000000000"),
    # A BLOB is read through its own bytes, in a UTF-16 database too.
    ("PRAGMA encoding = 'UTF-16le'; SELECT fraclit(x'302e35'), fraclit_status(x'3100');",
     "1/2|invalid"),
    ("SELECT fraclit('-2.5e-2', 'exact');", "-1/40"),
    ("SELECT fraclit('3.14159265358979', 'bounded:1000');", "355/113"),
    ("SELECT fraclit('3.14159265358979', 'bounded:18446744073709551615');",
     "314159265358979/100000000000000"),
    ("SELECT fraclit('0.1', '');", "1/10"),
    ("SELECT fraclit('0.1', 'continued-fraction');", "1/10"),
    ("SELECT fraclit('0.1', ' exact , strict ');", "1/10"),
    ("SELECT fraclit('0.1', 'strict');", "1/10"),
    ("SELECT fraclit('2.5e-2', 'reduce'), fraclit('-1.25e1', 'reduce'), "
     "fraclit('2.5e-2', 'reduce,exact');", "1/40|-25/2|1/40"),
    # Python's syntax: ratios, underscores, 'E', '+'.
    ("SELECT fraclit('3/4', 'python'), fraclit('1_000.5', 'exact,python'), "
     "fraclit('1E5', 'python'), fraclit('+1.5', 'python, exact');", "3/4|2001/2|100000/1|3/2"),
    ("SELECT fraclit('  -3/6  ', 'python,exact'), fraclit('-3/6', 'python,reduce'), "
     "fraclit_status('1.2E3', 'python'), fraclit_status('3/4');", "-1/2|-1/2|ok|invalid"),
    ("SELECT fraclit('1,5', 'decimal-comma'), fraclit('-0,25', 'exact,decimal-comma'), "
     "fraclit_status('1.5', 'decimal-comma');", "3/2|-1/4|invalid"),
    # An INTEGER through its digits, a REAL through its shortest round-trip
    # text (not SQLite's 15 digits), in the strict syntax with the full stop
    # whatever the options say.
    ("SELECT fraclit(0.75);", "3/4"),
    ("SELECT fraclit(12);", "12/1"),
    ("SELECT fraclit(0.1 + 0.2, 'exact'), CAST(0.1 + 0.2 AS TEXT);",
     "7500000000000001/25000000000000000|0.3"),
    ("SELECT fraclit(0.1, 'exact,decimal-comma'), fraclit(1e-7, 'exact,python'), "
     "fraclit(-0.0, 'exact'), fraclit(9223372036854775807, 'exact'), "
     "fraclit(-9223372036854775808, 'exact');",
     "1/10|1/10000000|0/1|9223372036854775807/1|-9223372036854775808/1"),
    ("SELECT fraclit_status(1e300), fraclit_status(1e999), fraclit_status(-1e999), "
     "fraclit(1e999, 'invalid:null') IS NULL, fraclit_status(9223372036854775807);",
     "out-of-range|out-of-range|out-of-range|1|out-of-range"),
    ("SELECT fraclit(x'302e35'), fraclit_status(x''), fraclit('1', x'');", "1/2|missing|1/1"),
    ("SELECT fraclit_numerator('-1.25e1');", "-50"),
    ("SELECT fraclit_numerator('-9223372036854775808', 'exact');", "-9223372036854775808"),
    ("SELECT fraclit_denominator('-1.25e1');", "4"),
    ("SELECT typeof(fraclit_numerator('0.5')), typeof(fraclit_denominator('0.5'));",
     "integer|integer"),
    # Denominators up to 2^63 - 1 are integers, larger ones text.
    ("SELECT fraclit_denominator('1e-18', 'exact'), typeof(fraclit_denominator('1e-18', 'exact'));",
     "1000000000000000000|integer"),
    ("SELECT fraclit_denominator('1e-19', 'exact'), typeof(fraclit_denominator('1e-19', 'exact'));",
     "10000000000000000000|text"),
    ("SELECT fraclit('1e-19', 'exact');", "1/10000000000000000000"),
    ("SELECT fraclit(printf('%.100000c', '0') || '.5' || printf('%.100000c', '0'), 'exact');",
     "1/2"),
    ("SELECT fraclit_status('0.5');", "ok"),
    ("SELECT fraclit_status('1.2E3');", "invalid"),
    ("SELECT fraclit_status('');", "missing"),
    ("SELECT fraclit_status(CAST(x'3100' AS TEXT));", "invalid"),
    ("SELECT fraclit_status('1.2e20');", "out-of-range"),
    ("SELECT fraclit_status('1e19', 'exact');", "out-of-range"),
    ("SELECT fraclit_status('0.30000000000000000001', 'exact');", "out-of-range"),
    ("SELECT fraclit_status('0.30000000000000000001');", "ok"),
    # NULL, in either argument, gives NULL; a NULL literal's status is
    # 'missing', NULL options' NULL.
    ("SELECT fraclit(NULL) IS NULL, fraclit('1', NULL) IS NULL;", "1|1"),
    ("SELECT fraclit_numerator(NULL) IS NULL, fraclit_denominator(NULL, 'exact') IS NULL;",
     "1|1"),
    ("SELECT fraclit_status(NULL), fraclit_status(NULL, 'exact'), fraclit_status('1', NULL) IS NULL, "
     "fraclit_status(NULL, NULL) IS NULL;", "missing|missing|1|1"),
    # Empty and blank texts are missing: NULL from the value functions.
    ("SELECT fraclit('') IS NULL, fraclit(' \t\n') IS NULL, fraclit_numerator('', 'exact') IS NULL, "
     "fraclit_denominator(x'20') IS NULL, fraclit_status(' '), fraclit_status(char(9, 10, 11, 12, 13));",
     "1|1|1|1|missing|missing"),
    # The blanks are the syntax's: Python's take '\x1c' to '\x1f', U+00A0 is none.
    ("SELECT fraclit_status(char(28, 31)), fraclit_status(char(28, 31), 'python'), "
     "fraclit_status(char(160)), fraclit_status(char(160), 'python');",
     "invalid|missing|invalid|invalid"),
    # missing:invalid refuses them as literals.
    ("SELECT fraclit_status('', 'missing:invalid'), fraclit_status(' ', 'missing:invalid'), "
     "fraclit(' ', 'missing:invalid,invalid:null') IS NULL;", "invalid|invalid|1"),
    # Tokens, matched against the trimmed text byte for byte.
    ("SELECT fraclit_status('NA', 'missing-token:NA'), fraclit_status(' N/A ', "
     "'missing-token:NA, missing-token:N/A'), fraclit_status('na', 'missing-token:NA'), "
     "fraclit('NA', 'exact,missing-token:NA') IS NULL, "
     "fraclit_status('NA', 'missing-token:NA,missing:invalid'), "
     "fraclit_status('', 'missing-token:NA,missing:invalid');", "missing|missing|invalid|1|missing|invalid"),
    # invalid:null: NULL for a refused text, whose status still says why.
    ("SELECT fraclit('abc', 'invalid:null') IS NULL, fraclit_numerator('1e19', 'exact,invalid:null') IS NULL, "
     "fraclit_status('abc', 'invalid:null'), fraclit_status('1e19', 'exact,invalid:null'), "
     "fraclit('2.5', 'invalid:null');", "1|1|invalid|out-of-range|5/2"),
    # A generated column under invalid:null stores every row.
    ("CREATE TABLE prices (price TEXT, exact TEXT AS (fraclit(price, 'exact,invalid:null'))); "
     "INSERT INTO prices (price) VALUES ('19.99'), (''), ('abc'), (NULL), ('1e19'); "
     "SELECT count(*), group_concat(coalesce(exact, 'NULL'), ' '), "
     "group_concat(fraclit_status(price, 'exact'), ' ') FROM prices;",
     "5|1999/100 NULL NULL NULL NULL|ok missing invalid missing out-of-range"),
    # Without it, '' still stores its row (missing, NULL).
    ("CREATE TABLE prices (price TEXT, exact TEXT AS (fraclit(price, 'exact'))); "
     "INSERT INTO prices (price) VALUES ('19.99'), (''), (' '); "
     "SELECT count(*), group_concat(coalesce(exact, 'NULL'), ' ') FROM prices;",
     "3|1999/100 NULL NULL"),
    # Options that change from row to row are parsed per row, not kept from the first.
    ("WITH t(v, o) AS (VALUES ('0.1', 'exact'), ('3.14159265358979', 'bounded:1000'), "
     "('0.5', ''), ('0.2', 'bounded:3')) SELECT group_concat(fraclit(v, o), ' ') FROM t;",
     "1/10 355/113 1/2 1/3"),
    ("WITH t(v) AS (VALUES ('0.1'), ('1.2E3'), ('1e19'), (NULL)) "
     "SELECT group_concat(coalesce(fraclit_status(v, 'exact'), 'null'), ' ') FROM t;",
     "ok invalid out-of-range missing"),
    # Deterministic and innocuous: in a generated column and an index, with
    # the schema untrusted.
    ("PRAGMA trusted_schema = OFF; CREATE TABLE t(v TEXT, f TEXT AS (fraclit(v, 'exact'))); "
     "CREATE INDEX n ON t(fraclit_numerator(v, 'exact')); INSERT INTO t(v) VALUES ('0.25'); "
     "SELECT f FROM t WHERE fraclit_numerator(v, 'exact') = 1;", "1/4"),
]

ERRORS = [
    ("SELECT fraclit('1.2E3');",
     "fraclit: '1.2E3': not a number literal: the exponent marker is a lower-case 'e'"),
    ("SELECT fraclit_numerator('1,299.00');",
     "fraclit: '1,299.00': not a number literal: ',' is not allowed (write digits without "
     "grouping, or choose the decimal comma: the option 'decimal-comma')"),
    ("SELECT fraclit_denominator('abc');", "fraclit: 'abc': not a number literal"),
    ("SELECT fraclit(CAST(x'3100' AS TEXT));", "fraclit: '1\\x00': not a number literal"),
    ("SELECT fraclit('1e19', 'exact');",
     "fraclit: '1e19': out of range: its lowest terms don't fit a 64-bit fraction"),
    ("SELECT fraclit(1e999);", "fraclit: Infinity: out of range: an infinity has no fraction"),
    ("SELECT fraclit_numerator(-1e999);", "fraclit: -Infinity: out of range"),
    ("SELECT fraclit(1e300);", "fraclit: '1e+300': out of range: the value doesn't fit"),
    ("SELECT fraclit('1.2e20');", "fraclit: '1.2e20': out of range"),
    ("SELECT fraclit(printf('%.100c', '9') || 'x');", "'" + "9" * 64 + "'...: not a number"),
    # Cut before a UTF-8 sequence, not inside it.
    ("SELECT fraclit('x' || printf('%.40c', 'é'));", "'x" + "é" * 31 + "'...: not a number"),
    # An escape takes four of the 64 bytes shown, and the cut is still made
    # between characters, the reason kept.
    ("SELECT fraclit(printf('%.61c', char(9)) || 'ééx');", "'" + "\\x09" * 16 + "'...: not a number"),
    ("SELECT fraclit(printf('%.15c', char(9)) || 'aééx');", "'" + "\\x09" * 15 + "aé'...: not a number"),
    ("SELECT fraclit(zeroblob(100));", "'" + "\\x00" * 16 + "'...: not a number literal: a NUL"),
    # A backslash is doubled: the text '\x01' and the byte 0x01 are quoted apart.
    ("SELECT fraclit('\\x01');", "fraclit: '\\\\x01': not a number literal"),
    ("SELECT fraclit(char(1));", "fraclit: '\\x01': not a number literal"),
    ("SELECT fraclit(printf('%.33c', '\\'));", "'" + "\\\\" * 32 + "'...: not a number"),
    # TEXT that isn't UTF-8 (a Latin-1 import): the message escapes its bytes.
    ("SELECT fraclit(CAST(x'31e9' AS TEXT));", "fraclit: '1\\xe9': not a number literal"),
    ("SELECT fraclit('1/0', 'python');", "fraclit: '1/0': not a number literal: the denominator is zero"),
    ("SELECT fraclit('3/4');", "fraclit: '3/4': not a number literal: a ratio 'n/d' is read only in"),
    ("SELECT fraclit('1', 'fast');", "fraclit: bad option string 'fast': unknown option 'fast'"),
    ("SELECT fraclit('1', 'Exact');", "bad option string 'Exact'"),
    ("SELECT fraclit('1', 'bounded:0');", "bad option string 'bounded:0'"),
    ("SELECT fraclit('1', 'bounded:');", "bad option string 'bounded:'"),
    ("SELECT fraclit('1', 'bounded:-5');", "bad option string 'bounded:-5'"),
    ("SELECT fraclit('1', 'bounded:18446744073709551616');", "bad option string"),
    ("SELECT fraclit('1', 'exact,');", "bad option string 'exact,': an empty option"),
    ("SELECT fraclit('1', 'exact,bounded:5');",
     "bad option string 'exact,bounded:5': more than one method"),
    ("SELECT fraclit('1', 'python,strict');",
     "bad option string 'python,strict': more than one syntax"),
    ("SELECT fraclit('1', 'reduce,,exact');", "bad option string 'reduce,,exact': an empty option"),
    # fraclit_status says invalid for a literal, never for its options.
    ("SELECT fraclit_status('1', 'fast');", "bad option string 'fast'"),
    ("SELECT fraclit_status(NULL, 'fast');", "bad option string 'fast'"),
    ("SELECT fraclit('', 'missing:invalid');", "fraclit: '': not a number literal: the text is empty"),
    ("SELECT fraclit(' ', 'missing:invalid');", "fraclit: ' ': not a number literal: the text holds only"),
    ("SELECT fraclit('1', 'invalid:NULL');", "'invalid:' takes 'error' or 'null', not 'invalid:NULL'"),
    ("SELECT fraclit('1', 'missing:null');", "'missing:' takes 'missing' or 'invalid'"),
    ("SELECT fraclit('1', 'missing-token:');", "an empty token in 'missing-token:'"),
    ("SELECT fraclit('1', 'missing-token: NA');", "no blank at either end"),
    ("SELECT fraclit('1', 'invalid:null,invalid:error');", "more than one 'invalid:' item"),
    # Without invalid:null a bad text aborts the INSERT: no row is stored.
    ("CREATE TABLE prices (price TEXT, exact TEXT AS (fraclit(price, 'exact'))); "
     "INSERT INTO prices (price) VALUES ('19.99'), ('abc');", "fraclit: 'abc': not a number literal"),
]


def run(sql):
    return subprocess.run([SHELL, "-batch", ":memory:", "-cmd", ".load " + MODULE, sql],
                          capture_output=True, text=True, timeout=60)


def check_import():
    """A CSV through the shell's .import, which stores an empty cell as '':
    each row's status by the missing-value rule, and the sums under
    invalid:null over every row."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "prices.csv")
        with open(path, "w", encoding="utf-8") as file:
            file.write("id,price\n1,19.99\n2,\n3,abc\n4,NA\n5, \n6,0.5\n7,1e19\n")
        script = (f".import --csv {path} prices\n"
                  "SELECT group_concat(fraclit_status(price, 'exact,missing-token:NA'), ' '), "
                  "sum(fraclit_numerator(price, 'exact,invalid:null,missing-token:NA')), "
                  "count(fraclit(price, 'exact,invalid:null')) FROM prices;\n")
        result = subprocess.run([SHELL, "-batch", ":memory:", "-cmd", ".load " + MODULE],
                                input=script, capture_output=True, text=True, timeout=60)
    expected = "ok missing invalid missing missing ok out-of-range|2000|2"
    if result.returncode != 0 or result.stdout.strip() != expected:
        print(f"FAIL .import\n  expected [{expected}]\n  got [{result.stdout.strip()}] "
              f"status {result.returncode} {result.stderr.strip()}")
        return 1
    return 0


def check_numbers():
    """INTEGER and REAL values, bound as they are through Python's sqlite3:
    each method's fraction against Python's fractions (a REAL from its
    shortest round-trip text), the default method against the text path on
    that text, and the parts against the fraction."""
    connection = sqlite3.connect(":memory:")
    connection.enable_load_extension(True)
    connection.load_extension(MODULE)
    query = ("SELECT fraclit_status(?1, ?2), CASE WHEN fraclit_status(?1, ?2) = 'ok' THEN "
             "fraclit(?1, ?2) || ' ' || fraclit_numerator(?1, ?2) || '/' || "
             "fraclit_denominator(?1, ?2) END")
    failures = 0

    def outcome(value, options):
        status, text = connection.execute(query, (value, options)).fetchone()
        if text is not None:
            fraction, parts = text.split(" ")
            if fraction != parts:
                return (status, f"parts {parts} of {fraction}")
            text = fraction
        return (status, text)

    cases = [(x, number_model.shortest_text(x)) for x in number_model.doubles(3000, 20270104)]
    cases += [(i, str(i)) for i in number_model.integers(1000, 20270105)]
    for value, text in cases:
        assert (float(text) if isinstance(value, float) else int(text)) == value
        for method in number_model.MODELED:
            want = number_model.expected(method, number_model.exact(text))
            got = outcome(value, method)
            if got != want:
                print(f"FAIL {value!r} ({type(value).__name__}) under '{method}': expected {want}, "
                      f"got {got}")
                failures += 1
        for options, text_options in number_model.TEXT_PATH:
            want = outcome(text, text_options)
            got = outcome(value, options)
            if got != want:
                print(f"FAIL {value!r} under '{options}': expected {want} (the text {text}), "
                      f"got {got}")
                failures += 1
    connection.close()
    return 1 if failures else 0


def main():
    failures = 0
    # Loaded by SQL instead of the shell's .load.
    result = subprocess.run([SHELL, "-batch", ":memory:",
                             f"SELECT load_extension('{MODULE}'); SELECT fraclit('0.5');"],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0 or result.stdout.split() != ["1/2"]:
        print(f"FAIL load_extension: [{result.stdout}] [{result.stderr}]")
        failures += 1
    for sql, expected in RESULTS:
        result = run(sql)
        if result.returncode != 0 or result.stdout.strip() != expected:
            print(f"FAIL {sql}\n  expected [{expected}]\n  got [{result.stdout.strip()}] "
                  f"status {result.returncode} {result.stderr.strip()}")
            failures += 1
    for sql, message in ERRORS:
        result = run(sql)
        if result.returncode == 0 or message not in result.stderr:
            print(f"FAIL {sql}\n  expected an error with [{message}]\n  got [{result.stdout.strip()}] "
                  f"status {result.returncode} [{result.stderr.strip()}]")
            failures += 1
    failures += check_import()
    failures += check_numbers()
    print("every case passes" if failures == 0 else f"{failures} cases fail")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
