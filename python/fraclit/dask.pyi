# SPDX-License-Identifier: MIT
from typing import Any, Dict, Iterable, Optional, Union

import dask.bag
import dask.dataframe

from . import (DecimalSeparator, Fit, Method, MissingChoice, MixedChoice, Mode, Rounding, Syntax, Text,
               Thousands)

COLUMNS: Dict[str, Any]

def translate_column(
    texts: Union[dask.dataframe.Series, dask.bag.Bag],
    method: Method = ...,
    max_denominator: Optional[int] = ...,
    *,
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
    thousands: Optional[Thousands] = ...,
    mixed: MixedChoice = ...,
) -> dask.dataframe.DataFrame: ...
