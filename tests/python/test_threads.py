# SPDX-License-Identifier: MIT
"""translate_array lets other Python threads run while it translates, gives
the same results from many threads at once, and stops at Ctrl-C."""

import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import fraclit
from literals import corpus


def test_other_threads_run_while_translate_array_translates():
    texts = np.array([text.encode() for text in corpus(2000, seed=7)] * 250, dtype="S")
    ticks = []
    stop = threading.Event()

    def ticker():
        while not stop.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.0005)

    thread = threading.Thread(target=ticker)
    thread.start()
    try:
        time.sleep(0.01)
        start = time.perf_counter()
        fraclit.translate_array(texts, "exact", threads=1)
        end = time.perf_counter()
    finally:
        stop.set()
        thread.join()
    # Held throughout, the GIL would let the ticker in only at the call's edges.
    inside = [tick for tick in ticks if start < tick < end]
    assert len(inside) >= 5, f"{len(inside)} ticks in {end - start:.3f} s"


def test_many_python_threads_translate_the_same_as_one():
    texts = corpus(3000, seed=11)
    inputs = [texts, np.array(texts, dtype="U"), np.array([text.encode() for text in texts], dtype="S")]
    expected = fraclit.translate_array(texts, "bounded", 10**6, threads=1)
    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(lambda i: fraclit.translate_array(inputs[i % 3], "bounded", 10**6, threads=2),
                                range(48)))
    for result in results:
        for got, want in zip(result, expected):
            assert np.array_equal(got, want)


# A child that times one long translate_array, says so, and then translates
# again until Ctrl-C (SIGINT) stops it, noting when its handler ran.
INTERRUPTED_CHILD = """
import signal, sys, time
import numpy as np
import fraclit

texts = np.array([b"%d.%d" % (i, i % 977) for i in range(2_000_000)], dtype="S")
start = time.monotonic()
fraclit.translate_array(texts, "exact", threads=1)
print("ready", time.monotonic() - start, flush=True)
handled = []

def handler(number, frame):
    handled.append(time.monotonic())
    raise KeyboardInterrupt

signal.signal(signal.SIGINT, handler)
try:
    for _ in range(20):
        fraclit.translate_array(texts, "exact", threads=1)
    print("never interrupted")
except KeyboardInterrupt:
    print("interrupted", handled[0], flush=True)
"""


def test_ctrl_c_stops_a_long_translate_array_between_blocks():
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED_CHILD], stdout=subprocess.PIPE, text=True)
    try:
        word, duration = child.stdout.readline().split()
        assert word == "ready"
        duration = float(duration)
        time.sleep(duration / 4)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        word, handled = child.stdout.readline().split()
        assert word == "interrupted"
    finally:
        child.kill()
        child.wait()
    # Seen only when the call returned, it would wait for the rest of the
    # call: three quarters of it.
    assert float(handled) - sent < duration / 2, (float(handled) - sent, duration)
