# SPDX-License-Identifier: MIT
"""Group separators against a model built on Python's fractions, through the
C interface loaded with ctypes (no locale anywhere): decimals written with
every group separator (',', '.', "'", '_', a space, the no-break spaces in
UTF-8 and as the byte 0xA0) and both decimal separators, in both syntaxes,
and texts near them with separators added, dropped or doubled.

The model admits a text when its integer part is digits alone, or groups of
three after a first of one to three, apart by single separators, and no
separator stands elsewhere; its value is then Fraction of the text without
the separators. An admitted text gives that value in the exact method,
limit_denominator's in the bounded one, the rounding of Fraction * 16 to
the nearest (ties to even) over 16 in the grid, and in the continued
fraction what the same text without its separators gives. A refused one is
invalid with a reason.

Usage: grouping_differential_test.py <libfraclit.so> [count]
"""

import ctypes
import random
import re
import sys
from fractions import Fraction

from c_record import Fraction64, Options

LIBRARY = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
random.seed(20270104)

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

# (the option's code point, the bytes a text holds it as)
SEPARATORS = [(ord(","), [b","]), (ord("."), [b"."]), (ord("'"), [b"'"]), (ord("_"), [b"_"]),
              (ord(" "), [b" "]), (0xA0, [b"\xc2\xa0", b"\xe2\x80\xaf", b"\xa0"])]


def options(method, syntax, decimal, group, **more):
    opts = Options()
    LIB.fraclit_options_init_sized(ctypes.byref(opts), ctypes.sizeof(Options))
    opts.method, opts.syntax = method, syntax
    opts.decimal_separator, opts.group_separator = ord(decimal), group
    for name, value in more.items():
        setattr(opts, name, value)
    return opts


def translate(data, opts):
    result = Fraction64(7, 7)
    status = LIB.fraclit_translate_with(data, len(data), ctypes.byref(opts), ctypes.byref(result))
    return status, (result.numerator, result.denominator)


def reason(data, opts):
    return LIB.fraclit_refusal_reason(data, len(data), ctypes.byref(opts))


def digits(count):
    return "".join(random.choice("0123456789") for _ in range(count))


def grouped_integer(integer, separator):
    """The integer's digits in groups of three from the right."""
    head = len(integer) % 3 or 3
    parts = [integer[:head]] + [integer[i:i + 3] for i in range(head, len(integer), 3)]
    return separator.join(parts)


def literal(syntax, decimal, separator):
    """A decimal with its integer part grouped (most of the time), as bytes,
    and the same without the separators, with a full stop."""
    integer = digits(random.choice([1, 2, 3, 4, 5, 7, 9, 12, 16, 19, 20, 25]))
    fraction = digits(random.randint(1, 12)) if random.random() < 0.6 else ""
    exponent = ""
    if random.random() < 0.25:
        exponent = "e" + random.choice(["", "-", "+"] if syntax == PYTHON else ["", "-"]) + \
            str(random.randint(0, 25))
    sign = random.choice(["", "", "-"] + (["+"] if syntax == PYTHON else []))
    body = grouped_integer(integer, "\0") if random.random() < 0.85 else integer
    text = sign + body + (decimal + fraction if fraction else "") + exponent
    plain = sign.lstrip("+") + integer + ("." + fraction if fraction else "") + exponent
    return text.encode("ascii").replace(b"\0", separator), plain


def near(data, separator):
    """The bytes with a separator added, dropped or doubled, or a digit
    dropped."""
    for _ in range(random.randint(1, 2)):
        at = random.randrange(len(data) + 1)
        kind = random.randrange(4)
        found = data.find(separator)
        if kind == 0:
            data = data[:at] + separator + data[at:]
        elif kind == 1 and found >= 0:
            data = data[:found] + data[found + len(separator):]
        elif kind == 2 and found >= 0:
            data = data[:found] + separator + data[found:]
        elif at < len(data) and data[at:at + 1].isdigit():
            data = data[:at] + data[at + 1:]
    return data


def model(data, syntax, decimal, forms):
    """The value the model reads in `data`, or None when it refuses it."""
    text = data.decode("latin-1")
    names = sorted((form.decode("latin-1") for form in forms), key=len, reverse=True)
    sep = "(?:" + "|".join(re.escape(name) for name in names) + ")"
    sign = "[-+]?" if syntax == PYTHON else "-?"
    point = re.escape(decimal)
    exponent = "(?:[eE][-+]?[0-9]+)?" if syntax == PYTHON else "(?:e[-+]?[0-9]+)?"
    whole = f"(?:[0-9]{{1,3}}(?:{sep}[0-9]{{3}})+|[0-9]+)"
    after = "[0-9]*" if syntax == PYTHON else "[0-9]+"  # Python takes "1."
    pattern = f"{sign}(?:{whole}(?:{point}{after})?|{point}[0-9]+){exponent}"
    blanks = " \t\n\r\f\v" + ("\x1c\x1d\x1e\x1f" if syntax == PYTHON else "")
    if not re.fullmatch(pattern, text.strip(blanks)):
        return None
    for name in names:
        text = text.replace(name, "")
    return Fraction(text.strip(blanks).replace(decimal, "."))


def fits(value):
    return INT64_MIN <= value.numerator <= INT64_MAX and value.denominator <= UINT64_MAX


def expect(value):
    return (OK, (value.numerator, value.denominator)) if fits(value) else (OUT_OF_RANGE, (0, 0))


def check(data, plain, syntax, decimal, group, forms, failures):
    value = model(data, syntax, decimal, forms)
    exact = options(EXACT, syntax, decimal, group)
    got = translate(data, exact)
    said = reason(data, exact)
    where = f"{data!r} (syntax {syntax}, decimal {decimal!r}, group {group:#x})"
    if value is None:
        if got[0] != INVALID or said is None:
            failures.append(f"{where}: the model refuses it, fraclit gives {got}, {said}")
        return
    if said is not None:
        failures.append(f"{where}: admitted, yet the reason {said}")
    if abs(value) > 10**30 or (value.denominator > 10**30):
        return
    if got != expect(value):
        failures.append(f"{where} exact: {got}, expected {expect(value)}")
    for bound in (1, 1000, 2**32):
        got_bounded = translate(data, options(BOUNDED, syntax, decimal, group,
                                              max_denominator=bound))
        if got_bounded != expect(value.limit_denominator(bound)):
            failures.append(f"{where} bounded {bound}: {got_bounded}")
    nearest = round(value * 16)
    grid = Fraction(nearest, 16)
    got_grid = translate(data, options(GRID, syntax, decimal, group, denominator=16))
    if got_grid != expect(grid):
        failures.append(f"{where} grid 16: {got_grid}, expected {expect(grid)}")
    if plain is not None:
        cf = translate(data, options(CONTINUED_FRACTION, syntax, decimal, group))
        want = translate(plain.encode("ascii"), options(CONTINUED_FRACTION, STRICT, ".", 0))
        if cf != want:
            failures.append(f"{where} continued fraction: {cf}, expected {want}")


def main():
    failures = []
    checked = 0
    for _ in range(COUNT):
        group, forms = random.choice(SEPARATORS)
        syntax = random.choice([STRICT, PYTHON])
        if syntax == PYTHON and group == ord("_"):
            continue
        decimal = random.choice([d for d in ".," if ord(d) != group])
        separator = random.choice(forms)
        data, plain = literal(syntax, decimal, separator)
        check(data, plain, syntax, decimal, group, forms, failures)
        check(near(data, separator), None, syntax, decimal, group, forms, failures)
        checked += 2
    # The fixed case of the manual pages.
    got = translate(b"1.234,56", options(EXACT, STRICT, ",", ord(".")))
    if got != (OK, (30864, 25)):
        failures.append(f"'1.234,56' exact: {got}")
    for failure in failures[:40]:
        print(failure)
    print(f"{checked} texts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
