# SPDX-License-Identifier: MIT
"""The python syntax against Python's own fractions.Fraction(str), through the
C interface loaded with ctypes: texts drawn from that syntax (signs,
underscores, both cases of E, "5.", ".5", ratios, blanks of every ASCII kind)
and random ASCII texts near them, with the full stop and with the decimal
comma. Every text Python takes is admitted and every one it refuses is
refused, with a reason; an admitted text's value is Fraction(text) in the
exact method, Fraction(text).limit_denominator(N) in the bounded one at
several bounds, and in the continued-fraction method what the strict syntax
gives for the same decimal (a ratio: as written when its parts fit, else in
lowest terms).

Usage: python_syntax_differential_test.py <libfraclit.so> [count]
"""

import ctypes
import fractions
import random
import sys
from fractions import Fraction

LIBRARY = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 6000
random.seed(20261224)

OK, INVALID, OUT_OF_RANGE = 0, 1, 2
CONTINUED_FRACTION, EXACT, BOUNDED = 0, 1, 2
STRICT, PYTHON = 0, 1
BOUNDS = [1, 7, 1000, 2**32, 2**64 - 1]
BLANKS = " \t\n\v\f\r\x1c\x1d\x1e\x1f"
INT64_MIN, INT64_MAX, UINT64_MAX = -2**63, 2**63 - 1, 2**64 - 1


class Fraction64(ctypes.Structure):
    _fields_ = [("numerator", ctypes.c_int64), ("denominator", ctypes.c_uint64)]


class Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("method", ctypes.c_int32),
                ("max_denominator", ctypes.c_uint64), ("syntax", ctypes.c_int32),
                ("decimal_separator", ctypes.c_int32), ("reduce", ctypes.c_int32)]


def load(path):
    lib = ctypes.CDLL(path)
    lib.fraclit_translate_with.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                           ctypes.POINTER(Options), ctypes.POINTER(Fraction64)]
    lib.fraclit_translate_with.restype = ctypes.c_int32
    lib.fraclit_refusal_reason.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                           ctypes.POINTER(Options)]
    lib.fraclit_refusal_reason.restype = ctypes.c_char_p
    return lib


LIB = load(LIBRARY)


def options(method, syntax, separator, bound=0):
    return Options(ctypes.sizeof(Options), method, bound, syntax, ord(separator), 0)


def translate(text, opts):
    data = text.encode("ascii")
    result = Fraction64(7, 7)
    status = LIB.fraclit_translate_with(data, len(data), ctypes.byref(opts), ctypes.byref(result))
    return status, (result.numerator, result.denominator)


def reason(text, opts):
    data = text.encode("ascii")
    return LIB.fraclit_refusal_reason(data, len(data), ctypes.byref(opts))


def grouped(count):
    """Digits with single underscores between some of them."""
    out = random.choice("0123456789")
    for _ in range(count - 1):
        if random.random() < 0.15:
            out += "_"
        out += random.choice("0123456789")
    return out


def python_text(separator):
    """A text of the python syntax."""
    sign = random.choice(["", "", "-", "+"])
    if random.random() < 0.2:
        body = grouped(random.randint(1, 22)) + "/" + grouped(random.randint(1, 22))
    else:
        shape = random.randrange(4)
        if shape == 0:
            body = grouped(random.randint(1, 25))
        elif shape == 1:
            body = grouped(random.randint(1, 12)) + separator
        elif shape == 2:
            body = separator + grouped(random.randint(1, 25))
        else:
            body = grouped(random.randint(1, 12)) + separator + grouped(random.randint(1, 25))
        if random.random() < 0.5:
            body += random.choice("eE") + random.choice(["", "-", "+"]) + grouped(
                random.randint(1, 3))
    around = lambda: "".join(random.choice(BLANKS) for _ in range(random.choice([0, 0, 1, 2])))
    return around() + sign + body + around()


NEAR = "0123456789_.,eE+-/ \t\x1cxabinfNa"


def near(text):
    """The text with a few bytes inserted, dropped or replaced."""
    chars = list(text)
    for _ in range(random.randint(1, 3)):
        at = random.randrange(len(chars) + 1)
        kind = random.randrange(3)
        if kind == 0 or not chars:
            chars.insert(at, random.choice(NEAR))
        elif kind == 1 and at < len(chars):
            del chars[at]
        elif at < len(chars):
            chars[at] = random.choice(NEAR)
    return "".join(chars)


def python_value(text, separator):
    """Fraction(text) as Python reads it, the separator a full stop for it;
    None when Python refuses it."""
    if separator == ",":
        if "." in text:
            return None  # the full stop is then no separator
        text = text.replace(",", ".")
    try:
        return Fraction(text)
    except (ValueError, ZeroDivisionError):
        return None


def fits(value):
    return INT64_MIN <= value.numerator <= INT64_MAX and value.denominator <= UINT64_MAX


def strict_form(text, separator):
    """The same decimal in the strict syntax, with a full stop."""
    body = text.strip(BLANKS).replace("_", "").replace("E", "e").replace(separator, ".")
    body = body.lstrip("+")
    mantissa, _, exponent = body.partition("e")
    if mantissa.endswith("."):
        mantissa = mantissa[:-1]
    return mantissa + ("e" + exponent if exponent else "")


def default_ratio(text):
    numerator, denominator = text.strip(BLANKS).replace("_", "").split("/")
    n, d = int(numerator), int(denominator)
    if INT64_MIN <= n <= INT64_MAX and d <= UINT64_MAX:
        return (n, d)
    value = Fraction(n, d)
    return (value.numerator, value.denominator) if fits(value) else None


def huge_exponent(text, separator):
    """Whether Python would spend long on the text's power of ten (its own
    reading of the text tells)."""
    match = fractions._RATIONAL_FORMAT.match(text.replace(separator, "."))
    return bool(match and match.group("exp") and abs(int(match.group("exp"))) > 4000)


def check(text, separator, failures):
    if huge_exponent(text, separator):
        return
    value = python_value(text, separator)
    python = options(EXACT, PYTHON, separator)
    status, got = translate(text, python)
    said = reason(text, python)
    if value is None:
        if status != INVALID or said is None:
            failures.append(f"{text!r} ({separator}): Python refuses it, fraclit gives "
                            f"status {status} {got}, reason {said}")
        return
    if said is not None:
        failures.append(f"{text!r} ({separator}): admitted, yet the reason {said}")
    expected = (OK, (value.numerator, value.denominator)) if fits(value) else (OUT_OF_RANGE, (0, 0))
    if (status, got) != expected:
        failures.append(f"{text!r} ({separator}) exact: {status} {got}, expected {expected}")
    for bound in BOUNDS:
        closest = value.limit_denominator(bound)
        expected = (OK, (closest.numerator, closest.denominator)) if fits(closest) \
            else (OUT_OF_RANGE, (0, 0))
        got_bounded = translate(text, options(BOUNDED, PYTHON, separator, bound))
        if got_bounded != expected:
            failures.append(f"{text!r} ({separator}) bounded {bound}: {got_bounded}, "
                            f"expected {expected}")
    got_default = translate(text, options(CONTINUED_FRACTION, PYTHON, separator))
    if "/" in text:
        pair = default_ratio(text)
        expected = (OK, pair) if pair is not None else (OUT_OF_RANGE, (0, 0))
    else:
        expected = translate(strict_form(text, separator), options(CONTINUED_FRACTION, STRICT, "."))
    if got_default != expected:
        failures.append(f"{text!r} ({separator}) continued fraction: {got_default}, "
                        f"expected {expected}")


FIXED = ["1.0E-5", "1.5E20", "1.23456789E7", "1E+20", "30000/1001", "1/1000", "+1.5", "5.", ".5",
         "1_000.5", "3/4", "1E5", "1e1_0", "1_e5", "1__0", "_1", "1_", "1/0", "0/0", "-0/5",
         "1/2/3", "1 /2", "1/ 2", "1./2", "1.5/2", "-3/4", "3/-4", "+-1", "1.d", "1.e5", ".",
         "-.", "+.5", "e5", "1e", "1e+", "inf", "nan", "0x10", " \x1c1.5\x1f ", "1,5", "1,299.00",
         "", " ", "\x00", "1\x00", "99999999999999999999/99999999999999999999", "1e-9999/1"]


def main():
    failures = []
    texts = list(FIXED)
    for separator in ".,":
        for _ in range(COUNT):
            text = python_text(separator)
            texts.append(text)
            texts.append(near(text))
    checked = 0
    for separator in ".,":
        for text in texts:
            check(text, separator, failures)
            checked += 1
    # An exponent costs one step per digit, whatever it amounts to.
    status, _ = translate("1E99999999999", options(EXACT, PYTHON, "."))
    if status != OUT_OF_RANGE:
        failures.append(f"1E99999999999: status {status}, expected out of range")
    for failure in failures[:40]:
        print(failure)
    print(f"{checked} texts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
