# SPDX-License-Identifier: MIT
"""The model both SQL engines' number tests check against: the values (doubles,
64-bit integers, decimals), the text a double is translated from (its shortest
round-trip digits in std::to_chars' layout), and each method's fraction by
Python's fractions and decimal."""
import decimal
import random
import struct
from fractions import Fraction

INT64_MIN, INT64_MAX, UINT64_MAX = -2**63, 2**63 - 1, 2**64 - 1

# Methods whose results have a model here; the default method's is the text
# path's own (the same text through fraclit(text)).
MODELED = ["exact", "exact,reduce", "bounded:1000", "bounded:18446744073709551615",
           "bounded:7,invalid:null"]
# (options, the same options for the text path): a number is read in the
# strict syntax with the full stop whatever the options' syntax and separator.
TEXT_PATH = [("", ""), ("reduce", "reduce"), ("continued-fraction,python", "continued-fraction"),
             ("decimal-comma", ""), ("bounded:1000,python", "bounded:1000")]


def shortest_text(x):
    """std::to_chars(double)'s text: the shortest that reads back to x, fixed
    when that is no longer than scientific (with a sign and two exponent
    digits at least), and of those as short the nearest x: Python's repr's
    digits, or an integer's own digits where fixed adds places to them."""
    if x == 0:
        return "-0" if struct.pack(">d", x)[0] & 0x80 else "0"
    sign, digits, exponent = decimal.Decimal(repr(x)).normalize().as_tuple()
    d = "".join(map(str, digits))
    minus = "-" if sign else ""
    if exponent >= 0:
        # Of the texts as short, the one nearest x: its own integer digits.
        fixed = str(int(abs(x)))
    elif len(d) + exponent > 0:
        fixed = d[:len(d) + exponent] + "." + d[len(d) + exponent:]
    else:
        fixed = "0." + "0" * -(len(d) + exponent) + d
    power = exponent + len(d) - 1
    scientific = d[0] + ("." + d[1:] if len(d) > 1 else "") + "e" + ("-" if power < 0 else "+") \
        + f"{abs(power):02d}"
    return minus + (fixed if len(fixed) <= len(scientific) else scientific)


def doubles(count, seed):
    """Finite doubles of every kind: any bit pattern, short decimals, edges."""
    rng = random.Random(seed)
    values = [0.1 + 0.2, 0.1, 0.5, -0.75, 1e-7, 1e15, 1e16, 1e21, 1e22, 123456789012345680.0,
              2.0**63, -2.0**63, 2.0**64, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
              0.0, -0.0, 1e-4, 1.5e-4, 10000.0, 3.141592653589793, 1 / 3, 2.0**53 + 2]
    while len(values) < count:
        kind = rng.randrange(3)
        if kind == 0:
            x = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
            if x != x or x in (float("inf"), float("-inf")):
                continue
        elif kind == 1:
            x = round(rng.uniform(-1e6, 1e6), rng.randrange(10))
        else:
            x = rng.uniform(-1, 1) * 10.0 ** rng.randrange(-25, 25)
        values.append(x)
    return values


def integers(count, seed):
    rng = random.Random(seed)
    values = [0, 1, -1, INT64_MAX, INT64_MIN, 2**53 + 1, -(2**62), 10**18, 9007199254740993]
    while len(values) < count:
        values.append(rng.randrange(INT64_MIN, INT64_MAX + 1) >> rng.randrange(64))
    return values


def decimals(count, seed):
    """Decimal texts numeric holds exactly: digits and a scale, trailing
    zeros kept, some beyond 64 bits."""
    rng = random.Random(seed)
    values = ["0", "-0.5", "19.99", "123.4500", "0.333333333", "1e-19", "1e-20", "1e19",
              "-9223372036854775808", "9223372036854775808", "0.30000000000000000001",
              "3.14159265358979", "1" + "0" * 40, "0." + "0" * 30 + "1"]
    while len(values) < count:
        digits = str(rng.randrange(10 ** rng.randrange(1, 30)))
        scale = rng.randrange(0, 25)
        text = digits if scale == 0 else digits.rjust(scale + 1, "0")[:-scale] + "." + \
            digits.rjust(scale + 1, "0")[-scale:]
        values.append(("-" if rng.randrange(2) else "") + text)
    return values


def expected(method, value):
    """(status, 'n/d' or None) that `method` gives for the exact `value`
    (a Fraction)."""
    if method.startswith("exact"):
        result = value
        fits = INT64_MIN <= result.numerator <= INT64_MAX and result.denominator <= UINT64_MAX
    else:
        bound = int(method.split(":")[1].split(",")[0])
        result = value.limit_denominator(bound)
        fits = INT64_MIN <= result.numerator <= INT64_MAX
    if not fits:
        return ("out-of-range", None)
    return ("ok", f"{result.numerator}/{result.denominator}")


def exact(text):
    return Fraction(decimal.Decimal(text))
