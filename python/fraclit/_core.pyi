# SPDX-License-Identifier: MIT
from fractions import Fraction
from typing import Any, Callable, Dict, List, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

Text = Union[str, bytes]

OK: int
INVALID: int
OUT_OF_RANGE: int
OUT_OF_MEMORY: int
NO_MEMORY: int
MISSING: int
METHODS: Dict[str, int]
MODES: Dict[str, int]
SYNTAXES: Dict[str, int]
DECIMAL_SEPARATORS: Tuple[str, ...]
ROUNDINGS: Tuple[str, ...]
FITS: Tuple[str, ...]
MISSING_CHOICES: Tuple[str, ...]
THOUSANDS: Tuple[str, ...]
STATUS_NAMES: Tuple[str, ...]
header_version: str
fast_fractions: bool

def translate(
    text: Text,
    *,
    syntax: Optional[str] = ...,
    decimal_separator: Optional[str] = ...,
    thousands: Optional[str] = ...,
    mixed: Union[bool, str, None] = ...,
) -> Fraction: ...
def exact(
    text: Text,
    *,
    syntax: Optional[str] = ...,
    decimal_separator: Optional[str] = ...,
    thousands: Optional[str] = ...,
    mixed: Union[bool, str, None] = ...,
) -> Fraction: ...
def approximate(
    text: Text,
    max_denominator: Optional[int] = ...,
    *,
    max_numerator: Optional[int] = ...,
    fit: Optional[str] = ...,
    syntax: Optional[str] = ...,
    decimal_separator: Optional[str] = ...,
    thousands: Optional[str] = ...,
    mixed: Union[bool, str, None] = ...,
) -> Fraction: ...
def grid(
    text: Text,
    denominator: int,
    *,
    rounding: Optional[str] = ...,
    syntax: Optional[str] = ...,
    decimal_separator: Optional[str] = ...,
    thousands: Optional[str] = ...,
    mixed: Union[bool, str, None] = ...,
) -> Fraction: ...
def mixed(fraction: Any, separator: str = ...) -> str: ...
def library_version() -> str: ...
def _fraction_of(numerator: int, denominator: int) -> Fraction: ...
def translate_sequence(
    texts: Union[List[Any], Tuple[Any, ...]],
    threads: int,
    is_missing: Optional[Callable[[Any], bool]],
    **keywords: Any,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.uint64], npt.NDArray[np.uint8]]: ...
def translate_numpy(
    texts: np.ndarray,
    threads: int,
    is_missing: Optional[Callable[[Any], bool]],
    mask: Optional[npt.NDArray[np.uint8]],
    **keywords: Any,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.uint64], npt.NDArray[np.uint8]]: ...
def check_options(**keywords: Any) -> None: ...
def translate_arrow_column(source: Any, arrow: bool, **keywords: Any) -> Any: ...
def translate_arrow(source: Any, method: int, max_denominator: int, syntax: int, separator: int,
                    *, max_numerator: int = ..., fit: int = ..., denominator: int = ...,
                    rounding: int = ..., keep_denominator: bool = ..., arrow: bool = ...) -> Any: ...
class ArrowResult:
    def __arrow_c_array__(self, requested_schema: Any = ...) -> Any: ...
    def __len__(self) -> int: ...
class ArrowResultStream:
    def __arrow_c_stream__(self, requested_schema: Any = ...) -> Any: ...
    @property
    def chunks(self) -> Any: ...
