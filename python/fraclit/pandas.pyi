# SPDX-License-Identifier: MIT
from typing import Any, Dict, Optional

import numpy as np
import pandas as pd

from . import DecimalSeparator, Fit, Method, Mode, Rounding, Syntax

STATUS_DTYPE: pd.CategoricalDtype
COLUMNS: Dict[str, Any]

def empty_frame(index: Any = ...) -> pd.DataFrame: ...
def frame_of(
    numerators: np.ndarray, denominators: np.ndarray, statuses: np.ndarray, index: Any = ...
) -> pd.DataFrame: ...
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
) -> pd.DataFrame: ...
