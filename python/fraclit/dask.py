# SPDX-License-Identifier: MIT
"""translate_array over the partitions of a Dask collection.

Each worker translates its own partitions, so the module must be installed
wherever the workers run; nothing but the texts and the three result columns
crosses between processes.
"""

from typing import Any, Optional

import numpy as np

import fraclit

#: The columns translate_column gives a Dask Series, with their dtypes.
COLUMNS = {"numerator": np.int64, "denominator": np.uint64, "status": np.uint8}


def _frame(texts: Any, mode: str, max_denominator: Optional[int], index: Any = None) -> Any:
    import pandas as pd

    # One thread: Dask runs partitions side by side already.
    numerators, denominators, statuses = fraclit.translate_array(texts, mode, max_denominator, threads=1)
    return pd.DataFrame({"numerator": numerators, "denominator": denominators, "status": statuses},
                        index=index)


def _frame_of_series(texts: Any, mode: str, max_denominator: Optional[int]) -> Any:
    return _frame(texts.to_numpy(dtype=object), mode, max_denominator, texts.index)


def _frame_of_lines(lines: Any, mode: str, max_denominator: Optional[int]) -> Any:
    return _frame(list(lines), mode, max_denominator)


def _meta() -> Any:
    import pandas as pd

    return pd.DataFrame({name: pd.Series(dtype=dtype) for name, dtype in COLUMNS.items()})


def translate_column(texts: Any, mode: str = "default", max_denominator: Optional[int] = None) -> Any:
    """Translates every text of a Dask Series (a DataFrame's column of str or
    bytes) or a Dask Bag (of lines, say from dask.bag.read_text), lazily.

    Either gives a Dask DataFrame with the columns numerator (int64),
    denominator (uint64) and status (uint8), one row per text in order, with
    the Series' index or, for a Bag, an index counting from 0 in each
    partition (a DataFrame, not a Bag of tuples, because sending millions of
    small Python objects between processes would cost far more than the
    translation). Each partition is one translate_array call on one thread of
    its worker (Dask gives the parallelism); mode and max_denominator are as
    there, and are checked here, before anything runs.
    """
    fraclit._checked_bound(mode, max_denominator)
    import dask
    import dask.bag
    import dask.dataframe

    if isinstance(texts, dask.dataframe.Series):
        return texts.map_partitions(_frame_of_series, mode, max_denominator, meta=_meta())
    if isinstance(texts, dask.bag.Bag):
        translate = dask.delayed(_frame_of_lines, pure=True)
        parts = [translate(part, mode, max_denominator) for part in texts.to_delayed()]
        return dask.dataframe.from_delayed(parts, meta=_meta(), verify_meta=False)
    raise TypeError(f"texts must be a Dask Series or Bag, not {type(texts).__name__}")
