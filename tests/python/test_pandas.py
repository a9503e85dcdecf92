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
        if not isinstance(text, str):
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
    # pandas reads an empty cell as NaN, a blank one as a text of spaces.
    assert frame.loc[["b", "f"], "status"].tolist() == ["missing", "missing"]
    assert frame.loc["d", "status"] == "invalid"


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


def test_a_float_column_and_a_list_are_type_errors():
    with pytest.raises(TypeError, match="dtype=str"):
        fraclit.pandas.translate_series(pd.Series([1.5, np.nan]))
    with pytest.raises(TypeError, match="must be a pandas Series"):
        fraclit.pandas.translate_series(["1.5"])


def test_an_empty_series_gives_an_empty_frame_of_the_same_dtypes():
    frame = fraclit.pandas.translate_series(pd.Series([], dtype=object))
    assert len(frame) == 0
    assert list(frame.dtypes) == [pd.Int64Dtype(), pd.UInt64Dtype(), fraclit.pandas.STATUS_DTYPE]


def readme_blocks(source_dir, language):
    text = (source_dir / "docs" / "python.md").read_text()
    start = text.index("\n## pandas\n")
    section = text[start:text.index("\n## ", start + 1)]
    return re.findall(rf"```{language}\n(.*?)```", section, re.S)


def run_block(block, cwd, **options):
    done = subprocess.run(block if options.get("shell") else [sys.executable, "-c", block], cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False, **options)
    assert done.returncode == 0, done.stderr[-4000:]
    return done.stdout


def test_the_readme_reads_a_csv_with_empty_cells_as_text(source_dir, tmp_path):
    (tmp_path / "prices.csv").write_text(CSV)
    printed = run_block(readme_blocks(source_dir, "py")[0], tmp_path)
    rows = [line.split() for line in printed.splitlines()[2:]]
    expected = expected_rows(pd.read_csv(tmp_path / "prices.csv", dtype=str)["price"].tolist(), "exact")
    assert [row[0] for row in rows] == list("abcdefghij")
    assert [tuple(row[1:]) for row in rows] == [tuple(str(value) for value in row) for row in expected]


def test_the_readme_round_trip_keeps_every_integer_exact(source_dir, translate_program, tmp_path):
    values = ["1.5", "24251236021518707", "x", "-9223372036854775808", "1e-19", "1e30"]
    (tmp_path / "values.txt").write_text("".join(value + "\n" for value in values))
    shell = "".join(line[2:] + "\n" for line in readme_blocks(source_dir, "console")[1].splitlines()
                    if line.startswith("$ fraclit-translate "))
    path = f"{translate_program.parent}:{os.environ['PATH']}"
    subprocess.run(shell.replace("\n", " || test $? = 1\n"), shell=True, cwd=tmp_path, check=True,
                   env={**os.environ, "PATH": path}, stderr=subprocess.DEVNULL)
    printed = run_block(readme_blocks(source_dir, "py")[1], tmp_path)
    assert printed.splitlines()[0] == "True"
    rows = [line.split() for line in printed.splitlines()[2:]]
    assert [row[-1] for row in rows] == ["ok", "ok", "invalid", "ok", "ok", "out-of-range"]
    assert [row[-3:-1] for row in rows if row[-1] == "ok"] == [["3", "2"], ["24251236021518707", "1"],
                                                           ["-9223372036854775808", "1"], ["1", "10000000000000000000"]]
