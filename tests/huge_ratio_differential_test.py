# SPDX-License-Identifier: MIT
"""Ratios of the python syntax with parts of any length (up to 10^4 digits)
against Python's fractions.Fraction, through the C interface loaded with
ctypes, in every method: the exact value, the continued-fraction method's
ratio (as written when both parts fit, else in lowest terms), the closest
fraction under a denominator bound (Fraction.limit_denominator), the grid in
every rounding, and the bounded method with a numerator bound, which must
give for k n / k d what it gives for n / d. Cases: huge parts with a small
value in lowest terms, parts with no common factor (values whose lowest
terms don't fit), values a hair off a tie of the bounded search or of the
grid, zero over a huge denominator.

Usage: huge_ratio_differential_test.py <libfraclit.so> [count]
"""

import ctypes
import random
import sys
from fractions import Fraction

from c_record import Fraction64, Options

sys.set_int_max_str_digits(0)
LIBRARY = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 150
random.seed(20270104)

OK, INVALID, OUT_OF_RANGE = 0, 1, 2
CONTINUED_FRACTION, EXACT, BOUNDED, GRID = 0, 1, 2, 3
PYTHON = 1
HALF_EVEN, HALF_UP, DOWN, UP, TOWARD_ZERO = range(5)
BOUNDS = [1, 10, 1000, 2**32, 2**64 - 1]
GRIDS = [1, 2, 3, 7, 16, 1000, 2**63 + 1]
INT64_MIN, INT64_MAX, UINT64_MAX = -2**63, 2**63 - 1, 2**64 - 1
STATUS = {0: "ok", 1: "invalid", 2: "out-of-range", 3: "out-of-memory", 4: "missing"}


LIB = ctypes.CDLL(LIBRARY)
LIB.fraclit_translate_with.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Options),
                                       ctypes.POINTER(Fraction64)]
LIB.fraclit_translate_with.restype = ctypes.c_int32


def options(method, **fields):
    record = Options(ctypes.sizeof(Options), method, 0, PYTHON, ord("."), 0, 0, 0, HALF_EVEN, 0, 0)
    for name, value in fields.items():
        setattr(record, name, value)
    return record


def translate(text, record):
    data = text.encode()
    result = Fraction64(7, 7)
    status = LIB.fraclit_translate_with(data, len(data), ctypes.byref(record), ctypes.byref(result))
    return status, result.numerator, result.denominator


def fits(numerator, denominator):
    return INT64_MIN <= numerator <= INT64_MAX and 1 <= denominator <= UINT64_MAX


def expect_pair(numerator, denominator):
    return (OK, numerator, denominator) if fits(numerator, denominator) else (OUT_OF_RANGE, 0, 0)


def rounded(value, grid, rounding):
    """The multiple of 1/grid nearest value by `rounding`, as a count of steps."""
    scaled = value * grid
    below = scaled.numerator // scaled.denominator
    rest = scaled - below
    if rest == 0:
        return below
    if rounding == DOWN:
        return below
    if rounding == UP:
        return below + 1
    if rounding == TOWARD_ZERO:
        return below + 1 if value < 0 else below
    if rest != Fraction(1, 2):
        return below + 1 if rest > Fraction(1, 2) else below
    if rounding == HALF_UP:
        return below + 1 if value > 0 else below
    return below if below % 2 == 0 else below + 1


def expectations(text, numerator, denominator):
    """(options, expected) pairs of every method for the ratio."""
    value = Fraction(numerator, denominator)
    yield options(EXACT), expect_pair(value.numerator, value.denominator)
    if fits(numerator, denominator) and numerator != 0:
        written = (OK, numerator, denominator)
    else:
        written = expect_pair(value.numerator, value.denominator)
    yield options(CONTINUED_FRACTION), written
    for bound in BOUNDS:
        closest = value.limit_denominator(bound)
        yield options(BOUNDED, max_denominator=bound), expect_pair(closest.numerator,
                                                                   closest.denominator)
    for grid in GRIDS:
        for rounding in range(5):
            steps = Fraction(rounded(value, grid, rounding), grid)
            yield options(GRID, denominator=grid, rounding=rounding), expect_pair(
                steps.numerator, steps.denominator)
            kept = rounded(value, grid, rounding)
            yield options(GRID, denominator=grid, rounding=rounding, keep_denominator=1), \
                expect_pair(kept, grid)


def spelled(numerator, denominator, padding=0):
    sign = "-" if numerator < 0 else random.choice(["", "+"])
    return f"{sign}{abs(numerator)}/{'0' * padding}{denominator}"


def digits(count):
    return random.randrange(10**(count - 1), 10**count)


def cases():
    big = 2**384
    yield big, big
    yield 0, big
    yield big - 1, big - 1
    yield -(10**9999), 10**9999 + 1
    yield 10**5000 * 7 + 1, 10**5000  # whole part 7, a hair above
    for _ in range(COUNT):
        shape = random.randrange(5)
        length = random.choice([120, 400, 1000, 4000, 10000])
        sign = -1 if random.randrange(3) == 0 else 1
        if shape == 0:  # a small value in huge parts
            common = digits(length)
            small = Fraction(random.randint(-10**20, 10**20), random.randint(1, 10**20))
            yield small.numerator * common, small.denominator * common
        elif shape == 1:  # independent parts: lowest terms too long
            yield sign * digits(random.randint(1, length)), digits(length)
        elif shape == 2:  # a hair off the midpoint of two neighbours under a bound
            bound = random.choice(BOUNDS[:3])
            low = Fraction(random.randint(0, 10**6), 10**6).limit_denominator(bound)
            high = (low + Fraction(1, bound * bound + 1)).limit_denominator(bound)
            middle = (low + high) / 2
            scale = 10**length
            off = random.choice([-1, 1])
            yield sign * (middle.numerator * scale + off), middle.denominator * scale
        elif shape == 3:  # a hair off a tie of a grid
            grid = random.choice(GRIDS)
            tie = Fraction(2 * random.randint(0, 10**6) + 1, 2 * grid)
            scale = 10**length
            yield sign * (tie.numerator * scale + random.choice([-1, 1])), tie.denominator * scale
        else:  # near the 64-bit edges, with a huge common factor
            common = digits(length)
            edge = random.choice([2**63 - 1, 2**63, 2**64 - 1, 2**64])
            yield sign * edge * common, random.choice([1, 2, 3]) * common


def main():
    failures = []
    total = 0
    for numerator, denominator in cases():
        text = spelled(numerator, denominator, padding=random.choice([0, 0, 3]))
        for record, expected in expectations(text, numerator, denominator):
            total += 1
            got = translate(text, record)
            if got != expected:
                failures.append(f"{text[:40]}...{text[-20:]} (method {record.method}, bound "
                                f"{record.max_denominator}, grid {record.denominator}, rounding "
                                f"{record.rounding}, kept {record.keep_denominator}): "
                                f"{STATUS.get(got[0])} {got[1:]}, expected "
                                f"{STATUS.get(expected[0])} {expected[1:]}")
        # The numerator bound: k n / k d as n / d, k a long factor.
        value = Fraction(numerator, denominator)
        if value.denominator < 10**30 and abs(value.numerator) < 10**30:
            factor = digits(300)
            scaled = spelled(value.numerator * factor, value.denominator * factor)
            small = spelled(value.numerator, value.denominator)
            for bound in [1, 1000, 2**40]:
                record = options(BOUNDED, max_numerator=bound, max_denominator=bound)
                total += 1
                if translate(scaled, record) != translate(small, record):
                    failures.append(f"{small} scaled by a long factor, numerator bound {bound}: "
                                    f"{translate(scaled, record)} against {translate(small, record)}")
    for failure in failures[:20]:
        print(failure)
    print(f"{len(failures)} of {total} differ" if failures else f"{total} translations agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
