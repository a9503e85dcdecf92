# SPDX-License-Identifier: MIT
from fractions import Fraction
from typing import Any, Dict, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

Text = Union[str, bytes]

__version__: str
MODES: Dict[str, int]
OK: int
INVALID: int
OUT_OF_RANGE: int
NO_MEMORY: int

def translate(text: Text) -> Fraction: ...
def exact(text: Text) -> Fraction: ...
def approximate(text: Text, max_denominator: int) -> Fraction: ...
def translate_array(
    texts: Any,
    mode: str = ...,
    max_denominator: Optional[int] = ...,
    *,
    threads: Optional[int] = ...,
) -> Tuple[npt.NDArray[np.int64], npt.NDArray[np.uint64], npt.NDArray[np.uint8]]: ...
