# SPDX-License-Identifier: MIT
"""fraclit.pandas.translate_series on a CSV with empty cells read as text:
the DataFrame's dtypes, index and values against Fraction; and docs/python.md's
pandas lines as written."""

import os
import re
import subprocess
import sys
from fractions import Fraction

import numpy as np
import pytest

import fraclit
from literals import is_blank

pd = pytest.importorskip("pandas")
import fraclit.pandas  # noqa: E402  (after the skip: it needs pandas)

# Each row: item, price; empty, blank and quoted-empty cells among them.
CSV = '''item,price
a,1.25
b,
c,0.333333333
d,"  "
e,1e30
f,""
g,1.2E3
h,-24251236021518707
i,"-2.5e-2"
j,   3
'''

SCALAR_OF = {"continued-fraction": fraclit.translate, "exact": fraclit.exact,
             "bounded": lambda text: fraclit.approximate(text, 100)}


def expected_rows(texts, method):
    rows = []
    for text in texts:
        if not isinstance(text, str) or is_blank(text):
            rows.append((pd.NA, pd.NA, "missing"))
            continue
        try:
            fraction = SCALAR_OF[method](text)
        except ValueError:
            rows.append((pd.NA, pd.NA, "invalid"))
        except OverflowError:
            rows.append((pd.NA, pd.NA, "out-of-range"))
        else:
            assert isinstance(fraction, Fraction)
            rows.append((fraction.numerator, fraction.denominator, "ok"))
    return rows


@pytest.fixture()
def prices(tmp_path):
    path = tmp_path / "prices.csv"
    path.write_text(CSV)
    return pd.read_csv(path, dtype=str, index_col="item")["price"]


@pytest.mark.parametrize("method", list(SCALAR_OF))
def test_a_csv_column_read_as_text_gives_nullable_columns_with_its_index(prices, method):
    frame = fraclit.pandas.translate_series(prices, method, 100 if method == "bounded" else None)
    assert list(frame.columns) == ["numerator", "denominator", "status"]
    assert list(frame.dtypes) == [pd.Int64Dtype(), pd.UInt64Dtype(), fraclit.pandas.STATUS_DTYPE]
    assert list(frame["status"].cat.categories) == ["ok", "invalid", "out-of-range", "out-of-memory", "missing"]
    assert frame.index.equals(prices.index)
    rows = list(zip(frame["numerator"].tolist(), frame["denominator"].tolist(), frame["status"].tolist()))
    assert rows == expected_rows(prices.tolist(), method)
    # pandas reads an empty cell as NaN, a blank one as a text of spaces:
    # missing both.
    assert frame.loc[["b", "d", "f"], "status"].tolist() == ["missing"] * 3


def test_a_string_series_and_an_object_series_give_the_same_frame(prices):
    as_strings = fraclit.pandas.translate_series(prices.astype("string"), "exact")
    assert as_strings.equals(fraclit.pandas.translate_series(prices, "exact"))
    assert as_strings.loc["b", "status"] == "missing"


def test_every_64_bit_value_is_held_exactly():
    texts = pd.Series(["-9223372036854775808", "9223372036854775807", "1e-19", "24251236021518707.5"])
    frame = fraclit.pandas.translate_series(texts, "exact")
    assert frame["numerator"].tolist() == [-(2**63), 2**63 - 1, 1, 48502472043037415]
    assert frame["denominator"].tolist() == [1, 1, 10**19, 2]


def test_the_grid_and_both_bounds_give_what_translate_array_gives():
    texts = pd.Series(["5.19", "-0.8", None, "x", "3.14159265358979"], index=list("abcde"))
    for options in ({"method": "grid", "denominator": 16}, {"method": "grid", "denominator": 16, "keep_denominator": True},
                    {"method": "grid", "denominator": 16, "rounding": "down"}, {"method": "bounded", "fit": "int16"},
                    {"method": "bounded", "max_denominator": 1000, "max_numerator": 100}):
        frame = fraclit.pandas.translate_series(texts, **options)
        numerators, denominators, statuses = fraclit.translate_array(list(texts), **options)
        ok = statuses == fraclit.OK
        assert frame.index.tolist() == list("abcde"), options
        assert frame["status"].tolist() == [fraclit.STATUS_NAMES[status] for status in statuses], options
        assert frame["numerator"][ok].tolist() == numerators[ok].tolist(), options
        assert frame["denominator"][ok].tolist() == denominators[ok].tolist(), options
    assert fraclit.pandas.translate_series(texts, "grid", denominator=16)["numerator"].tolist()[:2] == [83, -13]
    with pytest.raises(ValueError, match="needs denominator"):
        fraclit.pandas.translate_series(texts, "grid")


@pytest.mark.parametrize("dtype", ["float64", "float32", "Float64", "bool", "boolean", "datetime64[ns]",
                                   "complex128"])
def test_a_column_of_neither_texts_nor_integers_is_a_type_error_naming_dtype_str(dtype):
    series = pd.Series([1, 0], dtype=dtype)
    with pytest.raises(TypeError, match=rf"not {re.escape(str(series.dtype))}: read the column as text.*dtype=str"):
        fraclit.pandas.translate_series(series)


def test_a_float_column_and_a_list_are_type_errors():
    with pytest.raises(TypeError, match="dtype=str"):
        fraclit.pandas.translate_series(pd.Series([1.5, np.nan]))
    with pytest.raises(TypeError, match="must be a pandas Series"):
        fraclit.pandas.translate_series(["1.5"])


def test_an_empty_series_gives_an_empty_frame_of_the_same_dtypes():
    frame = fraclit.pandas.translate_series(pd.Series([], dtype=object))
    assert len(frame) == 0
    assert list(frame.dtypes) == [pd.Int64Dtype(), pd.UInt64Dtype(), fraclit.pandas.STATUS_DTYPE]


def readme_blocks(source_dir, language, holding):
    """The pandas section's blocks of `language` that hold the text `holding`
    (their place among the others may change as the guide grows)."""
    text = (source_dir / "docs" / "python.md").read_text()
    start = text.index("\n## pandas\n")
    section = text[start:text.index("\n## ", start + 1)]
    return [block for block in re.findall(rf"```{language}\n(.*?)```", section, re.S) if holding in block]


def run_block(block, cwd, **options):
    done = subprocess.run(block if options.get("shell") else [sys.executable, "-c", block], cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False, **options)
    assert done.returncode == 0, done.stderr[-4000:]
    return done.stdout


def test_the_readme_reads_a_csv_with_empty_cells_as_text(source_dir, tmp_path):
    (tmp_path / "prices.csv").write_text(CSV)
    printed = run_block(readme_blocks(source_dir, "py", '"prices.csv"')[0], tmp_path)
    rows = [line.split() for line in printed.splitlines()[2:]]
    expected = expected_rows(pd.read_csv(tmp_path / "prices.csv", dtype=str)["price"].tolist(), "exact")
    assert [row[0] for row in rows] == list("abcdefghij")
    assert [tuple(row[1:]) for row in rows] == [tuple(str(value) for value in row) for row in expected]


def test_the_readme_round_trip_keeps_every_integer_exact(source_dir, translate_program, tmp_path):
    values = ["1.5", "24251236021518707", "x", "-9223372036854775808", "1e-19", "1e30"]
    (tmp_path / "values.txt").write_text("".join(value + "\n" for value in values))
    (console,) = readme_blocks(source_dir, "console", "values.txt")
    shell = "".join(line[2:] + "\n" for line in console.splitlines()
                    if line.startswith("$ fraclit-translate "))
    path = f"{translate_program.parent}:{os.environ['PATH']}"
    subprocess.run(shell.replace("\n", " || test $? = 1\n"), shell=True, cwd=tmp_path, check=True,
                   env={**os.environ, "PATH": path}, stderr=subprocess.DEVNULL)
    printed = run_block(readme_blocks(source_dir, "py", "values.tsv")[0], tmp_path)
    assert printed.splitlines()[0] == "True"
    rows = [line.split() for line in printed.splitlines()[2:]]
    assert [row[-1] for row in rows] == ["ok", "ok", "invalid", "ok", "ok", "out-of-range"]
    assert [row[-3:-1] for row in rows if row[-1] == "ok"] == [["3", "2"], ["24251236021518707", "1"],
                                                           ["-9223372036854775808", "1"], ["1", "10000000000000000000"]]


# Integer dtypes, numpy's and pandas' nullable ones, each with its extremes.
INTEGER_DTYPES = {"int64": np.int64, "Int64": np.int64, "uint64": np.uint64, "UInt64": np.uint64,
                  "int32": np.int32, "Int16": np.int16, "uint8": np.uint8, "UInt32": np.uint32}


def integer_values(dtype):
    limits = np.iinfo(INTEGER_DTYPES[dtype])
    values = [int(limits.min), int(limits.max), 0, 1, min(12345, int(limits.max) // 2), int(limits.max) - 1]
    return values + [None, 7] if dtype[0].isupper() else values


@pytest.mark.parametrize("dtype", list(INTEGER_DTYPES))
@pytest.mark.parametrize("options", [{"method": "exact"}, {}, {"method": "bounded", "max_denominator": 10},
                                     {"method": "grid", "denominator": 4, "keep_denominator": True},
                                     {"method": "bounded", "fit": "int16"}])
def test_an_integer_column_is_read_as_the_literals_of_its_values(dtype, options):
    values = integer_values(dtype)
    series = pd.Series(values, dtype=dtype, index=[f"r{i}" for i in range(len(values))])
    frame = fraclit.pandas.translate_series(series, **options)
    as_texts = fraclit.pandas.translate_series(
        pd.Series([None if value is None else str(value) for value in values], dtype=object, index=series.index),
        **options)
    assert frame.equals(as_texts)
    if options == {"method": "exact"}:
        # n/1 where n fits an int64, and <NA> missing.
        expected = [("missing", pd.NA, pd.NA) if value is None else ("out-of-range", pd.NA, pd.NA)
                    if value >= 2**63 else ("ok", value, 1) for value in values]
        assert list(zip(frame["status"], frame["numerator"], frame["denominator"])) == expected


@pytest.mark.parametrize("dtype", ["int64", "Int64", "uint8"])
def test_tokens_are_texts_and_no_integer_is_one(dtype):
    # As a number is never missing in SQL: na_values name texts, not values.
    frame = fraclit.pandas.translate_series(pd.Series([5, 6], dtype=dtype), "exact", na_values=["5", "6"])
    assert list(frame["status"]) == ["ok", "ok"]


@pytest.mark.parametrize("method, bound", [("exact", None), ("continued-fraction", None), ("bounded", 100)])
def test_fractions_gives_a_column_of_fractions_and_none_where_there_is_no_value(prices, method, bound):
    frame = fraclit.pandas.translate_series(prices, method, bound, fractions=True)
    assert list(frame.columns) == ["numerator", "denominator", "status", "fraction"]
    assert frame["fraction"].dtype == object
    plain = fraclit.pandas.translate_series(prices, method, bound)
    assert frame.drop(columns="fraction").equals(plain)
    for (numerator, denominator, status), fraction in zip(expected_rows(prices.tolist(), method),
                                                          frame["fraction"].tolist()):
        if status == "ok":
            assert type(fraction) is Fraction and fraction == Fraction(numerator, denominator)
            assert (fraction.numerator, fraction.denominator) == (numerator, denominator)
        else:
            assert fraction is None


def test_fractions_of_an_integer_column_and_of_extreme_values():
    series = pd.Series([-(2**63), None, 2**63 - 1], dtype="Int64")
    fractions = fraclit.pandas.translate_series(series, "exact", fractions=True)["fraction"].tolist()
    assert fractions == [Fraction(-(2**63)), None, Fraction(2**63 - 1)]
    texts = pd.Series(["1e-19", "x", "", "-24251236021518707.5"])
    fractions = fraclit.pandas.translate_series(texts, "exact", fractions=True)["fraction"].tolist()
    assert fractions == [Fraction(1, 10**19), None, None, Fraction(-48502472043037415, 2)]
