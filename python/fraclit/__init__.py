# SPDX-License-Identifier: MIT
"""Decimal number literals to fractions.

A literal (of the strict syntax, the default) is: optional surrounding
whitespace; an optional minus sign; digits with an optional fractional part ("12", "1.25") or a fractional part alone
(".5"); an optional exponent of a lower-case e, an optional sign and digits
("2.5e-2"). Nothing else is one: no leading plus, no "1.", no upper-case E, no
inf or nan. A text is a str or bytes.

    translate(text)                    the continued-fraction translation
    exact(text)                        the exact decimal value
    approximate(text, max_denominator) the closest fraction with a bounded
                                       denominator, as limit_denominator (and
                                       max_numerator=, fit= to bound both parts)
    grid(text, denominator)            the nearest multiple of 1/denominator
    mixed(fraction)                    "5 3/16": a fraction as a mixed number
    translate_array(texts, method=...) many texts at once, into numpy arrays

Each takes syntax="python" for every text fractions.Fraction(str) takes
("+1_000.5", "1E3", "3/4"), decimal_separator="," for a decimal comma,
thousands="," (pandas' name) for digits in groups ("1,234.5") and
mixed=True for mixed numbers as mixed() writes them ("5 3/16").

Each scalar function returns a fractions.Fraction, which is always in lowest
terms, and raises ValueError for a text that isn't a literal (an empty or
blank one too, as float("") raises), OverflowError for a value that doesn't
fit an int64 numerator over a uint64 denominator, MemoryError, and TypeError
for a text that is neither str nor bytes. translate_array raises for none of
its texts: it reports each one's status (OK, INVALID, OUT_OF_RANGE,
OUT_OF_MEMORY, or MISSING for an empty or blank text, None, NaN, pandas.NA
and NaT). fraclit.pandas gives a Series' translations as a DataFrame of
nullable columns, and fraclit.dask maps that over the partitions of a Dask
collection.
"""

import operator
import os
from typing import Any, Dict, Iterable, Literal, Optional, Tuple, Union

import numpy as np

from . import _core
from ._core import (INVALID, MISSING, NO_MEMORY, OK, OUT_OF_MEMORY, OUT_OF_RANGE, SYNTAXES, approximate,
                    exact, grid, mixed, translate)

__all__ = [
    "translate", "exact", "approximate", "grid", "mixed", "translate_array",
    "OK", "INVALID", "OUT_OF_RANGE", "OUT_OF_MEMORY", "NO_MEMORY", "MISSING", "STATUS_NAMES",
    "METHODS", "MODES", "SYNTAXES", "__version__",
]

#: The library's version, as project() in its CMakeLists.txt sets it.
__version__: str = _core.library_version()

#: The types of the arguments, as the type checker sees them: a text; the
#: methods' names ("default" is the older name of "continued-fraction") and
#: mode='s older names; the grid's roundings, the bounded method's fits and
#: missing='s choices. Each is made of the module's own table of words, which
#: the stubs repeat for the type checker.
Text = Union[str, bytes]
Method = Literal[tuple(_core.METHODS) + tuple(name for name in _core.MODES if name not in _core.METHODS)]
Mode = Literal[tuple(_core.MODES)]
Syntax = Literal[tuple(_core.SYNTAXES)]
DecimalSeparator = Literal[_core.DECIMAL_SEPARATORS]
Rounding = Literal[_core.ROUNDINGS]
Fit = Literal[_core.FITS]
MissingChoice = Literal[_core.MISSING_CHOICES]
Thousands = Literal[_core.THOUSANDS]
#: mixed=: True (a space between the whole part and the fraction) or the
#: separator itself; None or False reads no mixed numbers.
MixedChoice = Union[bool, str, None]

#: translate_array's methods and the number the C interface gives each.
METHODS: Dict[str, int] = _core.METHODS

#: The methods' older names, still taken wherever a method is ("default" is
#: "continued-fraction").
MODES: Dict[str, int] = _core.MODES

#: Each status's word, indexed by the status (STATUS_NAMES[OUT_OF_RANGE] is
#: "out-of-range"), as fraclit-translate writes them.
STATUS_NAMES: Tuple[str, ...] = _core.STATUS_NAMES


def _threads(threads: Optional[int]) -> int:
    if threads is None:
        return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    threads = operator.index(threads)
    if threads < 1:
        raise ValueError("threads must be at least 1")
    # More than one per 16384 texts are never started anyway.
    return min(threads, 2**16)


def _is_missing(item: Any) -> bool:
    """A NaN of numpy's other float types or numpy's NaT: the elements,
    besides None, a float NaN, pandas.NA and pandas.NaT (which the module
    tells itself), that stand for a missing value."""
    if isinstance(item, (np.datetime64, np.timedelta64)):
        return bool(np.isnat(item))
    return isinstance(item, np.floating) and bool(np.isnan(item))


def _texts_and_mask(texts: Any) -> Tuple[np.ndarray, Optional[np.ndarray], Tuple[int, ...]]:
    """A flat, contiguous, native array of the texts, the mask of a masked
    array's missing elements, and the texts' shape."""
    mask = None
    if isinstance(texts, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(texts)
        texts = texts.data
    elif not isinstance(texts, np.ndarray):
        texts = np.asarray(texts) if hasattr(texts, "__array__") else np.asarray(list(texts), dtype=object)
    shape = texts.shape
    flat = np.ascontiguousarray(texts).reshape(-1)
    if flat.dtype.kind == "U" and not flat.dtype.isnative:
        flat = flat.astype(flat.dtype.newbyteorder("="))
    if not flat.flags.aligned:
        # A U array's code points are read as 32-bit words (np.frombuffer with
        # an offset makes an unaligned one); a copy is aligned.
        flat = flat.copy()
    if mask is not None:
        mask = np.ascontiguousarray(mask, dtype=bool).reshape(-1).view(np.uint8)
    return flat, mask, shape


def translate_array(texts: Any, method: Method = "continued-fraction", max_denominator: Optional[int] = None,
                    *, threads: Optional[int] = None, mode: Optional[Mode] = None,
                    syntax: Syntax = "strict", decimal_separator: DecimalSeparator = ".",
                    max_numerator: Optional[int] = None, fit: Optional[Fit] = None,
                    denominator: Optional[int] = None, rounding: Optional[Rounding] = None,
                    keep_denominator: bool = False, missing: MissingChoice = "missing",
                    na_values: Optional[Iterable[Text]] = None, arrow: bool = False,
                    thousands: Optional[Thousands] = None, mixed: MixedChoice = None) -> Any:
    """Translates many texts at once: (numerators, denominators, statuses).

    texts: a list or tuple of str and bytes, a numpy array of dtype U, S or
    object (of str and bytes), a numpy masked array, or anything
    numpy.asarray turns into one (a pandas Series of dtype object or string),
    or an Arrow column: any object with __arrow_c_array__ or
    __arrow_c_stream__ (pyarrow, polars, DuckDB, pandas >= 2.2) of Arrow
    strings (u, U, vu, or a dictionary of them), read where it lies, its
    nulls missing. arrow=True (for an Arrow column) gives an object with
    __arrow_c_array__ (or __arrow_c_stream__ for a stream): a struct of
    numerator (int64), denominator (uint64) and status (int8), null where
    the status isn't OK.
    A numpy S or U element ends at its trailing NULs, as numpy reads it.
    Missing values give MISSING, never an exception: None, a float NaN
    (numpy's too), pandas.NA, pandas.NaT (numpy's NaT too), a masked
    element, and a text that is empty or holds only blanks (the strict
    syntax's spaces; under syntax="python" the ASCII characters str.isspace()
    takes, "\x1c" to "\x1f" among them, but not U+00A0).
    missing: "missing" (the default) or "invalid", with which an empty or
    blank text is INVALID, as the scalar functions refuse it.
    na_values: texts that stand for no value, as pandas.read_csv's na_values
    (none by default), each MISSING where it is a text without its
    surrounding blanks, byte for byte: na_values=["NA", "N/A", "-"].
    method: "continued-fraction" (translate, the default), "exact" (exact),
    "bounded" (approximate, with max_denominator, from 1 to 2**64 - 1, and/or
    max_numerator and fit) or "grid" (grid, with denominator and rounding;
    keep_denominator=True leaves each result over denominator itself, 12/16
    rather than 3/4).
    mode: the older name of method, where "default" is "continued-fraction".
    syntax, decimal_separator: as translate's ("strict" or "python", "." or
    ",").
    thousands, mixed: as translate's: the group separator (",", ".", "'",
    "_", " ", "\u00a0" or "\u202f", as pandas.read_csv's thousands=), and
    mixed numbers read back (True, or their separator: "5 3/16", "2-3/8").
    threads: how many threads share a large batch (at least 16384 texts each);
    by default as many as the process may run on.

    The results are numpy arrays of int64, uint64 and uint8 shaped as texts:
    element i is texts[i]'s fraction, in lowest terms as the scalar functions
    give it, and its status: OK, the failure the scalar function would raise
    (INVALID, OUT_OF_RANGE, OUT_OF_MEMORY), or MISSING, with 0 over 0 for all
    but OK. So the translated values are numerators[statuses == OK] over
    denominators[statuses == OK], and STATUS_NAMES[status] is a status's
    word. No text raises; an element of another type raises TypeError, as
    does a float array (read the column as text: pandas.read_csv(...,
    dtype=str)) and a dict. The texts are translated without holding the GIL;
    Ctrl-C stops a long call with KeyboardInterrupt.
    """
    # The options are the module's to check, all of them and once.
    keywords = {"method": method, "mode": mode, "max_denominator": max_denominator, "syntax": syntax,
                "decimal_separator": decimal_separator, "max_numerator": max_numerator, "fit": fit,
                "denominator": denominator, "rounding": rounding, "keep_denominator": keep_denominator,
                "missing": missing, "na_values": na_values, "thousands": thousands, "mixed": mixed}
    workers = _threads(threads)
    if isinstance(texts, (str, bytes)):
        raise TypeError("texts must be a sequence of texts, not one str or bytes")
    if isinstance(texts, (dict, set, frozenset)) or hasattr(texts, "keys") and not hasattr(texts, "__array__"):
        raise TypeError(f"texts must be a sequence of texts, not a {type(texts).__name__} "
                        "(for a dict's values, give list(texts.values()))")
    if hasattr(texts, "__arrow_c_array__") or hasattr(texts, "__arrow_c_stream__"):
        if na_values is not None and not isinstance(na_values, (str, bytes)):
            keywords["na_values"] = list(na_values)
        return _core.translate_arrow_column(texts, arrow, **keywords)
    if arrow:
        raise TypeError("arrow=True takes an Arrow column (__arrow_c_array__ or __arrow_c_stream__)")
    if isinstance(texts, (list, tuple)):
        return _core.translate_sequence(texts, workers, _is_missing, **keywords)
    # Before the texts are read (a generator's are used up): an iterator of
    # tokens once, as a list.
    if na_values is not None and not isinstance(na_values, (str, bytes)):
        keywords["na_values"] = list(na_values)
    _core.check_options(**keywords)
    flat, mask, shape = _texts_and_mask(texts)
    results = _core.translate_numpy(flat, workers, _is_missing, mask, **keywords)
    return tuple(result.reshape(shape) for result in results)
