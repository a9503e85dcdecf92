# SPDX-License-Identifier: MIT
"""fraclit-translate --field against a model written here from the manual
page: generated lines of quoted and unquoted fields, literals and junk, under
random field lists and delimiters (and runs of blanks), translated with
--exact; every output line must be the input line with exactly the chosen,
valid fields replaced by their Fraction.

Usage: translate_fields_test.py <path of fraclit-translate>
"""

import random
import re
import subprocess
import sys
from fractions import Fraction

PROGRAM = sys.argv[1]
random.seed(20261223)
LITERAL = re.compile(rb"[ \t\n\r\f\v]*(-?(?:[0-9]+(?:\.[0-9]+)?|\.[0-9]+)(?:e[+-]?[0-9]+)?)"
                     rb"[ \t\n\r\f\v]*")
failures = []


def field_text(delimiter):
    pool = [b"1.5", b"-0.25", b"3e2", b".5", b"0", b"12345678.9", b"1e-3", b"abc", b"", b"1.",
            b"1.2E3", b"+5", b"x y", b"-", b"2.5e+1"]
    if delimiter is not None:
        pool += [b" 7 ", b"\t8"]
    text = random.choice(pool)
    if delimiter is not None and random.randrange(3) == 0:
        inner = random.choice([text, b"1" + delimiter + b"5", b'a""b', text + delimiter])
        return b'"' + inner + b'"'
    return text


def make_line(delimiter):
    count = random.randint(0, 6)
    fields = [field_text(delimiter) for _ in range(count)]
    if delimiter is None:
        fields = [f for f in fields if f and b" " not in f and b"\t" not in f]
        gaps = [random.choice([b" ", b"  ", b"\t", b" \t "]) for _ in fields]
        lead = random.choice([b"", b" ", b"\t"])
        return lead + b"".join(f + g for f, g in zip(fields, gaps)).rstrip(b" \t") + \
            random.choice([b"", b" "])
    return delimiter.join(fields)


def split_fields(line, delimiter):
    """(start, end) of each field."""
    if delimiter is None:
        return [(m.start(), m.end()) for m in re.finditer(rb"[^ \t]+", line)]
    spans, start = [], 0
    while True:
        at = start
        if at < len(line) and line[at:at + 1] == b'"':
            at += 1
            while at < len(line):
                if line[at:at + 1] == b'"':
                    if line[at + 1:at + 2] == b'"':
                        at += 2
                        continue
                    at += 1
                    break
                at += 1
        end = line.find(delimiter, at)
        end = len(line) if end < 0 else end
        spans.append((start, end))
        if end == len(line):
            return spans
        start = end + 1


def field_list():
    items = []
    for _ in range(random.randint(1, 3)):
        first = random.randint(1, 6)
        items.append(random.choice([str(first), f"{first}-", f"{first}-{first + random.randint(0, 3)}",
                                    f"-{first}"]))
    return ",".join(items)


def chosen(fields, number):
    for item in fields.split(","):
        low, dash, high = item.partition("-")
        low = int(low) if low else 1
        high = (int(high) if high else 10**9) if dash else low
        if low <= number <= high:
            return True
    return False


def expected_line(line, delimiter, fields):
    out, at = b"", 0
    for number, (start, end) in enumerate(split_fields(line, delimiter), 1):
        if not chosen(fields, number):
            continue
        if end - start >= 2 and line[start:start + 1] == b'"' and line[end - 1:end] == b'"':
            start, end = start + 1, end - 1
        match = LITERAL.fullmatch(line[start:end])
        if match is None:
            continue
        value = Fraction(match.group(1).decode())
        out += line[at:start] + b"%d/%d" % (value.numerator, value.denominator)
        at = end
    return out + line[at:]


def check_run(delimiter, fields, lines):
    arguments = [f"--field={fields}", "--exact", "--invalid=ignore"]
    if delimiter is not None:
        arguments.append(b"--delimiter=" + delimiter)
    result = subprocess.run([PROGRAM, *arguments], input=b"\n".join(lines) + b"\n",
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    got = result.stdout.split(b"\n")[:-1]
    if result.returncode != 0 or len(got) != len(lines):
        failures.append(f"{arguments}: status {result.returncode}, {len(got)} lines, "
                        f"{result.stderr[:200]!r}")
        return
    for line, out in zip(lines, got):
        want = expected_line(line, delimiter, fields)
        if out != want:
            failures.append(f"{arguments}: {line!r} gave {out!r}, expected {want!r}")


runs = 0
for _ in range(60):
    delimiter = random.choice([None, b",", b";", b"\t", b"|", b":"])
    check_run(delimiter, field_list(), [make_line(delimiter) for _ in range(200)])
    runs += 1

# One field and a delimiter, the lines padded to lengths that cross the
# input's 64-byte pieces: the field is found as the lines are split, but for
# the lines with a quote.
def padded_line(delimiter):
    line = make_line(delimiter)
    if random.randrange(2):
        padding = b"x" * random.randint(0, 80)
        line = random.choice([padding + delimiter + line, line + delimiter + padding])
    return line


for _ in range(40):
    delimiter = random.choice([b",", b";", b"\t", b"|"])
    check_run(delimiter, str(random.randint(1, 6)), [padded_line(delimiter) for _ in range(400)])
    runs += 1

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else f"{runs} runs agree with the model")
sys.exit(1 if failures else 0)
