# SPDX-License-Identifier: MIT
"""fraclit.dask on a real distributed.LocalCluster of two worker processes:
a file of 10^6 lines, split into partitions, translated on the workers, equals
the single-process translation row for row; so does a CSV with empty cells,
which are missing; and docs/python.md's recipe runs as written."""

import ast
import logging
import os
import random
import re
import subprocess
import sys

import numpy as np
import pytest

import fraclit

pd = pytest.importorskip("pandas")

distributed = pytest.importorskip("distributed")
dask_bag = pytest.importorskip("dask.bag")
dask_dataframe = pytest.importorskip("dask.dataframe")
import fraclit.dask  # noqa: E402  (after the skips: it needs dask)
import fraclit.pandas  # noqa: E402

# Debian's tornado warns about its own event loop use as distributed starts.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

LINES = 1_000_000


@pytest.fixture(scope="module")
def lines_file(tmp_path_factory):
    """10^6 distinct lines: decimals, exponents, integers beyond 64 bits and
    texts that aren't literals, with no comma, quote or empty line (so that
    read_csv reads each line as it is)."""
    rng = random.Random(20261223)
    path = tmp_path_factory.mktemp("dask") / "lines.txt"
    shapes = [
        lambda i: f"{rng.randrange(10**6)}.{i}",
        lambda i: f"-{i}e-{rng.randrange(25)}",
        lambda i: f"  .{i:012d}  ",
        lambda i: f"{i}{rng.randrange(10**15)}0000",
        lambda i: f"{i}.5E3",
        lambda i: f"x{i}",
    ]
    with open(path, "w") as out:
        for i in range(LINES):
            out.write(shapes[rng.randrange(len(shapes))](i) + "\n")
    return path


@pytest.fixture(scope="module")
def client():
    """Two worker processes on this machine, closed however the tests end."""
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


def single_process(path, mode, bound=None):
    with open(path) as lines:
        return fraclit.translate_array(lines.read().splitlines(), mode, bound)


NULLABLE_DTYPES = [pd.Int64Dtype(), pd.UInt64Dtype(), fraclit.pandas.STATUS_DTYPE]


def same_rows(computed, expected):
    numerators, denominators, statuses = expected
    assert len(computed) == LINES
    assert list(computed.columns) == ["numerator", "denominator", "status"]
    assert list(computed.dtypes) == NULLABLE_DTYPES
    assert np.array_equal(computed["numerator"].to_numpy(dtype=np.int64, na_value=0), numerators)
    assert np.array_equal(computed["denominator"].to_numpy(dtype=np.uint64, na_value=0), denominators)
    assert np.array_equal(computed["status"].cat.codes.to_numpy(), statuses)
    assert computed["numerator"].isna().sum() == np.count_nonzero(statuses != fraclit.OK)
    assert set(statuses.tolist()) == {fraclit.OK, fraclit.INVALID, fraclit.OUT_OF_RANGE}


def test_a_bag_of_lines_translates_on_the_workers_as_in_one_process(client, lines_file):
    workers = client.run(os.getpid)
    assert len(set(workers.values())) == 2 and os.getpid() not in workers.values()
    bag = dask_bag.read_text(str(lines_file), blocksize=1_000_000)
    assert bag.npartitions >= 4
    result = fraclit.dask.translate_column(bag, "exact")
    assert result.npartitions == bag.npartitions
    same_rows(result.compute(), single_process(lines_file, "exact"))


@pytest.mark.parametrize("mode, bound", [("default", None), ("bounded", 1000)])
def test_a_dataframe_column_translates_on_the_workers_as_in_one_process(client, lines_file, mode, bound):
    frame = dask_dataframe.read_csv(str(lines_file), header=None, names=["text"], dtype={"text": object},
                                    blocksize=1_000_000, keep_default_na=False, na_filter=False,
                                    skipinitialspace=False)
    assert frame.npartitions >= 4
    result = fraclit.dask.translate_column(frame["text"], mode, bound)
    assert list(result.dtypes) == NULLABLE_DTYPES
    same_rows(result.compute(), single_process(lines_file, mode, bound))


def test_translate_column_checks_its_arguments_before_anything_runs():
    bag = dask_bag.from_sequence(["1", "2"])
    with pytest.raises(ValueError, match="needs max_denominator"):
        fraclit.dask.translate_column(bag, "bounded")
    # The grid's and both bounds' options too, values and all.
    with pytest.raises(ValueError, match="needs denominator"):
        fraclit.dask.translate_column(bag, "grid")
    with pytest.raises(ValueError, match="for method='grid' only"):
        fraclit.dask.translate_column(bag, denominator=16)
    with pytest.raises(ValueError):
        fraclit.dask.translate_column(bag, "grid", denominator=16, rounding="sideways")
    with pytest.raises(ValueError):
        fraclit.dask.translate_column(bag, "bounded", fit="int8")
    with pytest.raises(TypeError, match="Dask Series or Bag"):
        fraclit.dask.translate_column(["1", "2"])
    with pytest.raises(TypeError, match=r"fraclit.pandas.translate_series.*dask.dataframe.from_pandas"):
        fraclit.dask.translate_column(pd.Series(["1", "2"]))


@pytest.fixture(scope="module")
def csv_with_empty_cells(tmp_path_factory):
    """A CSV of 30000 rows whose "price" column has empty cells, blank ones
    and quoted ones among literals and texts that aren't: the row numbers of
    the empty ones."""
    rng = random.Random(20261224)
    path = tmp_path_factory.mktemp("csv") / "prices.csv"
    empty = []
    with open(path, "w") as out:
        out.write("item,price\n")
        for i in range(30000):
            shape = rng.randrange(8)
            if shape == 0:
                empty.append(i)
                out.write(f"i{i},\n")
            elif shape == 1:
                empty.append(i)
                out.write(f'i{i},""\n')
            else:
                price = [f"{rng.randrange(10**6)}.{rng.randrange(100):02d}", f"-{i}e-{rng.randrange(22)}",
                         f'"{i}.25"', "1.2E3", f"{i}{10**18}", " 7.5 "][shape - 2]
                out.write(f"i{i},{price}\n")
    return path, empty


def test_a_csv_with_empty_cells_runs_to_the_end_on_the_workers_as_in_one_process(client, csv_with_empty_cells):
    path, empty = csv_with_empty_cells
    frame = dask_dataframe.read_csv(str(path), dtype=str, blocksize=100_000)
    assert frame.npartitions >= 4
    result = fraclit.dask.translate_column(frame["price"], "exact").compute()
    assert list(result.dtypes) == NULLABLE_DTYPES
    expected = fraclit.pandas.translate_series(pd.read_csv(path, dtype=str)["price"], "exact")
    assert len(result) == len(expected) == 30000
    assert (result["status"] == "missing").to_numpy().nonzero()[0].tolist() == empty
    for name in ("numerator", "denominator", "status"):
        assert result[name].reset_index(drop=True).equals(expected[name]), name
    assert {"ok", "invalid", "out-of-range", "missing"} == set(result["status"])


def test_a_dask_series_keeps_its_index_and_divisions_with_nulls_of_every_kind():
    texts = pd.Series(["1.5", None, "x", np.nan, "2.5e-2", pd.NA, "7"], index=list(range(10, 24, 2)), dtype=object)
    for given in (texts, texts.astype("string")):
        series = dask_dataframe.from_pandas(given, npartitions=3)
        result = fraclit.dask.translate_column(series)
        assert result.divisions == series.divisions
        computed = result.compute()
        assert computed.index.tolist() == texts.index.tolist()
        assert computed["status"].tolist() == ["ok", "missing", "invalid", "missing", "ok", "missing", "ok"]
        assert computed["numerator"].tolist() == [3, pd.NA, pd.NA, pd.NA, 1, pd.NA, 7]


def test_the_readme_recipe_keeps_one_row_per_line(source_dir, tmp_path):
    text = (source_dir / "docs" / "python.md").read_text()
    section = text[text.index("\n## Dask: more than one machine\n"):]
    recipe = re.search(r"```py\n(.*?)```", section, re.S).group(1)
    # Blank lines, quotes and thousands separators: what read_csv would drop,
    # unquote or fail on.
    for part in range(2):
        lines = "".join(f"{part}.{i}\n" for i in range(1000)) + '\n"3.5"\n1,299.00\n  \n'
        (tmp_path / f"values-{part}.txt").write_text(lines)
        (tmp_path / f"prices-{part}.csv").write_text(f"item,price\na{part},1.25\nb{part},\nc{part},-3\n")
    done = subprocess.run([sys.executable, "-c", recipe], cwd=tmp_path, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, check=False, timeout=120)
    assert done.returncode == 0, done.stderr[-4000:]
    count, statuses = done.stdout.splitlines()[0].split(" ", 1)
    assert count == "2008"
    assert ast.literal_eval(statuses) == {"ok": 2000, "invalid": 4, "missing": 4, "out-of-memory": 0,
                                          "out-of-range": 0}
    assert re.search(r"^1\s+<NA>\s+<NA>\s+missing$", done.stdout, re.M)
    assert re.search(r"^2\s+-3\s+1\s+ok$", done.stdout, re.M)


def test_a_bag_holding_missing_values_and_the_grid():
    bag = dask_bag.from_sequence(["5.19", None, float("nan"), "  ", "x", b"0.8"], npartitions=2)
    computed = fraclit.dask.translate_column(bag, "grid", denominator=16).compute(scheduler="synchronous")
    assert computed["status"].tolist() == ["ok", "missing", "missing", "missing", "invalid", "ok"]
    assert computed["numerator"].tolist() == [83, pd.NA, pd.NA, pd.NA, pd.NA, 13]
    bounded = fraclit.dask.translate_column(bag, "bounded", fit="int16").compute(scheduler="synchronous")
    assert bounded["status"].tolist() == computed["status"].tolist()
    # An element that is no text at all is the TypeError translate_array gives it.
    with pytest.raises(TypeError, match="must be str or bytes, not int"):
        fraclit.dask.translate_column(dask_bag.from_sequence(["1.5", 7], npartitions=1)).compute(
            scheduler="synchronous")
