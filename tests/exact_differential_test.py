# SPDX-License-Identifier: MIT
"""translateExact against Python's fractions module, through
fraclit-translate --exact: a generated corpus of literals (long mantissas,
every exponent range, the 64-bit edges), each compared with Fraction(literal).

Usage: exact_differential_test.py <path of fraclit-translate>
"""

import random
import subprocess
import sys
from fractions import Fraction

PROGRAM = sys.argv[1]
random.seed(20261222)


def digits(count):
    return "".join(random.choice("0123456789") for _ in range(count))


def literal():
    shape = random.randrange(8)
    sign = "-" if random.randrange(3) == 0 else ""
    if shape == 0:  # typical
        text = digits(random.randint(1, 5)) + "." + digits(random.randint(1, 12))
    elif shape == 1:  # long mantissas, trailing zeros, inner zeros
        text = digits(random.randint(1, 40)) + "." + digits(random.randint(0, 40)) + "0" * random.randint(0, 30)
        text = text.rstrip(".") if text.endswith(".") else text
    elif shape == 2:  # around 2^63 and 2^64
        edge = random.choice([2**63, 2**64, 10**19, 2**63 - 1])
        text = str(edge + random.randint(-3, 3))
    elif shape == 3:  # reciprocals of powers of two and five, spelled out
        base, power = random.choice([(2, random.randint(1, 70)), (5, random.randint(1, 30))])
        value = Fraction(random.randint(1, 9), base**power)
        text = format_exact(value)
    elif shape == 4:  # 3 × 5^n / 10^n and friends: many digits, small reduced pair
        n = random.randint(1, 66)
        text = "0." + str(random.choice([1, 3, 7]) * 5**n).zfill(n)
    elif shape == 5:  # exponents of every size
        text = digits(random.randint(1, 20)) + "e" + random.choice(["", "+", "-"]) + str(
            random.choice([0, 1, 18, 19, 20, 27, 28, 63, 64, 10**random.randint(1, 12)]))
    elif shape == 6:  # zero spelled many ways
        text = "0" * random.randint(1, 5) + "." + "0" * random.randint(1, 30) + "e" + str(random.randint(-10**9, 10**9))
    else:  # integer part with a fraction that cancels against the exponent
        text = digits(random.randint(1, 25)) + "e-" + str(random.randint(0, 30))
    if text.startswith("."):
        text = "0" + text
    return sign + text


def format_exact(value):
    # A terminating decimal for a fraction whose denominator has only 2s and 5s.
    scale = 0
    while (value * 10**scale).denominator != 1:
        scale += 1
    whole = value * 10**scale
    text = str(whole.numerator).zfill(scale + 1)
    return text[:-scale] + "." + text[-scale:] if scale else text


corpus = [literal() for _ in range(20000)]
corpus += ["0.30000000000000000001", "0.10000000000000000000000", "1e-19", "-9223372036854775808",
           "9223372036854775808", "1e-999999999", "1e999999999", "0e999999999",
           "0." + str(3 * 5**63).zfill(63), "0." + str(3 * 5**64).zfill(64)]

result = subprocess.run([PROGRAM, "--exact", "--format=tsv", "--no-header", "--quiet"],
                        input="\n".join(corpus).encode() + b"\n", stdout=subprocess.PIPE,
                        check=False)
rows = result.stdout.decode().split("\n")[:-1]
failures = []
if len(rows) != len(corpus):
    failures.append(f"{len(rows)} rows for {len(corpus)} literals")

def exact_value(text):
    """Fraction(text), or None for a nonzero value whose exponent alone puts it
    beyond 64 bits (Python would spend minutes building 10^999999999)."""
    mantissa, _, exponent = text.partition("e")
    if exponent and abs(int(exponent)) > 10000:
        return Fraction(0) if Fraction(mantissa) == 0 else None
    return Fraction(text)


for text, row in zip(corpus, rows):
    _, numerator, denominator, status = row.split("\t")
    value = exact_value(text)
    fits = value is not None and -2**63 <= value.numerator < 2**63 and value.denominator < 2**64
    if fits:
        if status != "ok" or Fraction(int(numerator), int(denominator)) != value or \
                int(denominator) != value.denominator:
            failures.append(f"{text}: {row!r}, expected {value}")
    elif status != "out-of-range":
        failures.append(f"{text}: {row!r}, expected out of range ({value})")

for failure in failures[:20]:
    print(failure)
print(f"{len(failures)} of {len(corpus)} differ" if failures else f"{len(corpus)} literals agree with Python")
sys.exit(1 if failures else 0)
