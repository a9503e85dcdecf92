# SPDX-License-Identifier: MIT
"""fraclit.dask on a real distributed.LocalCluster of two worker processes:
a file of 10^6 lines, split into partitions, translated on the workers, equals
the single-process translation row for row."""

import logging
import os
import random
import re
import subprocess
import sys

import numpy as np
import pytest

import fraclit

distributed = pytest.importorskip("distributed")
dask_bag = pytest.importorskip("dask.bag")
dask_dataframe = pytest.importorskip("dask.dataframe")
import fraclit.dask  # noqa: E402  (after the skips: it needs dask)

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


def same_rows(computed, expected):
    numerators, denominators, statuses = expected
    assert len(computed) == LINES
    assert list(computed.columns) == ["numerator", "denominator", "status"]
    assert np.array_equal(computed["numerator"].to_numpy(), numerators)
    assert np.array_equal(computed["denominator"].to_numpy(), denominators)
    assert np.array_equal(computed["status"].to_numpy(), statuses)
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
    assert list(result.dtypes) == [np.int64, np.uint64, np.uint8]
    same_rows(result.compute(), single_process(lines_file, mode, bound))


def test_translate_column_checks_its_arguments_before_anything_runs():
    bag = dask_bag.from_sequence(["1", "2"])
    with pytest.raises(ValueError, match="needs max_denominator"):
        fraclit.dask.translate_column(bag, "bounded")
    with pytest.raises(TypeError, match="Dask Series or Bag"):
        fraclit.dask.translate_column(["1", "2"])


def test_the_readme_recipe_runs(source_dir, tmp_path):
    text = (source_dir / "README.md").read_text()
    section = text[text.index("\n## More than one machine\n"):]
    recipe = re.search(r"```py\n(.*?)```", section, re.S).group(1)
    for part in range(2):
        (tmp_path / f"values-{part}.txt").write_text("".join(f"{part}.{i}\n" for i in range(1000)) + "1.2E3\n")
    done = subprocess.run([sys.executable, "-c", recipe], cwd=tmp_path, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, check=False, timeout=120)
    assert done.returncode == 0, done.stdout[-4000:]
    assert re.search(r"^0\s+2000$", done.stdout, re.M) and re.search(r"^1\s+2$", done.stdout, re.M)
    assert done.stdout.rstrip().endswith("2002")
