# SPDX-License-Identifier: MIT
"""approximateNumber against Python's Fraction(literal).limit_denominator(bound),
through fraclit-translate --max-denominator: generated literals (long
mantissas, 60 fraction digits and more, ties, every exponent range, the
64-bit edges) under bounds from 1 to 2^64 - 1.

Usage: approximate_differential_test.py <path of fraclit-translate>
"""

import random
import subprocess
import sys
from fractions import Fraction

PROGRAM = sys.argv[1]
random.seed(20261223)


def digits(count):
    return "".join(random.choice("0123456789") for _ in range(count))


def literal():
    shape = random.randrange(11)
    sign = "-" if random.randrange(2) == 0 else ""
    if shape == 0:  # typical
        text = digits(random.randint(1, 5)) + "." + digits(random.randint(1, 12))
    elif shape == 1:  # past the 38- and 60-digit windows
        text = digits(random.randint(0, 3)) + "." + digits(random.randint(30, 120))
    elif shape == 2:  # near a small fraction, decided only by far digits
        a, b = random.randint(0, 50), random.randint(1, 60)
        exact = Fraction(a, b)
        scaled = exact.numerator * 10**90 // exact.denominator
        text = str(scaled).zfill(91)
        text = text[:-90] + "." + text[-90:] + random.choice(["", "0", "1", "9" * random.randint(1, 30)])
    elif shape == 3:  # ties: midpoints of neighbours
        q1, q2 = random.randint(1, 40), random.randint(1, 40)
        mid = (Fraction(random.randint(0, q1), q1) + Fraction(random.randint(0, q2), q2)) / 2
        text = decimal_of(mid, 80)
    elif shape == 4:  # around 2^63
        text = str(2**63 + random.randint(-3, 3)) + random.choice(["", "." + digits(random.randint(1, 5))])
    elif shape == 5:  # exponents
        text = digits(random.randint(1, 25)) + "e" + str(random.randint(-45, 20))
    elif shape == 6:  # tiny and huge
        text = "1e" + random.choice(["-21", "-20", "-19", "-999999999", "19", "999999999"])
    elif shape in (9, 10):  # whole parts near 2^63 and 2^64, with a long fraction
        edge = random.choice([2**63, 2**64, 10**19 - 1])
        text = str(edge + random.randint(-2**20, 2**20)) + "." + digits(random.randint(1, 30))
    elif shape == 7:  # zero
        text = "0." + "0" * random.randint(1, 80)
    else:  # integers
        text = digits(random.randint(1, 19))
    if text.startswith("."):
        text = "0" + text
    return sign + text


def decimal_of(value, places):
    scaled = value.numerator * 10**places // value.denominator
    text = str(scaled).zfill(places + 1)
    return text[:-places] + "." + text[-places:]


def expected(text, bound):
    mantissa, _, exponent = text.partition("e")
    if exponent and abs(int(exponent)) > 10000:  # Python would build 10^999999999
        value = Fraction(mantissa)
        if value == 0 or int(exponent) < 0:
            return Fraction(0)
        return None
    result = Fraction(text).limit_denominator(bound)
    return result if -2**63 <= result.numerator < 2**63 else None


def bounds():
    """Fixed bounds, then bounds drawn from the whole range: 1, small, near
    2^32, near 2^63 and up to 2^64 - 1."""
    yield from [1, 2, 3, 7, 10, 113, 1000, 99991, 10**6, 2**32, 10**12, 2**53, 10**18, 2**63,
                2**64 - 1, 333333332, 33102, 1000000065]
    for _ in range(3):
        yield random.randint(1, 50)
        yield 2**32 + random.randint(-1000, 1000)
        yield 2**63 + random.randint(-10**6, 10**6)
        yield 2**64 - 1 - random.randint(0, 10**6)


failures = []
total = 0
for bound in bounds():
    corpus = [literal() for _ in range(1500)]
    # A whole part near 10^19 whose closest fraction has a denominator near 2^64.
    corpus.append("9999999999999999999.00299467109786117708")
    run = subprocess.run([PROGRAM, f"--max-denominator={bound}", "--format=tsv", "--no-header",
                          "--quiet"], input="\n".join(corpus).encode() + b"\n",
                         stdout=subprocess.PIPE, check=False)
    rows = run.stdout.decode().split("\n")[:-1]
    if len(rows) != len(corpus):
        failures.append(f"bound {bound}: {len(rows)} rows for {len(corpus)} literals")
        continue
    for text, row in zip(corpus, rows):
        total += 1
        _, numerator, denominator, status = row.split("\t")
        want = expected(text, bound)
        if want is None:
            if status != "out-of-range":
                failures.append(f"bound {bound}, {text}: {row!r}, expected out of range")
        elif status != "ok" or int(numerator) != want.numerator or int(denominator) != want.denominator:
            failures.append(f"bound {bound}, {text}: {row!r}, expected {want}")

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} of {total} differ" if failures else f"{total} cases agree with Python")
sys.exit(1 if failures else 0)
