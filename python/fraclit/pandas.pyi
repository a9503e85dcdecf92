# SPDX-License-Identifier: MIT
from typing import Any, Dict, Iterable, Optional

import numpy as np
import pandas as pd

from . import (DecimalSeparator, Fit, Method, MissingChoice, MixedChoice, Mode, Rounding, Syntax, Text,
               Thousands)

STATUS_DTYPE: pd.CategoricalDtype
COLUMNS: Dict[str, Any]

def empty_frame(index: Any = ...) -> pd.DataFrame: ...
def fractions_of(numerators: np.ndarray, denominators: np.ndarray, statuses: np.ndarray) -> np.ndarray: ...
def frame_of(
    numerators: np.ndarray,
    denominators: np.ndarray,
    statuses: np.ndarray,
    index: Any = ...,
    fractions: bool = ...,
) -> pd.DataFrame: ...
def check_dtype(dtype: Any) -> None: ...
def translate_series(
    series: pd.Series,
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
    fractions: bool = ...,
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> pd.DataFrame: ...
