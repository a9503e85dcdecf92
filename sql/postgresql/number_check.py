#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The PostgreSQL extension's number types against Python: numeric, bigint and
double precision values, each method's fraction against Python's fractions
and decimal (a double from its shortest round-trip text), the default
method against the text functions on that text, and the parts against the
fraction; the doubles under three settings of extra_float_digits, which must
change nothing.

Usage: number_check.py <psql command reading SQL on standard input...>"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import number_model  # noqa: E402


def result(value, options):
    """The SQL of one call's (status, 'n/d' and the parts, or NULL)."""
    return (f"fraclit_status({value}, {options}), CASE WHEN fraclit_status({value}, {options}) = "
            f"'ok' THEN fraclit({value}, {options}) || ' ' || fraclit_numerator({value}, {options}) "
            f"|| '/' || fraclit_denominator({value}, {options}) END")


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def query(sql_type, rows):
    """rows: (value text, model text, options, text-path options)."""
    values = ",\n".join(f"({quoted(v)}, {quoted(t)}, {quoted(m)}, {quoted(tm)})"
                        for v, t, m, tm in rows)
    return (f"SELECT {result(f'v::{sql_type}', 'm')}, {result('t', 'tm')} FROM (VALUES\n{values}\n)"
            " AS c(v, t, m, tm);\n")


def outcome(status, text):
    if text:
        fraction, parts = text.split(" ")
        return (status, fraction if fraction == parts else f"parts {parts} of {fraction}")
    return (status, None)


def cases():
    """(SQL type, value text, model text) of every value checked."""
    for x in number_model.doubles(2000, 20270106):
        yield ("double precision", repr(x), number_model.shortest_text(x))
    for i in number_model.integers(500, 20270107):
        yield ("bigint", str(i), str(i))
    for d in number_model.decimals(1000, 20270108):
        yield ("numeric", d, d)


def main():
    rows = {}
    for sql_type, value, text in cases():
        for method in number_model.MODELED:
            rows.setdefault(sql_type, []).append((value, text, method, ""))
        for options, text_options in number_model.TEXT_PATH:
            rows.setdefault(sql_type, []).append((value, text, options, text_options))
    script = "\\set ON_ERROR_STOP 1\nCREATE EXTENSION IF NOT EXISTS fraclit;\n"
    order = []
    for setting in ("-15", "1", "3"):
        script += f"SET extra_float_digits = {setting};\n" + query("double precision",
                                                                   rows["double precision"])
        order.append("double precision")
    for sql_type in ("bigint", "numeric"):
        script += query(sql_type, rows[sql_type])
        order.append(sql_type)
    printed = subprocess.run(sys.argv[1:], input=script, capture_output=True, text=True,
                             timeout=600)
    if printed.returncode != 0:
        print(f"psql failed ({printed.returncode}): {printed.stderr}")
        return 1
    lines = printed.stdout.splitlines()
    expected_count = sum(len(rows[t]) for t in order)
    if len(lines) != expected_count:
        print(f"expected {expected_count} lines, printed {len(lines)}: {printed.stderr}")
        return 1
    failures = 0
    at = 0
    for sql_type in order:
        for value, text, options, text_options in rows[sql_type]:
            status, fraction, text_status, text_fraction = lines[at].split("|")
            at += 1
            got = outcome(status, fraction)
            if (options, text_options) in number_model.TEXT_PATH:
                want = outcome(text_status, text_fraction)
            else:
                want = number_model.expected(options, number_model.exact(text))
            if got != want:
                failures += 1
                if failures <= 20:
                    print(f"FAIL {value} ({sql_type}) under '{options}': expected {want} "
                          f"(the text {text}), got {got}")
    print(f"{at} number translations agree with Python" if failures == 0
          else f"{failures} of {at} number translations disagree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
