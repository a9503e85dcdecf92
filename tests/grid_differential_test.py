# SPDX-License-Identifier: MIT
"""fraclit-translate --denominator against round(Fraction(s) * D) / D and its
other rounding forms written with Fraction: generated literals (short and
long fractions, exponents, the 64-bit edges) and every kind of tie
(j + 1/2) / D, for D in 2, 8, 16, 32, 64, 100, 2^32, 2^63 and a few drawn
ones, with and without --keep-denominator.

Usage: grid_differential_test.py <path of fraclit-translate>
"""

import math
import random
import subprocess
import sys
from fractions import Fraction

PROGRAM = sys.argv[1]
random.seed(31)

DENOMINATORS = [2, 8, 16, 32, 64, 100, 2**32, 2**63]
LIMIT = 2**63


def rounded(value, denominator, rounding):
    """The multiple count of 1/D that `rounding` takes for the value."""
    scaled = value * denominator
    if rounding == "half-even":
        return round(scaled)
    if rounding == "half-up":
        steps = math.floor(abs(scaled) + Fraction(1, 2))
        return steps if scaled >= 0 else -steps
    if rounding == "down":
        return math.floor(scaled)
    if rounding == "up":
        return math.ceil(scaled)
    return math.trunc(scaled)


def expected(text, denominator, rounding, keep):
    """"n/d", or "out-of-range" when the numerator doesn't fit int64."""
    mantissa, _, exponent = text.partition("e")
    if exponent and abs(int(exponent)) > 1000:  # too large for Fraction to build at once
        tiny = int(exponent) < 0 or Fraction(mantissa) == 0
        if not tiny:
            return "out-of-range"
        value = Fraction(0) if Fraction(mantissa) == 0 else Fraction(1 if text[0] != "-" else -1,
                                                                     10**1000)
    else:
        value = Fraction(text)
    steps = rounded(value, denominator, rounding)
    if keep:
        numerator, below = steps, denominator
    else:
        result = Fraction(steps, denominator)
        numerator, below = result.numerator, result.denominator
    if not -LIMIT <= numerator < LIMIT:
        return "out-of-range"
    return f"{numerator}/{below}"


def digits(count):
    return "".join(random.choice("0123456789") for _ in range(count))


def tie(denominator):
    """(2j + 1) / (2D) with a whole part, exactly, as a decimal."""
    value = Fraction(2 * random.randint(0, 4 * denominator) + 1, 2 * denominator)
    value += random.choice([0, 0, random.randint(1, 10**6)])
    places = 0
    while (value * 10**places).denominator != 1:
        places += 1
    text = str(value.numerator * 10**places // value.denominator).zfill(places + 1)
    if places:
        text = text[:-places] + "." + text[-places:]
    return random.choice(["", "-"]) + text


def literal():
    shape = random.randrange(8)
    sign = random.choice(["", "-"])
    if shape == 0:
        text = digits(random.randint(1, 4)) + "." + digits(random.randint(1, 12))
    elif shape == 1:  # the 19-, 38- and 60-digit paths
        text = digits(random.randint(1, 3)) + "." + digits(random.choice([18, 19, 20, 38, 39, 60,
                                                                          61, 90]))
    elif shape == 2:
        text = digits(random.randint(1, 20)) + "e" + str(random.randint(-40, 20))
    elif shape == 3:  # whole parts near 2^63 and 10^19
        edge = random.choice([2**62, 2**63, 10**19 - 1])
        text = str(edge + random.randint(-2**10, 2**10)) + random.choice(
            ["", "." + digits(random.randint(1, 25))])
    elif shape == 4:
        text = "1e" + random.choice(["-21", "-20", "-19", "-999999999", "19", "999999999"])
    elif shape == 5:
        text = "0." + "0" * random.randint(0, 25) + digits(random.randint(1, 5))
    elif shape == 6:
        text = "0"
    else:
        text = digits(random.randint(1, 19))
    return sign + text


def run(corpus, denominator, rounding, keep):
    arguments = [PROGRAM, f"--denominator={denominator}", f"--rounding={rounding}",
                 "--invalid=ignore"] + (["--keep-denominator"] if keep else [])
    result = subprocess.run(arguments, input="\n".join(corpus).encode() + b"\n",
                            stdout=subprocess.PIPE, check=False)
    return result.stdout.decode().split("\n")[:-1]


failures = []
total = 0
denominators = DENOMINATORS + [random.randint(1, 1000), random.randint(1, 2**64 - 1), 2**64 - 1]
for denominator in denominators:
    corpus = [literal() for _ in range(400)]
    rest = denominator
    for prime in (2, 5):
        while rest % prime == 0:
            rest //= prime
    if rest == 1:  # every tie has a terminating decimal
        corpus += [tie(denominator) for _ in range(300)]
    for rounding in ["half-even", "half-up", "down", "up", "toward-zero"]:
        for keep in [False, True]:
            rows = run(corpus, denominator, rounding, keep)
            if len(rows) != len(corpus):
                failures.append(f"D={denominator}: {len(rows)} rows for {len(corpus)} literals")
                continue
            for text, row in zip(corpus, rows):
                total += 1
                want = expected(text, denominator, rounding, keep)
                if row != want:
                    failures.append(f"D={denominator} {rounding} keep={keep}, {text}: {row!r}, "
                                    f"expected {want!r}")

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} of {total} differ" if failures else f"{total} cases agree with Python")
sys.exit(1 if failures else 0)
