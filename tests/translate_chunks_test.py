# SPDX-License-Identifier: MIT
"""fraclit-translate on inputs of many chunks: with every processor it may
run on, the lines are read in chunks and translated by worker threads; on
one processor, block by block by the main thread alone. Both must give the
same standard output, standard error and status, byte for byte, in every
mode: diagnostics in order and with their line numbers, an abort in a
later chunk, a line longer than a chunk, CRLF and NUL-terminated lines, a
last line without its ending, a byte-order mark and header lines, missing
values and tokens, and each format. Each input is given as a file and
through a pipe (whose reads are short).

Usage: translate_chunks_test.py <path of fraclit-translate>
"""

import os
import random
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
failures = []

# Literals of every outcome, and texts the formats quote or escape.
POOL = [b"1.25", b"-3e2", b".5", b"1.2e20", b"1E5", b"", b"   ", b"x", b"0.333333333",
        b"NA", b"3.14159265358979", b"19.99", b"-0", b"1e-19", b"0.23796462709189137",
        b"a\tb", b'"q"', b"\xff\xfe", b"1,5", b"12345678901234567890.5e-3", b"-999",
        b"9.99999999e12", b"0.065529", b"30000/1001", b"1_000.5", b"+1.5", b"\xef\xbb\xbfx"]


def lines_of(seed, count, failing=True):
    rng = random.Random(seed)
    pool = POOL if failing else [b"1.25", b"0.065529", b"19.99", b"-3e2", b".5"]
    return [rng.choice(pool) + (b"\r" if rng.random() < 0.05 else b"") for _ in range(count)]


def joined(lines, terminator=b"\n", last=True):
    return terminator.join(lines) + (terminator if last else b"")


MIXED = lines_of(1, 150_000)
# A line longer than a chunk among them, far from the start.
LONG = MIXED[:70_000] + [b"0." + b"3" * 400_000] + MIXED[70_000:]
INPUTS = {
    "mixed": joined(MIXED),
    "long line": joined(LONG),
    "no last line end": joined(MIXED, last=False),
    "byte-order mark": b"\xef\xbb\xbfliteral\r\nsecond header\n" + joined(MIXED),
    "NUL-terminated": joined(MIXED, b"\0"),
    # The first failure deep in the input, past the first chunks.
    "late failure": joined(lines_of(2, 90_000, failing=False) + [b"1E5"] +
                           lines_of(3, 20_000, failing=False)),
    "carriage returns only": b"\r".join(lines_of(4, 80_000, failing=False)),
    "empty lines": b"\n" * 400_000,
}

# (arguments, the inputs they read)
CASES = [
    ([], ["mixed", "long line", "no last line end", "late failure", "carriage returns only",
          "empty lines"]),
    (["--quiet"], ["mixed", "long line"]),
    (["--invalid=abort"], ["late failure", "mixed"]),
    (["--invalid=abort", "--quiet"], ["late failure"]),
    (["--invalid=warn"], ["mixed"]),
    (["--invalid=ignore"], ["mixed"]),
    (["--format=tsv"], ["mixed", "long line", "byte-order mark"]),
    (["--format=json"], ["mixed"]),
    (["--format=json", "--json-numbers=string", "--exact"], ["mixed"]),
    (["--denominator=16", "--format=mixed"], ["mixed"]),
    (["--exact"], ["mixed", "long line"]),
    (["--max-denominator=1000"], ["mixed"]),
    (["--missing-token=NA", "--missing-token=-999"], ["mixed"]),
    (["--missing=invalid", "--quiet"], ["mixed", "empty lines"]),
    (["--syntax=python", "--quiet"], ["mixed"]),
    (["--header=2"], ["byte-order mark"]),
    (["--header"], ["mixed"]),
    (["-z"], ["NUL-terminated"]),
    (["-z", "--format=tsv", "--quiet"], ["NUL-terminated"]),
]


def one_processor():
    first = min(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {first})


def run(arguments, data, path, single, piped):
    preexec = one_processor if single else None
    if piped:
        result = subprocess.run([PROGRAM, *arguments], input=data, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=preexec, check=False)
    else:
        with open(path, "rb") as stdin:
            result = subprocess.run([PROGRAM, *arguments], stdin=stdin, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, preexec_fn=preexec, check=False)
    return result.stdout, result.stderr, result.returncode


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


if len(os.sched_getaffinity(0)) < 2:
    print("note: one processor, so both runs read block by block")

with tempfile.TemporaryDirectory() as scratch:
    paths = {}
    for name, data in INPUTS.items():
        paths[name] = os.path.join(scratch, name.replace(" ", "_"))
        with open(paths[name], "wb") as out:
            out.write(data)
    for arguments, names in CASES:
        for name in names:
            for piped in (False, True):
                label = f"{' '.join(arguments) or '(no options)'} on {name}" + \
                    (" through a pipe" if piped else "")
                alone = run(arguments, INPUTS[name], paths[name], True, piped)
                chunked = run(arguments, INPUTS[name], paths[name], False, piped)
                if alone[2] not in (0, 1):
                    failures.append(f"{label}: status {alone[2]}, {alone[1][:200]!r}")
                for part, a, b in (("standard output", alone[0], chunked[0]),
                                   ("standard error", alone[1], chunked[1])):
                    if a != b:
                        at = first_difference(a, b)
                        failures.append(f"{label}: {part} differs at byte {at}: "
                                        f"{a[max(at - 40, 0):at + 40]!r} alone, "
                                        f"{b[max(at - 40, 0):at + 40]!r} in chunks")
                if alone[2] != chunked[2]:
                    failures.append(f"{label}: status {alone[2]} alone, {chunked[2]} in chunks")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
