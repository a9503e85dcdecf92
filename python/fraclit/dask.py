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


def _frame_of(texts: Any, mode: str, max_denominator: Optional[int]) -> Any:
    import pandas as pd

    numerators, denominators, statuses = fraclit.translate_array(
        texts.to_numpy(dtype=object), mode, max_denominator, threads=1)
    return pd.DataFrame({"numerator": numerators, "denominator": denominators, "status": statuses},
                        index=texts.index)


def _records_of(lines: Any, mode: str, max_denominator: Optional[int]) -> list:
    numerators, denominators, statuses = fraclit.translate_array(
        list(lines), mode, max_denominator, threads=1)
    return list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist()))


def translate_column(texts: Any, mode: str = "default", max_denominator: Optional[int] = None) -> Any:
    """Translates every text of a Dask Series (a DataFrame's column of str or
    bytes) or a Dask Bag (of lines, say from dask.bag.read_text), lazily.

    A Series gives a Dask DataFrame with the columns numerator (int64),
    denominator (uint64) and status (uint8) and the Series' index; a Bag gives
    a Bag of (numerator, denominator, status) tuples, one per text in order.
    Each partition is one translate_array call on one thread of its worker
    (Dask gives the parallelism); mode and max_denominator are as there, and
    are checked here, before anything runs.
    """
    fraclit._checked_bound(mode, max_denominator)
    import dask.bag
    import dask.dataframe

    if isinstance(texts, dask.dataframe.Series):
        import pandas as pd

        meta = pd.DataFrame({name: pd.Series(dtype=dtype) for name, dtype in COLUMNS.items()})
        return texts.map_partitions(_frame_of, mode, max_denominator, meta=meta)
    if isinstance(texts, dask.bag.Bag):
        return texts.map_partitions(_records_of, mode, max_denominator)
    raise TypeError(f"texts must be a Dask Series or Bag, not {type(texts).__name__}")
