# SPDX-License-Identifier: MIT
"""Reference counts and memory: failures and successes alike leave nothing
behind, in the scalar calls and in translate_array; a heap too full for the
pattern is a MemoryError, not the end of the process."""

import gc
import os
import resource
import subprocess
import sys
import tracemalloc

import numpy as np
import pytest

import fraclit

PAGE = os.sysconf("SC_PAGE_SIZE")


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE


# Successes and every kind of failure, of both text types.
MIX = ["1.25", b"-3.5e-1", "x" * 40, b"1e30", "1.2E3", "0.30000000000000000001", 17, "\u00bd", "9" * 300, None]


CALLS = [fraclit.translate, fraclit.exact, lambda text: fraclit.approximate(text, 1000)]


def call_each(count):
    # The three calls in turn, each text in turn (their counts are coprime).
    for i in range(count):
        try:
            CALLS[i % 3](MIX[i % len(MIX)])
        except (ValueError, OverflowError, TypeError):
            pass


def test_a_million_calls_with_failures_leave_the_resident_size_flat():
    call_each(100_000)  # warm up: the allocator's pools, the exception machinery
    gc.collect()
    before = resident_bytes()
    call_each(1_000_000)
    gc.collect()
    growth = resident_bytes() - before
    # One leaked object per call would be tens of megabytes.
    assert growth < 4 * 2**20, f"resident size grew by {growth} bytes"


def test_calls_keep_the_reference_counts_of_their_arguments():
    texts = ["1.25", b"2.5", "bad", b"1e30", 3.5, "\u00bd" * 3]
    bound = 10**12 + 7
    before = [sys.getrefcount(text) for text in texts] + [sys.getrefcount(bound)]
    calls = [fraclit.translate, fraclit.exact, lambda text: fraclit.approximate(text, bound)]
    for i in range(3000):
        try:
            calls[i % 3](texts[i % len(texts)])
        except (ValueError, OverflowError, TypeError):
            pass
        fraclit.translate_array(texts[:2] + texts[-1:])
        fraclit.translate_array(np.array(texts[:2] + texts[-1:], dtype=object))
    after = [sys.getrefcount(text) for text in texts] + [sys.getrefcount(bound)]
    assert after == before


def array_inputs():
    texts = [f"{i}.{i % 977}e-{i % 7}" if i % 5 else f"bad{i}" for i in range(20_000)]
    return [texts, [text.encode() for text in texts], np.array(texts, dtype="U"),
            np.array([text.encode() for text in texts], dtype="S"), np.array(texts, dtype=object)]


def translate_all(inputs, rounds):
    for _ in range(rounds):
        for texts in inputs:
            for mode, bound in (("default", None), ("exact", None), ("bounded", 1000)):
                fraclit.translate_array(texts, mode, bound)
        try:
            fraclit.translate_array(["1", 2])
        except TypeError:
            pass


def test_translate_array_leaks_nothing_under_tracemalloc():
    inputs = array_inputs()
    translate_all(inputs, 2)
    tracemalloc.start()
    try:
        gc.collect()
        before = tracemalloc.take_snapshot()
        translate_all(inputs, 20)
        gc.collect()
        after = tracemalloc.take_snapshot()
    finally:
        tracemalloc.stop()
    growth = sum(stat.size_diff for stat in after.compare_to(before, "filename"))
    # 20 rounds of 15 calls on 20000 texts: a leaked result array alone would
    # be 160 kB, a leaked element a few MB.
    assert growth < 64 * 1024, f"traced memory grew by {growth} bytes"


def test_translate_array_leaves_the_resident_size_flat():
    # The buffers of the C++ side, which tracemalloc doesn't see.
    inputs = array_inputs()
    translate_all(inputs, 3)
    gc.collect()
    before = resident_bytes()
    translate_all(inputs, 15)
    gc.collect()
    growth = resident_bytes() - before
    assert growth < 4 * 2**20, f"resident size grew by {growth} bytes"


# The pattern is compiled by the first translation, not at import, so a heap
# that can't hold it gives that call a MemoryError (where a compile at import
# would have ended the whole process), and a later call, with memory back,
# succeeds.
FIRST_USE_UNDER_A_FULL_HEAP = """
import resource
import fraclit

with open("/proc/self/status") as status:
    size = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))
# The hard limit stays as it is: under a limit already (ulimit -v) it may
# not be raised.
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
resource.setrlimit(resource.RLIMIT_AS, (size + (1 << 20), hard))
filler = []
for piece in (4000, 100):
    try:
        while True:
            filler.append(bytearray(piece))
    except MemoryError:
        pass
try:
    fraclit.exact("1.5")
    outcome = "translated"
except MemoryError:
    outcome = "MemoryError"
del filler
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
print(outcome, fraclit.exact("1.5"))
"""


def limited_to(size):
    """A child's set-up that puts it under an address-space limit of `size`
    bytes, soft and hard, as ulimit -v does (None: the limits it inherits)."""
    if size is None:
        return None
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, size))


@pytest.mark.parametrize("limit", [None, 8_000_000 * 1024])
def test_the_first_translation_compiles_the_pattern_and_a_full_heap_is_a_memory_error(limit):
    done = subprocess.run([sys.executable, "-c", FIRST_USE_UNDER_A_FULL_HEAP], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, check=False, timeout=120,
                          preexec_fn=limited_to(limit))
    assert (done.returncode, done.stdout, done.stderr) == (0, "MemoryError 3/2\n", "")
