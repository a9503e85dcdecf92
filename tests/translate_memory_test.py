# SPDX-License-Identifier: MIT
"""fraclit-translate under a limit on its address space (setrlimit
RLIMIT_AS, as `ulimit -v` sets it), from standard input and from arguments:
at every limit the run either completes (status 0, all output) or stops with
every line before the failure written, one diagnostic "out of memory" and
status 1. Never status 0 with lines missing, never a signal.

The same for fraclit (the built-in literal): its report, or the pattern's
compile error ("Error compiling regex: out of memory"), status 1 either way.

Usage: translate_memory_test.py <path of fraclit-translate> <path of fraclit> [sanitized]
A sanitized build reserves terabytes of shadow memory and can't run under
such a limit: it skips (status 77).
"""

import os
import re
import resource
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
BUILT_IN = sys.argv[2]
if len(sys.argv) > 3 and sys.argv[3] == "sanitized":
    print("skipped: a sanitized build can't run under an address-space limit")
    sys.exit(77)

MIB = 1 << 20
failures = []
DIAGNOSTIC = re.compile(rb"fraclit-translate: (?:(?:line|argument) (\d+): )?out of memory\n")


def mapped(result, started):
    """Whether the kernel could map the program at all. Below the size of its
    image, exec fails past the point of no return and the kernel kills the
    process with SIGSEGV before any of its code runs: at limits rising from
    the smallest, a SIGSEGV before the first run that got further is that, and
    any later one is the program's own."""
    return started or result.returncode != -11


def run(arguments, stdin, limit, program=PROGRAM):
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return subprocess.run([program, *arguments], stdin=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, preexec_fn=limited, check=False)


def judge(name, result, full_lines):
    """Whether the run is sound; gives the line number it stopped at (None when
    it completed or could not start)."""
    if result.returncode == 127:
        return None  # too little even to start: the dynamic loader's refusal, not ours
    if result.returncode == 0:
        if result.stdout != b"".join(full_lines) or result.stderr != b"":
            failures.append(f"{name}: status 0 with {result.stdout[:80]!r}, {result.stderr!r}")
        return None
    match = DIAGNOSTIC.fullmatch(result.stderr)
    if result.returncode != 1 or match is None:
        failures.append(f"{name}: status {result.returncode}, stderr {result.stderr[:200]!r}")
        return None
    stopped = int(match.group(1)) if match.group(1) else 1
    if result.stdout != b"".join(full_lines[:stopped - 1]):
        failures.append(f"{name}: stopped at {stopped} with output {result.stdout[:80]!r}")
    return stopped


# Standard input: a line of 16 MB between two short ones.
with tempfile.TemporaryFile() as big:
    big.write(b"1.5\n1." + b"0" * 16_000_000 + b"\n2.5\n")
    expected = [b"3/2\n", b"1/1\n", b"5/2\n"]
    outcomes = set()
    for limit in range(4 * MIB, 160 * MIB, 4 * MIB):
        big.seek(0)
        result = run([], big, limit)
        outcomes.add((result.returncode, judge(f"standard input, {limit // MIB} MiB", result,
                                               expected)))
    if (1, 2) not in outcomes or (0, None) not in outcomes:
        failures.append(f"standard input: the limits never stopped at the long line, or never "
                        f"let it through: {sorted(outcomes, key=str)}")

# Fields: a line of 400,000 fields right after a short line, in the same
# block, so both wait together to be translated; when the fields can't be
# held, the short line is still written.
with tempfile.TemporaryFile() as wide:
    wide.write(b"1.5\n" + b"1 " * 400_000 + b"\n2.5\n")
    expected = [b"3/2\n", b"1/1 " * 400_000 + b"\n", b"5/2\n"]
    outcomes = set()
    for limit in range(4 * MIB, 64 * MIB, 2 * MIB):
        wide.seek(0)
        result = run(["--field=-"], wide, limit)
        outcomes.add((result.returncode, judge(f"fields, {limit // MIB} MiB", result, expected)))
    if (1, 2) not in outcomes or (0, None) not in outcomes:
        failures.append(f"fields: the limits never stopped at the wide line, or never let it "
                        f"through: {sorted(outcomes, key=str)}")

# An endless line: out of memory at line 1, never the end of input.
with open("/dev/zero", "rb") as zero:
    result = run([], zero, 200 * MIB)
    if result.returncode != 1 or result.stdout != b"" or \
            result.stderr != b"fraclit-translate: line 1: out of memory\n":
        failures.append(f"/dev/zero: {result.returncode} {result.stdout[:40]!r} {result.stderr!r}")

# Arguments: the whole run is a handful of allocations.
arguments = ["1.5", "2.5", "-3"]
expected = [b"3/2\n", b"5/2\n", b"-3/1\n"]
outcomes = set()
started = False
for limit in range(1 * MIB, 64 * MIB, MIB // 2):
    result = run(arguments, subprocess.DEVNULL, limit)
    started = mapped(result, started)
    if not started:
        continue
    outcomes.add(result.returncode)
    judge(f"arguments, {limit / MIB} MiB", result, expected)
if 0 not in outcomes:
    failures.append(f"arguments: never completed: {sorted(outcomes)}")

# fraclit: its report, or out of memory, never a signal.
reports = {(b"Number out of range\n", b""), (b"", b"Error compiling regex: out of memory\n"),
           (b"", b"Out of memory\n"), (b"", b"fraclit: out of memory\n")}
started = False
for limit in range(1 * MIB, 32 * MIB, MIB // 2):
    result = run([], subprocess.DEVNULL, limit, BUILT_IN)
    started = mapped(result, started)
    if not started or result.returncode == 127:  # the dynamic loader's refusal
        continue
    if result.returncode != 1 or (result.stdout, result.stderr) not in reports:
        failures.append(f"fraclit, {limit / MIB} MiB: status {result.returncode}, "
                        f"{result.stdout!r}, {result.stderr[:200]!r}")

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else "every limit gave a sound result")
sys.exit(1 if failures else 0)
