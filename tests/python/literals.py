# SPDX-License-Identifier: MIT
"""Generated literals for the Python tests: the shapes every translation must
get right (long mantissas, every exponent range, the 64-bit edges) and texts
that are not literals."""

import random
from fractions import Fraction


def _digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def literal(rng):
    shape = rng.randrange(8)
    sign = "-" if rng.randrange(3) == 0 else ""
    if shape == 0:  # typical
        text = _digits(rng, rng.randint(1, 5)) + "." + _digits(rng, rng.randint(1, 12))
    elif shape == 1:  # long mantissas, trailing zeros
        text = _digits(rng, rng.randint(1, 30)) + "." + _digits(rng, rng.randint(1, 30)) + "0" * rng.randint(0, 20)
    elif shape == 2:  # around 2^63 and 2^64
        edge = rng.choice([2**63, 2**64, 10**19, 2**63 - 1])
        text = str(edge + rng.randint(-3, 3))
    elif shape == 3:  # fraction part alone, short exponents
        text = "." + _digits(rng, rng.randint(1, 15)) + "e" + str(rng.randint(-25, 25))
    elif shape == 4:  # 3 × 5^n / 10^n: many digits, small reduced pair
        n = rng.randint(1, 40)
        text = "0." + str(rng.choice([1, 3, 7]) * 5**n).zfill(n)
    elif shape == 5:  # integers with exponents of every sign
        text = _digits(rng, rng.randint(1, 20)) + "e" + rng.choice(["", "+", "-"]) + str(rng.randint(0, 40))
    elif shape == 6:  # zero spelled many ways
        text = "0" * rng.randint(1, 3) + "." + "0" * rng.randint(1, 20) + "e" + str(rng.randint(-500, 500))
    else:  # surrounding whitespace
        text = rng.choice([" ", "\t", "\n", "  "]) + _digits(rng, rng.randint(1, 6)) + "." + _digits(rng, 3) + rng.choice(["", " ", "\r\n"])
        return text if not sign else text.replace(text.strip(), sign + text.strip(), 1)
    return sign + text


NOT_LITERALS = ["", " ", "+5", "1.", "1E3", "1e", "e5", "--1", "1..2", "1 2", "0x10", "inf", "nan",
                "1_000", "3/4", "١٢", "1\x002", "½", "1,5", ".", "-", "- 1", "1e+", "1.2.3"]


def corpus(count, seed):
    rng = random.Random(seed)
    texts = [literal(rng) for _ in range(count)]
    return texts + NOT_LITERALS


def python_exact(text):
    """Fraction(text) where Python reads it as a literal too, else None."""
    try:
        return Fraction(text)
    except (ValueError, ZeroDivisionError):
        return None


def fits(value):
    return -(2**63) <= value.numerator < 2**63 and value.denominator < 2**64


# The missing-value rule for texts, read here from its statement: a text that
# is empty or holds only blanks stands for no value. The strict syntax's
# blanks, and under syntax="python" the ASCII characters str.isspace() takes.
BLANKS = {"strict": " \t\n\r\f\v", "python": " \t\n\r\f\v\x1c\x1d\x1e\x1f"}


def is_blank(text, syntax="strict"):
    """Whether a str or bytes is empty or only the syntax's blanks."""
    if isinstance(text, bytes):
        text = text.decode("latin-1")
    return all(character in BLANKS[syntax] for character in text)
