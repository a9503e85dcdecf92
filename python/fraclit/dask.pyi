# SPDX-License-Identifier: MIT
from typing import Any, Dict, Optional, Union

import dask.bag
import dask.dataframe

from . import Method, Mode

COLUMNS: Dict[str, Any]

def translate_column(
    texts: Union[dask.dataframe.Series, dask.bag.Bag],
    method: Method = ...,
    max_denominator: Optional[int] = ...,
    *,
    mode: Optional[Mode] = ...,
) -> dask.dataframe.DataFrame: ...
