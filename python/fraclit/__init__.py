# SPDX-License-Identifier: MIT
"""Decimal number literals to fractions.

A literal is: optional surrounding whitespace; an optional minus sign; digits
with an optional fractional part ("12", "1.25") or a fractional part alone
(".5"); an optional exponent of a lower-case e, an optional sign and digits
("2.5e-2"). Nothing else is one: no leading plus, no "1.", no upper-case E, no
inf or nan. A text is a str or bytes.

    translate(text)                    the continued-fraction translation
    exact(text)                        the exact decimal value
    approximate(text, max_denominator) the closest fraction with a bounded
                                       denominator, as limit_denominator
    translate_array(texts, mode=...)   many texts at once, into numpy arrays

Each scalar function returns a fractions.Fraction, which is always in lowest
terms, and raises ValueError for a text that isn't a literal, OverflowError
for a value that doesn't fit an int64 numerator over a uint64 denominator,
MemoryError, and TypeError for a text that is neither str nor bytes.
translate_array raises for none of its texts: it reports each one's status
(OK, INVALID, OUT_OF_RANGE, NO_MEMORY). fraclit.dask maps it over the
partitions of a Dask collection.
"""

import operator
import os
from typing import Any, Optional, Tuple

import numpy as np

from . import _core
from ._core import INVALID, NO_MEMORY, OK, OUT_OF_RANGE, approximate, exact, translate

__all__ = [
    "translate", "exact", "approximate", "translate_array",
    "OK", "INVALID", "OUT_OF_RANGE", "NO_MEMORY", "MODES", "__version__",
]

#: The library's version, as project() in its CMakeLists.txt sets it.
__version__: str = _core.library_version()

#: translate_array's modes and the number the C interface gives each.
MODES = {"default": 0, "exact": 1, "bounded": 2}


def _checked_bound(mode: str, max_denominator: Optional[int]) -> Tuple[int, int]:
    if mode not in MODES:
        raise ValueError(f"mode must be one of {', '.join(map(repr, MODES))}, not {mode!r}")
    if mode != "bounded":
        if max_denominator is not None:
            raise ValueError("max_denominator is for mode='bounded' only")
        return MODES[mode], 0
    if max_denominator is None:
        raise ValueError("mode='bounded' needs max_denominator")
    bound = operator.index(max_denominator)
    if bound < 1:
        raise ValueError("max_denominator must be at least 1")
    if bound >= 2**64:
        raise OverflowError("max_denominator must be below 2**64")
    return MODES[mode], bound


def _threads(threads: Optional[int]) -> int:
    if threads is None:
        return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    threads = operator.index(threads)
    if threads < 1:
        raise ValueError("threads must be at least 1")
    # More than one per 16384 texts are never started anyway.
    return min(threads, 2**16)


def translate_array(texts: Any, mode: str = "default", max_denominator: Optional[int] = None,
                    *, threads: Optional[int] = None) -> Tuple[np.ndarray, np.ndarray, np.ndarray]:
    """Translates many texts at once: (numerators, denominators, statuses).

    texts: a list or tuple of str and bytes, a numpy array of dtype U, S or
    object (of str and bytes), or anything numpy.asarray turns into one (a
    pandas Series). A numpy S or U element ends at its trailing NULs, as numpy
    reads it.
    mode: "default" (translate), "exact" (exact) or "bounded" (approximate,
    with max_denominator, from 1 to 2**64 - 1).
    threads: how many threads share a large batch (at least 16384 texts each);
    by default as many as the process may run on.

    The results are numpy arrays of int64, uint64 and uint8 shaped as texts:
    element i is texts[i]'s fraction, in lowest terms as the scalar functions
    give it, and its status, OK or the failure the scalar function would raise
    (INVALID, OUT_OF_RANGE, NO_MEMORY), with 0 over 0 for a failure. No text
    raises; an element that is neither str nor bytes raises TypeError. The
    texts are translated without holding the GIL.
    """
    code, bound = _checked_bound(mode, max_denominator)
    workers = _threads(threads)
    if isinstance(texts, (str, bytes)):
        raise TypeError("texts must be a sequence of texts, not one str or bytes")
    if isinstance(texts, (list, tuple)):
        return _core.translate_sequence(texts, code, bound, workers)
    if not isinstance(texts, np.ndarray):
        texts = np.asarray(texts) if hasattr(texts, "__array__") else np.asarray(list(texts), dtype=object)
    shape = texts.shape
    flat = np.ascontiguousarray(texts).reshape(-1)
    if flat.dtype.kind == "U" and not flat.dtype.isnative:
        flat = flat.astype(flat.dtype.newbyteorder("="))
    results = _core.translate_numpy(flat, code, bound, workers)
    return tuple(result.reshape(shape) for result in results)
