# SPDX-License-Identifier: MIT
"""fraclit's Python module against fractions.Fraction, per text.

Usage: python3 bench/python_bench.py [count]   (10^6 texts by default)

Prints nanoseconds per text, best of three, for:
- translate_array over a numpy S array, a numpy U array and a list of str
  (mode exact, the same value Fraction(s) gives; and the default mode), on
  one thread, on two and on every core the process may use;
- [Fraction(s) for s in texts], the reference;
- fraclit.exact(s) and fraclit.translate(s) in a Python loop, and how much of
  that is making the Fraction (Fraction(n, d, _normalize=False) of the same
  pairs, and the module's own way of making it, call included).
Timings run with the cyclic garbage collector off, as timeit runs them.
The texts are fresh typical literals (the shapes of bench/translate_cli.sh).
"""

import gc
import os
import sys
import time
from fractions import Fraction

import numpy as np

import fraclit
from typical_literals import typical_literals

COUNT = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000


def best_ns(run, count, repeats=3):
    best = None
    for _ in range(repeats):
        # As timeit does: no cyclic collection inside the timing, which would
        # otherwise walk every Fraction kept so far, again and again.
        gc.collect()
        gc.disable()
        try:
            start = time.perf_counter_ns()
            run()
            elapsed = (time.perf_counter_ns() - start) / count
        finally:
            gc.enable()
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    texts = typical_literals(COUNT, 20261223)
    as_bytes = np.array([text.encode() for text in texts], dtype="S")
    as_unicode = np.array(texts, dtype="U")
    # The loops take the texts whose exact value fits 64 bits (all but a few
    # with large negative exponents), so that no call raises.
    statuses = fraclit.translate_array(texts[: COUNT // 5], "exact")[2]
    loop_texts = [text for text, status in zip(texts, statuses) if status == fraclit.OK]

    rows = []
    reference = best_ns(lambda: [Fraction(s) for s in texts], COUNT)
    rows.append(("[Fraction(s) for s in texts]", reference))
    for threads in (1, 2, None):
        label = {1: "1 thread", 2: "2 threads", None: f"{len(os.sched_getaffinity(0))} threads"}[threads]
        for mode in ("exact", "default"):
            for name, data in (("numpy S", as_bytes), ("numpy U", as_unicode), ("list of str", texts)):
                ns = best_ns(lambda: fraclit.translate_array(data, mode, threads=threads), COUNT)
                rows.append((f"translate_array, {name}, {mode}, {label}", ns))

    loop = len(loop_texts)
    fraction_loop = best_ns(lambda: [Fraction(s) for s in loop_texts], loop)
    exact_loop = best_ns(lambda: [fraclit.exact(s) for s in loop_texts], loop)
    translate_loop = best_ns(lambda: [fraclit.translate(s) for s in loop_texts], loop)
    pairs = [(f.numerator, f.denominator) for f in (fraclit.exact(s) for s in loop_texts)]
    make_python = best_ns(lambda: [Fraction(n, d, _normalize=False) for n, d in pairs], loop)
    make_ours = best_ns(lambda: [fraclit._core._fraction_of(n, d) for n, d in pairs], loop)
    one = "1"
    call_floor = best_ns(lambda: [fraclit.exact(one) for _ in loop_texts], loop)
    empty_loop = best_ns(lambda: [None for _ in loop_texts], loop)

    print(f"{COUNT} typical literals; ns per text, best of three")
    for label, ns in rows:
        print(f"{label:55} {ns:9.1f}  {reference / ns:6.1f} x faster than Fraction(s)")
    print(f"{'Fraction(s) in a loop':55} {fraction_loop:9.1f}")
    print(f"{'fraclit.exact(s) in a loop':55} {exact_loop:9.1f}  {fraction_loop / exact_loop:6.1f} x faster")
    print(f"{'fraclit.translate(s) in a loop':55} {translate_loop:9.1f}  {fraction_loop / translate_loop:6.1f} x faster")
    print(f"{'Fraction(n, d, _normalize=False) of the same pairs':55} {make_python:9.1f}")
    print(f"{'the module making the same Fractions (call + Fraction)':55} {make_ours:9.1f}  "
          f"{100 * make_ours / exact_loop:4.0f} % of fraclit.exact(s)")
    print(f"{'fraclit.exact(one) in a loop (call + Fraction)':55} {call_floor:9.1f}")
    print(f"{'the loop alone':55} {empty_loop:9.1f}")


if __name__ == "__main__":
    main()
