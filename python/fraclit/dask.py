# SPDX-License-Identifier: MIT
"""fraclit.pandas.translate_series over the partitions of a Dask collection.

Each worker translates its own partitions, so the module must be installed
wherever the workers run; nothing but the texts and the three result columns
crosses between processes.
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Dict, Iterable, Optional

import fraclit

if TYPE_CHECKING:
    import dask.dataframe
    import pandas as pd


def __getattr__(name: str) -> Any:
    # COLUMNS is fraclit.pandas's, which needs pandas: only when asked for.
    if name == "COLUMNS":
        from .pandas import COLUMNS

        return COLUMNS
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def _frame_of_lines(lines: Any, first: int, options: Dict[str, Any]) -> pd.DataFrame:
    import pandas as pd

    from .pandas import translate_series

    # Each line as it is, its newline among the blanks around the literal:
    # translate_array judges which are missing (a blank line, None, NaN), as
    # fraclit-translate does. One thread: Dask runs partitions side by side
    # already.
    texts = pd.Series(list(lines), dtype=object, index=pd.RangeIndex(first, first + len(lines)))
    return _translate_partition(texts, options, "the Bag's element")


def _translate_partition(texts: pd.Series, options: Dict[str, Any], element: str) -> pd.DataFrame:
    """translate_series of one partition; a TypeError for an element that
    isn't a text names the element by its row label, its place in the whole
    collection (translate_array's own names its place in the partition)."""
    from .pandas import translate_series

    try:
        return translate_series(texts, threads=1, **options)
    except TypeError as error:
        index = getattr(error, "index", None)
        if not isinstance(index, int) or not 0 <= index < len(texts):
            raise
        item = texts.iloc[index]
        raise TypeError(f"{element} {texts.index[index]!r} must be str or bytes, not "
                        f"{type(item).__name__}") from error


def _end_of(first: int, lines: Any) -> int:
    """The row label after a partition's last, the first of the next."""
    return first + len(lines)


def _frame_of_series(texts: pd.Series, options: Dict[str, Any]) -> pd.DataFrame:
    return _translate_partition(texts, options, "the element labelled")


def translate_column(texts: Any, method: fraclit.Method = "continued-fraction",
                     max_denominator: Optional[int] = None, *, mode: Optional[fraclit.Mode] = None,
                     syntax: fraclit.Syntax = "strict",
                     decimal_separator: fraclit.DecimalSeparator = ".",
                     max_numerator: Optional[int] = None, fit: Optional[fraclit.Fit] = None,
                     denominator: Optional[int] = None, rounding: Optional[fraclit.Rounding] = None,
                     keep_denominator: bool = False, missing: fraclit.MissingChoice = "missing",
                     na_values: Optional[Iterable[fraclit.Text]] = None,
                     thousands: Optional[fraclit.Thousands] = None,
                     mixed: fraclit.MixedChoice = None) -> dask.dataframe.DataFrame:
    """Translates every text of a Dask Series (a DataFrame's column of str or
    bytes, of dtype object or string, nulls allowed) or a Dask Bag (of lines,
    say from dask.bag.read_text), lazily.

    Either gives a Dask DataFrame with the columns of
    fraclit.pandas.translate_series: numerator (Int64), denominator (UInt64),
    both <NA> where the status isn't ok, and status (a categorical of the
    status words); a missing value (None, NaN, pandas.NA, NaT, an empty or
    blank text or line, a text of na_values) is "missing". One row per text
    in order: with the Series' index and divisions or, for a Bag, one label
    per line counting from 0 across the partitions (the divisions unknown
    until computed). A DataFrame, not a Bag of tuples, because sending
    millions of small Python objects between processes would cost far more
    than the translation. Each partition is translated on one thread of its
    worker (Dask gives the parallelism); method, max_denominator, mode,
    syntax, decimal_separator, max_numerator, fit, denominator, rounding,
    keep_denominator, missing, na_values, thousands and mixed are as
    translate_array's, and are
    checked here, before anything runs, as is a Series' dtype (float is the
    TypeError translate_series gives; integers are literals, as there).
    """
    options = {"max_denominator": max_denominator, "syntax": syntax,
               "decimal_separator": decimal_separator, "max_numerator": max_numerator, "fit": fit,
               "denominator": denominator, "rounding": rounding,
               "keep_denominator": keep_denominator, "missing": missing,
               # Once through the tokens, which may be an iterator: a list for
               # the check and for every partition.
               "na_values": na_values if na_values is None or isinstance(na_values, (str, bytes))
               else list(na_values),
               "thousands": thousands, "mixed": mixed}
    options.update(method=method, mode=mode)
    # No texts: every option checked, each value too, and nothing translated.
    fraclit.translate_array([], threads=1, **options)
    import dask
    import dask.bag
    import dask.dataframe
    import pandas as pd

    from .pandas import empty_frame

    from .pandas import check_dtype, empty_frame

    if isinstance(texts, dask.dataframe.Series):
        check_dtype(texts.dtype)
        meta = empty_frame(texts._meta.index)
        return texts.map_partitions(_frame_of_series, options, meta=meta)
    if isinstance(texts, dask.bag.Bag):
        # Each partition's rows are labelled on from the last partition's:
        # its first label is the count of the lines before it, a sum that
        # runs along the partitions (the lines of each are counted where
        # they are).
        translate = dask.delayed(_frame_of_lines, pure=True)
        end_of = dask.delayed(_end_of, pure=True)
        parts = []
        first: Any = 0
        for part in texts.to_delayed():
            parts.append(translate(part, first, options))
            first = end_of(first, part)
        return dask.dataframe.from_delayed(parts, meta=empty_frame(pd.RangeIndex(0)), verify_meta=False)
    if isinstance(texts, pd.Series):
        raise TypeError("texts is a pandas Series: translate it with fraclit.pandas.translate_series, "
                        "or make it a Dask Series first with dask.dataframe.from_pandas(texts, npartitions=...)")
    raise TypeError(f"texts must be a Dask Series or Bag, not {type(texts).__name__}")
