# SPDX-License-Identifier: MIT
"""fraclit's Python module against fractions.Fraction, per text.

Usage: python3 bench/python_bench.py [count]   (10^6 texts by default)
       python3 bench/python_bench.py --scaling [count]   (4 x 10^6 by default)

Prints nanoseconds per text, best of three, for:
- translate_array over a numpy S array, a numpy U array and a list of str
  (mode exact, the same value Fraction(s) gives; and the default mode), on
  one thread, on two and on every core the process may use;
- [Fraction(s) for s in texts], the reference;
- fraclit.exact(s) and fraclit.translate(s) in a Python loop, and how much of
  that is making the Fraction (Fraction(n, d, _normalize=False) of the same
  pairs, and the module's own way of making it, call included).
With --scaling, only translate_array over a numpy S array (mode exact) on
one thread and on every core the process may use, alternated in one run
(medians of five), and the speed-up; 4 x 10^6 texts give each of 15
threads far more than the 16384 a thread needs before it is started.
Timings run with the cyclic garbage collector off, as timeit runs them.
The texts are fresh typical literals (the shapes of bench/translate_cli.sh).
"""

import gc
import os
import statistics
import sys
import time
from fractions import Fraction

import numpy as np

import fraclit
from typical_literals import typical_literals

SCALING = len(sys.argv) > 1 and sys.argv[1] == "--scaling"
ARGS = sys.argv[2:] if SCALING else sys.argv[1:]
COUNT = int(ARGS[0]) if ARGS else (4_000_000 if SCALING else 1_000_000)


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


def scaling():
    as_bytes = np.array([text.encode() for text in typical_literals(COUNT, 20261224)], dtype="S")
    cores = len(os.sched_getaffinity(0))
    # Alternated, so that a change in the machine's load falls on both.
    on_one, on_all = [], []
    for _ in range(5):
        on_one.append(best_ns(lambda: fraclit.translate_array(as_bytes, "exact", threads=1), COUNT, 1))
        on_all.append(best_ns(lambda: fraclit.translate_array(as_bytes, "exact", threads=cores), COUNT, 1))
    one, every = statistics.median(on_one), statistics.median(on_all)
    print(f"{COUNT} typical literals, numpy S, exact; ns per text, median of five")
    print(f"{'translate_array, 1 thread':55} {one:9.1f}")
    print(f"{f'translate_array, {cores} threads':55} {every:9.1f}  {one / every:6.2f} x the one thread")


if __name__ == "__main__":
    if SCALING:
        scaling()
    else:
        main()
