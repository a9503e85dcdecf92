# SPDX-License-Identifier: MIT
"""The Python module's rows of bench/run_all.sh on one corpus of
bench/typical_literals.py: translate_array over a numpy S array on one
thread, mode exact and the default mode, against
[Fraction(s) for s in texts].

    corpus_python.py time CORPUS [count] [rounds]
prints one line "fraction=NS exact=NS default=NS", nanoseconds per text,
each the best of `rounds` (3) rounds in which the three run in turns, with
the cyclic collector off (as timeit runs them); 10^6 texts by default.

    corpus_python.py run CORPUS TOTAL USED ROW
makes TOTAL texts and runs ROW (none, fraction, exact or default) once on
the first USED of them, for callgrind: two runs that differ only in USED
give the row's instructions per text, the rest cancelling.
"""
import gc
import itertools
import sys
import time
from fractions import Fraction

import numpy as np

import fraclit
from typical_literals import CORPORA, corpus_literals

SEED = 20270104


def rows(texts, used=None):
    """The rows on the first `used` of `texts` (all of them by default); the
    array is made of all of them either way."""
    as_bytes = np.array([text.encode() for text in texts], dtype="S")[:used]
    return {
        "none": lambda: None,
        "fraction": lambda: [Fraction(s) for s in itertools.islice(texts, used)],
        "exact": lambda: fraclit.translate_array(as_bytes, "exact", threads=1),
        "default": lambda: fraclit.translate_array(as_bytes, "default", threads=1),
    }


def elapsed_ns(run, count):
    gc.collect()
    gc.disable()
    try:
        start = time.perf_counter_ns()
        run()
        return (time.perf_counter_ns() - start) / count
    finally:
        gc.enable()


def main():
    mode, corpus = sys.argv[1], sys.argv[2]
    if corpus not in CORPORA:
        sys.exit(f"no corpus named {corpus}; one of {', '.join(CORPORA)}")
    if mode == "time":
        count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
        rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
        timed = rows(corpus_literals(corpus, count, SEED))
        best = {}
        for _ in range(rounds):
            for name in ("fraction", "exact", "default"):
                ns = elapsed_ns(timed[name], count)
                best[name] = min(best.get(name, ns), ns)
        print(" ".join(f"{name}={ns:.1f}" for name, ns in best.items()))
    elif mode == "run":
        total, used, row = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        rows(corpus_literals(corpus, total, SEED), used)[row]()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
