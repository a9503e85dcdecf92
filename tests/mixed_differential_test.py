# SPDX-License-Identifier: MIT
"""Mixed numbers read back, against Python's fractions, through the C
interface loaded with ctypes: the texts fraclit_format_mixed_with writes for
generated fractions (any parts of 64 bits, several separators) and mixed
numbers written here, with whole parts, numerators and denominators of any
length (grouped whole parts too), plain integers and ratios.

The model: "W S n/d" is -(W + n/d) with a leading '-', else W + n/d, and is
refused unless 0 <= n < d; "n/d" is n/d, d nonzero. An admitted text gives
that value in the exact method (in lowest terms, when it fits),
limit_denominator's in the bounded one, Fraction * 16 rounded half to even
over 16 on the grid, and a text the formatting wrote gives its own pair
under the continued fraction.

Usage: mixed_differential_test.py <libfraclit.so> [count]
"""

import ctypes
import random
import sys
from fractions import Fraction

from c_record import Fraction64, Options

LIBRARY = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
random.seed(20270105)

OK, INVALID, OUT_OF_RANGE = 0, 1, 2
CONTINUED_FRACTION, EXACT, BOUNDED, GRID = 0, 1, 2, 3
STRICT, PYTHON = 0, 1
INT64_MIN, INT64_MAX, UINT64_MAX = -2**63, 2**63 - 1, 2**64 - 1


LIB = ctypes.CDLL(LIBRARY)
LIB.fraclit_options_init_sized.argtypes = [ctypes.POINTER(Options), ctypes.c_size_t]
LIB.fraclit_translate_with.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                       ctypes.POINTER(Options), ctypes.POINTER(Fraction64)]
LIB.fraclit_translate_with.restype = ctypes.c_int32
LIB.fraclit_refusal_reason.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                       ctypes.POINTER(Options)]
LIB.fraclit_refusal_reason.restype = ctypes.c_char_p
LIB.fraclit_format_mixed_with.argtypes = [Fraction64, ctypes.c_char_p, ctypes.c_size_t,
                                          ctypes.c_char_p, ctypes.c_size_t]
LIB.fraclit_format_mixed_with.restype = ctypes.c_size_t

SEPARATORS = [b" ", b"-", b" and ", b"\xc2\xa0", b"+"]


def options(method, syntax, separator, group=0, **more):
    opts = Options()
    LIB.fraclit_options_init_sized(ctypes.byref(opts), ctypes.sizeof(Options))
    opts.method, opts.syntax, opts.mixed, opts.group_separator = method, syntax, 1, group
    opts.mixed_separator, opts.mixed_separator_length = separator, len(separator)
    for name, value in more.items():
        setattr(opts, name, value)
    return opts


def translate(data, opts):
    result = Fraction64(7, 7)
    status = LIB.fraclit_translate_with(data, len(data), ctypes.byref(opts), ctypes.byref(result))
    return status, (result.numerator, result.denominator)


def formatted(numerator, denominator, separator):
    room = ctypes.create_string_buffer(80)
    length = LIB.fraclit_format_mixed_with(Fraction64(numerator, denominator), separator,
                                           len(separator), room, 80)
    return room.raw[:length]


def fits(value):
    return INT64_MIN <= value.numerator <= INT64_MAX and value.denominator <= UINT64_MAX


def expect(value):
    return (OK, (value.numerator, value.denominator)) if fits(value) else (OUT_OF_RANGE, (0, 0))


def part(bits):
    return random.getrandbits(random.randint(1, bits))


def written(syntax, separator):
    """A text of a mixed number, an integer or a ratio, and its value (None
    where the model refuses it)."""
    sign = random.choice(["", "", "-"] + (["+"] if syntax == PYTHON else []))
    negative = sign == "-"
    shape = random.randrange(6)
    if shape == 0:
        whole = part(70)
        return (sign + str(whole)).encode(), Fraction(-whole if negative else whole)
    d = part(random.choice([8, 64, 80, 200])) + 1
    n = random.randrange(d) if shape < 4 else part(80)
    if shape == 5:
        d = random.choice([0, d])
        value = Fraction(-n if negative else n, d) if d else None
        return f"{sign}{n}/{d}".encode(), value
    whole = part(random.choice([8, 40, 63, 66]))
    width = random.choice([0, 0, 1, 2])  # leading zeros of n or d
    text = f"{sign}{whole}".encode() + separator + f"{'0' * width}{n}/{d}".encode()
    if shape == 3 and random.random() < 0.5:
        n = d + random.randrange(3)  # not below one
        text = f"{sign}{whole}".encode() + separator + f"{n}/{d}".encode()
    if n >= d:
        return text, None
    value = whole + Fraction(n, d)
    return text, -value if negative else value


def check(text, value, syntax, separator, pair, failures):
    where = f"{text!r} (syntax {syntax}, separator {separator!r})"
    exact = options(EXACT, syntax, separator)
    got = translate(text, exact)
    said = LIB.fraclit_refusal_reason(text, len(text), ctypes.byref(exact))
    if value is None:
        if got[0] != INVALID or said is None:
            failures.append(f"{where}: the model refuses it, fraclit gives {got}, {said}")
        return
    if said is not None:
        failures.append(f"{where}: admitted, yet the reason {said}")
    if got != expect(value):
        failures.append(f"{where} exact: {got}, expected {expect(value)}")
    for bound in (1, 1000, 2**40):
        got_bounded = translate(text, options(BOUNDED, syntax, separator, max_denominator=bound))
        if abs(value) < 2**64 and got_bounded != expect(value.limit_denominator(bound)):
            failures.append(f"{where} bounded {bound}: {got_bounded}")
    grid = Fraction(round(value * 16), 16)
    got_grid = translate(text, options(GRID, syntax, separator, denominator=16))
    if abs(value) < 10**18 and got_grid != expect(grid):
        failures.append(f"{where} grid 16: {got_grid}, expected {expect(grid)}")
    if pair is not None:
        cf = translate(text, options(CONTINUED_FRACTION, syntax, separator))
        if cf != (OK, pair):
            failures.append(f"{where} continued fraction: {cf}, expected {pair}")


def main():
    failures = []
    for _ in range(COUNT):
        syntax = random.choice([STRICT, PYTHON])
        separator = random.choice(SEPARATORS)
        d = random.choice([random.randint(1, 100), random.randint(1, UINT64_MAX)])
        n = random.randint(INT64_MIN, INT64_MAX) if random.random() < 0.5 \
            else random.randint(-1000, 1000)
        text = formatted(n, d, separator)
        value = Fraction(n, d)
        whole_only = b"/" not in text
        check(text, value, syntax, separator, (int(value), 1) if whole_only else (n, d), failures)
        text, value = written(syntax, separator)
        check(text, value, syntax, separator, None, failures)
    # A grouped whole part.
    got = translate(b"1,234 1/2", options(EXACT, STRICT, b" ", ord(",")))
    if got != (OK, (2469, 2)):
        failures.append(f"'1,234 1/2' exact: {got}")
    for failure in failures[:40]:
        print(failure)
    print(f"{2 * COUNT + 1} texts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
