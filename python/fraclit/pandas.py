# SPDX-License-Identifier: MIT
"""translate_array for a pandas Series: a DataFrame of nullable columns, with
the Series' index, that holds every 64-bit integer exactly."""

from typing import Any, Optional

import numpy as np
import pandas as pd

import fraclit

#: The status column's dtype: a categorical of the status words, in the
#: order of their numbers (fraclit.STATUS_NAMES).
STATUS_DTYPE = pd.CategoricalDtype(list(fraclit.STATUS_NAMES))

#: The columns translate_series gives, with their dtypes.
COLUMNS = {"numerator": pd.Int64Dtype(), "denominator": pd.UInt64Dtype(), "status": STATUS_DTYPE}


def empty_frame(index: Any = None) -> pd.DataFrame:
    """A DataFrame of no rows with translate_series's columns and dtypes (a
    Dask meta); `index` is an empty index of the dtype the rows will have."""
    columns = {name: pd.Series(dtype=dtype, index=index) for name, dtype in COLUMNS.items()}
    return pd.DataFrame(columns, index=index)


def frame_of(numerators: np.ndarray, denominators: np.ndarray, statuses: np.ndarray,
             index: Any = None) -> pd.DataFrame:
    """translate_array's three arrays as translate_series's DataFrame."""
    failed = statuses != fraclit.OK
    return pd.DataFrame({
        "numerator": pd.arrays.IntegerArray(numerators, failed),
        "denominator": pd.arrays.IntegerArray(denominators, failed.copy()),
        "status": pd.Categorical.from_codes(statuses.astype(np.int8), dtype=STATUS_DTYPE),
    }, index=index)


def check_dtype(dtype: Any) -> None:
    """Raises translate_array's TypeError for a column whose dtype holds no
    texts (float, as read_csv reads a column of numbers), before any of it is
    read; a Dask column's dtype is known when its graph is built."""
    if dtype.kind not in "OSU":
        raise TypeError(f"texts must have dtype S, U or object, not {dtype}: read the column as text, "
                        "as pandas.read_csv(..., dtype=str) does")


def translate_series(series: pd.Series, method: fraclit.Method = "continued-fraction",
                     max_denominator: Optional[int] = None, *, threads: Optional[int] = None,
                     mode: Optional[fraclit.Mode] = None, syntax: fraclit.Syntax = "strict",
                     decimal_separator: fraclit.DecimalSeparator = ".",
                     max_numerator: Optional[int] = None, fit: Optional[fraclit.Fit] = None,
                     denominator: Optional[int] = None, rounding: Optional[fraclit.Rounding] = None,
                     keep_denominator: bool = False) -> pd.DataFrame:
    """Translates every text of a pandas Series of str or bytes (dtype object
    or string, as pandas.read_csv(path, dtype=str) reads a column), with
    translate_array's options (method, max_denominator, threads, mode,
    syntax, decimal_separator, the bounded method's max_numerator and fit,
    the grid's denominator, rounding and keep_denominator).

    Gives a DataFrame with the Series' index and the columns numerator
    (Int64), denominator (UInt64), both <NA> where the status isn't ok, and
    status (a categorical of the words ok, invalid, out-of-range,
    out-of-memory and missing). None, NaN and pandas.NA, as pandas reads an
    empty cell, are missing. A Series of another dtype (float, as read_csv
    reads a column of numbers) is a TypeError.
    """
    if not isinstance(series, pd.Series):
        raise TypeError(f"series must be a pandas Series, not {type(series).__name__}")
    check_dtype(series.dtype)
    numerators, denominators, statuses = fraclit.translate_array(
        np.asarray(series), method, max_denominator, threads=threads, mode=mode, syntax=syntax,
        decimal_separator=decimal_separator, max_numerator=max_numerator, fit=fit,
        denominator=denominator, rounding=rounding, keep_denominator=keep_denominator)
    return frame_of(numerators, denominators, statuses, series.index)
