# SPDX-License-Identifier: MIT
from fractions import Fraction
from typing import Any, Callable, List, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

Text = Union[str, bytes]

OK: int
INVALID: int
OUT_OF_RANGE: int
OUT_OF_MEMORY: int
NO_MEMORY: int
MISSING: int
header_version: str
fast_fractions: bool

def translate(text: Text) -> Fraction: ...
def exact(text: Text) -> Fraction: ...
def approximate(
    text: Text,
    max_denominator: Optional[int] = ...,
    *,
    max_numerator: Optional[int] = ...,
    fit: Optional[str] = ...,
) -> Fraction: ...
def grid(text: Text, denominator: int, *, rounding: Optional[str] = ...) -> Fraction: ...
def mixed(fraction: Any, separator: str = ...) -> str: ...
def library_version() -> str: ...
def _fraction_of(numerator: int, denominator: int) -> Fraction: ...
def translate_sequence(
    texts: Union[List[Any], Tuple[Any, ...]],
    mode: int,
    max_denominator: int,
    threads: int,
    is_missing: Optional[Callable[[Any], bool]],
    *,
    max_numerator: Optional[int] = ...,
    fit: Optional[str] = ...,
    denominator: Optional[int] = ...,
    rounding: Optional[str] = ...,
    keep_denominator: bool = ...,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.uint64], npt.NDArray[np.uint8]]: ...
def translate_numpy(
    texts: np.ndarray,
    mode: int,
    max_denominator: int,
    threads: int,
    is_missing: Optional[Callable[[Any], bool]],
    mask: Optional[npt.NDArray[np.uint8]],
    *,
    max_numerator: Optional[int] = ...,
    fit: Optional[str] = ...,
    denominator: Optional[int] = ...,
    rounding: Optional[str] = ...,
    keep_denominator: bool = ...,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.uint64], npt.NDArray[np.uint8]]: ...
