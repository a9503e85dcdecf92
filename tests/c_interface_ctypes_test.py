# SPDX-License-Identifier: MIT
"""The C interface through ctypes, the way a Python program reaches it: the
shared library loaded by path, fraclit_translate, fraclit_translate_exact,
fraclit_approximate and fraclit_translate_batch on a generated corpus, each
text followed in memory by bytes that aren't its own. Exact values and
bounded ones are compared with Python's fractions (Fraction and
limit_denominator); every result with the C++ functions' own, printed by the
harness program.

Usage: c_interface_ctypes_test.py <libfraclit.so> <c_interface_harness>
"""

import ctypes
import random
import subprocess
import sys
from fractions import Fraction

LIBRARY, HARNESS = sys.argv[1], sys.argv[2]
random.seed(20261223)

OK, INVALID, OUT_OF_RANGE, NO_MEMORY, MISSING = 0, 1, 2, 3, 4
MODE_DEFAULT, MODE_EXACT, MODE_BOUNDED = 0, 1, 2
NAMES = {"ok": OK, "invalid": INVALID, "out-of-range": OUT_OF_RANGE, "out-of-memory": NO_MEMORY}
BOUNDS = [1, 2, 7, 10, 1000, 10**6, 2**32, 2**63, 2**64 - 1]


class Fraction64(ctypes.Structure):
    _fields_ = [("numerator", ctypes.c_int64), ("denominator", ctypes.c_uint64)]


def load(path):
    lib = ctypes.CDLL(path)
    text = [ctypes.c_char_p, ctypes.c_size_t]
    out = ctypes.POINTER(Fraction64)
    for name, arguments in [("fraclit_translate", text + [out]),
                            ("fraclit_translate_exact", text + [out]),
                            ("fraclit_approximate", text + [ctypes.c_uint64, out])]:
        getattr(lib, name).argtypes = arguments
        getattr(lib, name).restype = ctypes.c_int
    lib.fraclit_translate_batch.argtypes = [
        ctypes.c_char_p, ctypes.POINTER(ctypes.c_int64), ctypes.c_size_t, ctypes.c_int,
        ctypes.c_uint64, out, ctypes.POINTER(ctypes.c_uint8)]
    lib.fraclit_translate_batch.restype = ctypes.c_size_t
    lib.fraclit_status_name.argtypes = [ctypes.c_int]
    lib.fraclit_status_name.restype = ctypes.c_char_p
    lib.fraclit_version.restype = ctypes.c_char_p
    return lib


def digits(count):
    return "".join(random.choice("0123456789") for _ in range(count))


def literal():
    """A text of the literal syntax, of a shape picked at random."""
    shape = random.randrange(6)
    if shape == 0:  # typical decimals
        text = digits(random.randint(1, 6)) + "." + digits(random.randint(1, 12))
    elif shape == 1:  # long mantissas
        text = digits(random.randint(1, 30)) + "." + digits(random.randint(1, 30))
    elif shape == 2:  # integers, some near the 64-bit edges
        text = str(random.choice([random.randint(0, 10**6), 2**63 + random.randint(-3, 3),
                                  2**64 + random.randint(-3, 3)]))
    elif shape == 3:  # fractional part alone
        text = "." + digits(random.randint(1, 15))
    else:  # exponents
        text = (digits(random.randint(1, 8)) + random.choice(["", "." + digits(3)]) + "e" +
                random.choice(["", "+", "-"]) + str(random.randint(0, 40)))
    sign = "-" if random.randrange(3) == 0 else ""
    space = random.choice(["", "", " ", "\t", "\n"])
    return space + sign + text + space


def rejected():
    """A text that isn't a literal, some of which Python itself would read."""
    # Digits appended keep these invalid; the fixed ones would become literals.
    extendable = ["1E5", "+1", "1 2", "abc", "0x10", "--1", "inf", "1.5\x002", "\x00", "1_000"]
    fixed = ["1.", "", "1e", "-", ".", "١٢", "1e+"]
    if random.randrange(2) == 0:
        return random.choice(extendable) + digits(random.randint(0, 3))
    return random.choice(fixed)


def fits(value):
    return -2**63 <= value.numerator < 2**63 and value.denominator < 2**64


def python_exact(text):
    value = Fraction(text.decode())
    return (OK, value.numerator, value.denominator) if fits(value) else (OUT_OF_RANGE, 0, 0)


def python_bounded(text, bound):
    value = Fraction(text.decode()).limit_denominator(bound)
    return (OK, value.numerator, value.denominator) if fits(value) else (OUT_OF_RANGE, 0, 0)


def harness_results(cases):
    """The C++ functions' (translateNumber, translateExact, approximateNumber) results."""
    lines = "".join(f"{bound} {text.hex()}\n" for text, bound, _ in cases)
    output = subprocess.run([HARNESS], input=lines, capture_output=True, text=True, check=True)
    results = []
    for line in output.stdout.splitlines():
        fields = line.split()
        results.append([(NAMES[fields[i]], int(fields[i + 1]), int(fields[i + 2]))
                        for i in (0, 3, 6)])
    assert len(results) == len(cases), "the harness gave fewer lines than texts"
    return results


def single(lib, function, text, *bound):
    # More digits follow the text in memory: only its length counts.
    result = Fraction64(7, 7)
    status = function(text + b"99", len(text), *bound, ctypes.byref(result))
    return (status, result.numerator, result.denominator)


def is_blank(text):
    """Empty or only the strict syntax's blanks: a missing value in a batch."""
    return text.strip(b" \t\n\r\f\v") == b""


def batch(lib, texts, mode, bound):
    data = b"".join(texts) + b"99"
    offsets = (ctypes.c_int64 * (len(texts) + 1))()
    for i, text in enumerate(texts):
        offsets[i + 1] = offsets[i] + len(text)
    results = (Fraction64 * len(texts))()
    statuses = (ctypes.c_uint8 * len(texts))()
    ok = lib.fraclit_translate_batch(data, offsets, len(texts), mode, bound, results, statuses)
    return ok, [(statuses[i], results[i].numerator, results[i].denominator)
                for i in range(len(texts))]


def main():
    lib = load(LIBRARY)
    failures = []

    def expect(what, got, expected):
        if got != expected:
            failures.append(f"{what}: got {got}, expected {expected}")

    expect("fraclit_status_name", [lib.fraclit_status_name(s) for s in range(6)],
           [b"ok", b"invalid", b"out-of-range", b"out-of-memory", b"missing", b"unknown"])
    expect("fraclit_version", lib.fraclit_version().count(b"."), 2)

    cases = [(literal().encode(), random.choice(BOUNDS), True) for _ in range(3000)]
    cases += [(rejected().encode(), random.choice(BOUNDS), False) for _ in range(300)]
    expected = harness_results(cases)

    for (text, bound, valid), (cpp_translate, cpp_exact, cpp_bounded) in zip(cases, expected):
        translated = single(lib, lib.fraclit_translate, text)
        exact = single(lib, lib.fraclit_translate_exact, text)
        bounded = single(lib, lib.fraclit_approximate, text, bound)
        expect(f"fraclit_translate({text!r}) against translateNumber", translated, cpp_translate)
        expect(f"fraclit_translate_exact({text!r}) against translateExact", exact, cpp_exact)
        expect(f"fraclit_approximate({text!r}, {bound}) against approximateNumber", bounded,
               cpp_bounded)
        if valid:
            expect(f"fraclit_translate_exact({text!r}) against Fraction", exact,
                   python_exact(text))
            expect(f"fraclit_approximate({text!r}, {bound}) against limit_denominator", bounded,
                   python_bounded(text, bound))
        else:
            expect(f"fraclit_translate({text!r}) of a non-literal", translated, (INVALID, 0, 0))

    # The batch gives what the single calls give, text by text, in every mode.
    texts = [text for text, _, _ in cases]
    for mode, bound, column in [(MODE_DEFAULT, 0, 0), (MODE_EXACT, 0, 1), (MODE_BOUNDED, 1000, None)]:
        ok, results = batch(lib, texts, mode, bound)
        if column is None:
            singles = [single(lib, lib.fraclit_approximate, text, bound) for text in texts]
        else:
            singles = [row[column] for row in expected]
        # The batch's empty and blank texts are missing values, not literals.
        singles = [(MISSING, 0, 0) if is_blank(text) else want
                   for text, want in zip(texts, singles)]
        expect(f"fraclit_translate_batch mode {mode} count", ok,
               sum(1 for status, _, _ in singles if status == OK))
        for text, got, want in zip(texts, results, singles):
            expect(f"fraclit_translate_batch mode {mode} of {text!r}", got, want)

    if failures:
        print(f"{len(failures)} mismatches; the first ones:", *failures[:20], sep="\n")
        return 1
    print(f"{len(cases)} texts agree through ctypes, with Python and with the C++ functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
