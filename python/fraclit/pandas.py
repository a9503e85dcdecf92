# SPDX-License-Identifier: MIT
"""translate_array for a pandas Series: a DataFrame of nullable columns, with
the Series' index, that holds every 64-bit integer exactly."""

from typing import Any, Iterable, Optional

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


def fractions_of(numerators: np.ndarray, denominators: np.ndarray, statuses: np.ndarray) -> np.ndarray:
    """translate_array's three arrays as an object array of Fractions, None
    where the status isn't ok."""
    ok = statuses == fraclit.OK
    fractions = np.full(len(statuses), None, dtype=object)
    make = fraclit._core._fraction_of
    fractions[ok] = [make(n, d) for n, d in zip(numerators[ok].tolist(), denominators[ok].tolist())]
    return fractions


def frame_of(numerators: np.ndarray, denominators: np.ndarray, statuses: np.ndarray,
             index: Any = None, fractions: bool = False) -> pd.DataFrame:
    """translate_array's three arrays as translate_series's DataFrame, with
    the column "fraction" where `fractions` asks for it."""
    failed = statuses != fraclit.OK
    columns = {
        "numerator": pd.arrays.IntegerArray(numerators, failed),
        "denominator": pd.arrays.IntegerArray(denominators, failed.copy()),
        "status": pd.Categorical.from_codes(statuses.astype(np.int8), dtype=STATUS_DTYPE),
    }
    if fractions:
        columns["fraction"] = fractions_of(numerators, denominators, statuses)
    return pd.DataFrame(columns, index=index)


def check_dtype(dtype: Any) -> None:
    """Raises translate_array's TypeError for a column whose dtype holds
    neither texts nor integers (float, as read_csv reads a column of numbers
    with an empty cell), before any of it is read; a Dask column's dtype is
    known when its graph is built."""
    if dtype.kind not in "OSUiu":
        raise TypeError(f"texts must have dtype S, U, object or an integer dtype, not {dtype}: "
                        "read the column as text, as pandas.read_csv(..., dtype=str) does")


def _texts_of(series: pd.Series) -> Any:
    """The Series' elements as translate_array takes them: an integer
    column's values as the literals of their digits (a masked array where
    the nullable dtypes have <NA>), any other as numpy gives them."""
    if series.dtype.kind not in "iu":
        return np.asarray(series)
    absent = series.isna().to_numpy()
    dtype = np.dtype("int64" if series.dtype.kind == "i" else "uint64")
    # 20 characters hold every int64 and uint64 ("-9223372036854775808").
    digits = series.to_numpy(dtype=dtype, na_value=0).astype("S20")
    return np.ma.array(digits, mask=absent) if absent.any() else digits


def translate_series(series: pd.Series, method: fraclit.Method = "continued-fraction",
                     max_denominator: Optional[int] = None, *, threads: Optional[int] = None,
                     mode: Optional[fraclit.Mode] = None, syntax: fraclit.Syntax = "strict",
                     decimal_separator: fraclit.DecimalSeparator = ".",
                     max_numerator: Optional[int] = None, fit: Optional[fraclit.Fit] = None,
                     denominator: Optional[int] = None, rounding: Optional[fraclit.Rounding] = None,
                     keep_denominator: bool = False, missing: fraclit.MissingChoice = "missing",
                     na_values: Optional[Iterable[fraclit.Text]] = None,
                     fractions: bool = False, thousands: Optional[fraclit.Thousands] = None,
                     mixed: fraclit.MixedChoice = None) -> pd.DataFrame:
    """Translates every text of a pandas Series of str or bytes (dtype object
    or string, as pandas.read_csv(path, dtype=str) reads a column), with
    translate_array's options (method, max_denominator, threads, mode,
    syntax, decimal_separator, the bounded method's max_numerator and fit,
    the grid's denominator, rounding and keep_denominator, missing,
    na_values, thousands and mixed: pandas.read_csv(path, dtype=str) with
    thousands="," as read_csv takes it).

    Gives a DataFrame with the Series' index and the columns numerator
    (Int64), denominator (UInt64), both <NA> where the status isn't ok, and
    status (a categorical of the words ok, invalid, out-of-range,
    out-of-memory and missing); with fractions=True a fourth, "fraction", of
    dtype object: a fractions.Fraction where the status is ok, else None
    (numerator and denominator are better not added or divided in numpy or
    pandas: int64 and uint64 mix to float64 there).

    Missing values are translate_array's: None, NaN, pandas.NA and NaT (as
    pandas reads an empty cell), an empty or blank text (with
    missing="invalid", invalid instead), and na_values' texts
    (na_values=["NA", "N/A"]: none by default). An integer column (int64,
    Int64, uint64, UInt64, or another width) is read as the literals of its
    values, n giving n/1 wherever the method keeps it (every int64 with
    method="exact"; a uint64 beyond 2**63 - 1 is out-of-range), <NA>
    missing; na_values don't apply to it, since its values are numbers. A Series of another dtype (float, as read_csv reads a column of
    numbers) is a TypeError.
    """
    if not isinstance(series, pd.Series):
        raise TypeError(f"series must be a pandas Series, not {type(series).__name__}")
    check_dtype(series.dtype)
    # An integer is a number, never one of the tokens, which are texts (as a
    # number is never missing in SQL either).
    if series.dtype.kind in "iu":
        na_values = None
    numerators, denominators, statuses = fraclit.translate_array(
        _texts_of(series), method, max_denominator, threads=threads, mode=mode, syntax=syntax,
        decimal_separator=decimal_separator, max_numerator=max_numerator, fit=fit,
        denominator=denominator, rounding=rounding, keep_denominator=keep_denominator,
        missing=missing, na_values=na_values, thousands=thousands, mixed=mixed)
    return frame_of(numerators, denominators, statuses, series.index, fractions)
