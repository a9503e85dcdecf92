# SPDX-License-Identifier: MIT
from typing import Any, Dict, Optional

COLUMNS: Dict[str, type]

def translate_column(texts: Any, mode: str = ..., max_denominator: Optional[int] = ...) -> Any: ...
