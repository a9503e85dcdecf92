# SPDX-License-Identifier: MIT
from fractions import Fraction
from typing import Any, Dict, Iterable, Literal, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

Text = Union[str, bytes]
#: The methods' names ("default" is the older name of "continued-fraction").
Method = Literal["continued-fraction", "exact", "bounded", "grid", "default"]
Rounding = Literal["half-even", "half-up", "down", "up", "toward-zero"]
Fit = Literal["int32", "uint32", "int16"]
#: mode=, the older name of method=, with its older names.
Mode = Literal["default", "exact", "bounded"]
Syntax = Literal["strict", "python"]
DecimalSeparator = Literal[".", ","]
#: missing=: a blank text is a missing value, or invalid.
MissingChoice = Literal["missing", "invalid"]
#: thousands=: the group separator, as pandas.read_csv names it.
Thousands = Literal[",", ".", "'", "_", " ", "\u00a0", "\u202f"]
#: mixed=: True (a space) or the separator; None or False for none.
MixedChoice = Union[bool, str, None]

__version__: str
METHODS: Dict[str, int]
MODES: Dict[str, int]
SYNTAXES: Dict[str, int]
STATUS_NAMES: Tuple[str, str, str, str, str]
OK: int
INVALID: int
OUT_OF_RANGE: int
OUT_OF_MEMORY: int
NO_MEMORY: int
MISSING: int

def translate(
    text: Text,
    *,
    syntax: Syntax = ...,
    decimal_separator: DecimalSeparator = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> Fraction: ...
def exact(
    text: Text,
    *,
    syntax: Syntax = ...,
    decimal_separator: DecimalSeparator = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> Fraction: ...
def approximate(
    text: Text,
    max_denominator: Optional[int] = ...,
    *,
    max_numerator: Optional[int] = ...,
    fit: Optional[Fit] = ...,
    syntax: Syntax = ...,
    decimal_separator: DecimalSeparator = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> Fraction: ...
def grid(
    text: Text,
    denominator: int,
    *,
    rounding: Optional[Rounding] = ...,
    syntax: Syntax = ...,
    decimal_separator: DecimalSeparator = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> Fraction: ...
def mixed(fraction: Any, separator: str = ...) -> str: ...
def translate_array(
    texts: Any,
    method: Method = ...,
    max_denominator: Optional[int] = ...,
    *,
    threads: Optional[int] = ...,
    mode: Optional[Mode] = ...,
    syntax: Syntax = ...,
    decimal_separator: DecimalSeparator = ...,
    max_numerator: Optional[int] = ...,
    fit: Optional[Fit] = ...,
    denominator: Optional[int] = ...,
    rounding: Optional[Rounding] = ...,
    keep_denominator: bool = ...,
    missing: MissingChoice = ...,
    na_values: Optional[Iterable[Text]] = ...,
    arrow: bool = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> Any: ...
