# SPDX-License-Identifier: MIT
"""fraclit-translate's --group-separator and --mixed end to end: a table of
cases and usage errors, then generated texts against models: grouped texts
against Python's fractions and against the same digits ungrouped under every
method, and every text --format=mixed writes, under every method and several
separators, read back with --mixed to the fraction it stands for.

Usage: translate_reading_test.py <path of fraclit-translate>
"""

import random
import subprocess
import sys
from fractions import Fraction

PROGRAM = sys.argv[1]
random.seed(20270104)
failures = []

P = b"fraclit-translate: "
TRY = (b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
       b"Try 'fraclit-translate --help' for more information.\n")
NOT = b": not a number literal: "
NBSP = "\u00a0".encode()
NNBSP = "\u202f".encode()


def run(arguments, stdin=b""):
    result = subprocess.run([PROGRAM, *arguments], input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False)
    return result.stdout, result.stderr, result.returncode


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def usage(message):
    return P + message + b"\n" + TRY


# (name, arguments, standard input, standard output, standard error or None
# when it isn't checked, status).
CASES = [
    # Grouped digits, each separator.
    ("comma groups", ["--exact", "--group-separator=,"], b"1,234,567.5\n12,345\n-1,000\n999\n",
     b"2469135/2\n12345/1\n-1000/1\n999/1\n", b"", 0),
    ("full stop groups under the decimal comma",
     ["--exact", "--decimal-separator=,", "--group-separator=."], b"1.234,56\n",
     b"30864/25\n", b"", 0),
    ("apostrophe groups", ["--exact", "--group-separator='"], b"1'234.5\n", b"2469/2\n", b"", 0),
    ("underscore groups", ["--exact", "--group-separator=_"], b"1_234_567\n", b"1234567/1\n",
     b"", 0),
    ("space groups", ["--exact", "--group-separator= "], b"1 234,5\n",
     b"invalid\n", None, 1),
    ("space groups under the decimal comma",
     ["--exact", "--group-separator= ", "--decimal-separator=,"], b"1 234,5\n12 345 678\n",
     b"2469/2\n12345678/1\n", b"", 0),
    ("nbsp reads U+00A0, U+202F and the byte 0xA0", ["--exact", "--group-separator=nbsp"],
     b"1" + NBSP + b"234\n1" + NNBSP + b"234.5\n1\xa0234\n", b"1234/1\n2469/2\n1234/1\n", b"", 0),
    ("U+00A0 itself as the value", ["--exact", "--group-separator=" + NBSP.decode()],
     b"1" + NNBSP + b"234\n", b"1234/1\n", b"", 0),
    ("U+202F itself as the value", ["--exact", "--group-separator=" + NNBSP.decode()],
     b"1\xa0234\n", b"1234/1\n", b"", 0),
    ("the names", ["--exact", "--group-separator=apostrophe"], b"12'345\n", b"12345/1\n", b"", 0),
    ("the name comma", ["--exact", "--group-separator=comma"], b"12,345\n", b"12345/1\n", b"", 0),
    ("groups under the default method", ["--group-separator=,"], b"1,234.25\n", b"4937/4\n",
     b"", 0),
    ("groups under the grid", ["--group-separator=,", "--denominator=16", "--format=mixed"],
     b"1,234.19\n", b"1234 3/16\n", b"", 0),
    ("groups under python", ["--exact", "--group-separator=,", "--syntax=python"],
     b"+1,234.5E1\n1,234/10\n", b"12345/1\n617/5\n", b"", 0),
    ("a misplaced group", ["--exact", "--group-separator=,"], b"1,23\n", b"invalid\n",
     P + b"line 1: '1,23'" + NOT + b"a group separator is misplaced (the digits before the "
     b"decimal separator go in groups of three, the first of one to three)\n", 1),
    ("a first group of four", ["--exact", "--group-separator=,", "-q"], b"1234,567\n",
     b"invalid\n", b"", 1),
    ("a doubled group", ["--exact", "--group-separator=,", "-q"], b"1,,234\n", b"invalid\n",
     b"", 1),
    ("a group after the decimal separator", ["--exact", "--group-separator=,", "-q"],
     b"1.234,5\n", b"invalid\n", b"", 1),
    ("without the option a group is refused", ["--exact", "-q"], b"1,234\n", b"invalid\n", b"",
     1),
    # The delimiter as the group separator: only inside quotes.
    ("a quoted field with the delimiter as group separator",
     ["--exact", "--field=1", "-d,", "--group-separator=,"], b'"1,234.5",x\n',
     b'"2469/2",x\n', b"", 0),
    ("unquoted, the delimiter splits the field",
     ["--exact", "--field=1", "-d,", "--group-separator=,"], b"1,234.5\n", b"1/1,234.5\n", b"",
     0),
    ("the second field quoted", ["--exact", "--field=2", "-d,", "--group-separator=,"],
     b'a,"12,345",b\n' * 3, b'a,"12345/1",b\n' * 3, b"", 0),
    ("quoted grouped fields among many lines", ["--exact", "--field=2", "-d,",
                                                 "--group-separator=,"],
     b'a,"12,345",b\n' * 5_000 + b'a,1,5\n', b'a,"12345/1",b\n' * 5_000 + b'a,1/1,5\n', b"", 0),
    ("quoted grouped fields, the first of many lines", ["--exact", "--field=1", "-d,",
                                                        "--group-separator=,"],
     b'"1,234,567",x\n' * 5_000, b'"1234567/1",x\n' * 5_000, b"", 0),
    ("a tab delimiter and comma groups", ["--exact", "--field=2", "-d\t", "--group-separator=,"],
     b"a\t1,234\n", b"a\t1234/1\n", b"", 0),
    ("tsv keeps the grouped literal", ["--exact", "--group-separator=,", "-f", "tsv",
                                       "--no-header"], b"1,234\n",
     b"1,234\t1234\t1\tok\n", b"", 0),
    # Mixed numbers read back.
    ("mixed numbers", ["--exact", "--mixed"], b"5 3/16\n-1 1/2\n3\n3/4\n-3/4\n0 1/2\n2.5\n",
     b"83/16\n-3/2\n3/1\n3/4\n-3/4\n1/2\n5/2\n", b"", 0),
    ("a mixed number under the default method", ["--mixed"], b"5 3/16\n", b"83/16\n", b"", 0),
    ("a mixed number under a bound", ["--mixed", "--max-denominator=8"], b"5 3/16\n",
     b"26/5\n", b"", 0),
    ("a mixed number on the grid", ["--mixed", "--denominator=4", "--format=mixed"],
     b"5 3/16\n", b"5 1/4\n", b"", 0),
    ("a dash separator", ["--exact", "--mixed", "--mixed-separator=-"], b"2-3/8\n-2-3/8\n",
     b"19/8\n-19/8\n", b"", 0),
    ("a word separator", ["--exact", "--mixed", "--mixed-separator= and "], b"2 and 3/8\n",
     b"19/8\n", b"", 0),
    ("the fraction not below one", ["--exact", "--mixed"], b"5 17/16\n", b"invalid\n",
     P + b"line 1: '5 17/16'" + NOT + b"a mixed number's fraction n/d must be below one "
     b"(n less than d)\n", 1),
    ("a signed fraction", ["--exact", "--mixed"], b"5 -1/2\n", b"invalid\n",
     P + b"line 1: '5 -1/2'" + NOT + b"a mixed number's sign stands before its whole part, "
     b"not its fraction\n", 1),
    ("a zero denominator", ["--exact", "--mixed"], b"5 1/0\n", b"invalid\n",
     P + b"line 1: '5 1/0'" + NOT + b"the denominator is zero\n", 1),
    ("a whole part without fraction", ["--exact", "--mixed", "-q"], b"5 3\n", b"invalid\n",
     b"", 1),
    ("without --mixed a mixed number is refused", ["--exact", "-q"], b"5 3/16\n3/4\n",
     b"invalid\ninvalid\n", b"", 1),
    ("mixed numbers with comma groups", ["--exact", "--mixed", "--group-separator=,"],
     b"1,234 1/2\n-12,345 3/4\n", b"2469/2\n-49383/4\n", b"", 0),
    ("mixed numbers in a field", ["--exact", "--mixed", "--field=2", "-d,"],
     b"a,5 3/16,b\n", b"a,83/16,b\n", b"", 0),
    ("mixed numbers in a field, the separator quoted",
     ["--exact", "--mixed", "--mixed-separator=,", "--field=2", "-d,"],
     b'a,"5,3/16",b\n', b'a,"83/16",b\n', b"", 0),
    ("mixed numbers with blank fields and a dash", ["--exact", "--mixed", "--mixed-separator=-",
                                                    "--field=2"], b"a 5-3/16 b\n",
     b"a 83/16 b\n", b"", 0),
    # Usage errors.
    ("an unknown group separator", ["--group-separator=x", "1"], b"", b"",
     usage(b"unknown group separator 'x' for --group-separator (',', '.', \"'\", '_', ' ', "
           b"nbsp or a no-break space U+00A0 or U+202F; or comma, dot, apostrophe, "
           b"underscore, space)"), 2),
    ("two bytes as group separator", ["--group-separator=,,", "1"], b"", b"", None, 2),
    ("the group separator is the decimal one", ["--group-separator=.", "1"], b"", b"",
     usage(b"--group-separator='.' is the decimal separator: give the other with "
           b"--decimal-separator, or another group separator"), 2),
    ("the decimal comma as group separator",
     ["--group-separator=,", "--decimal-separator=,", "1"], b"", b"",
     usage(b"--group-separator=',' is the decimal separator: give the other with "
           b"--decimal-separator, or another group separator"), 2),
    ("_ under python", ["--group-separator=_", "--syntax=python", "1"], b"", b"",
     usage(b"--group-separator=_ and --syntax=python exclude each other: under the python "
           b"syntax '_' is already the digit separator"), 2),
    ("a space with --mixed", ["--group-separator= ", "--mixed", "--decimal-separator=,", "1"],
     b"", b"",
     usage(b"--group-separator=' ' and --mixed exclude each other: 1 234 could be a group or a "
           b"mixed number's whole part"), 2),
    ("a space with --field, no -d", ["--group-separator=space", "--field=1", "1"], b"", b"",
     usage(b"--group-separator=' ' splits a number into two fields without -d (give -d)"), 2),
    ("--mixed with --field, no -d", ["--mixed", "--field=1", "1"], b"", b"",
     usage(b"--mixed with a blank in the mixed separator splits a mixed number into two fields "
           b"without -d (give -d or --mixed-separator=-)"), 2),
    ("a mixed separator of the decimal point", ["--mixed", "--mixed-separator=.", "1"], b"",
     b"",
     usage(b"--mixed: the mixed separator starts with the decimal separator, so 5 3/16 would "
           b"read as a decimal (give --mixed-separator=S)"), 2),
    ("a mixed separator of the group separator",
     ["--mixed", "--mixed-separator='", "--group-separator='", "1"], b"", b"",
     usage(b"--mixed: the mixed separator starts with the group separator, so 5 3/16 would "
           b"read as grouped digits (give another --mixed-separator or --group-separator)"), 2),
    ("a mixed separator of nbsp with nbsp groups",
     ["--mixed", "--mixed-separator=" + NNBSP.decode(), "--group-separator=nbsp", "1"], b"",
     b"", None, 2),
    ("a thin space between the parts, no-break spaces between groups",
     ["--exact", "--mixed", "--mixed-separator=\u2009", "--group-separator=nbsp"],
     "1\u00a0234\u20091/2\n".encode(), b"2469/2\n", b"", 0),
    ("a mixed separator starting with e", ["--mixed", "--mixed-separator=e", "1"], b"", b"",
     usage(b"--mixed: a mixed separator that starts with 'e', 'E' or '_' would read as part of "
           b"the whole part's digits (give another --mixed-separator)"), 2),
    ("a mixed separator starting with _", ["--mixed", "--mixed-separator=_x", "1"], b"", b"",
     None, 2),
    ("--mixed-separator with --mixed alone is taken", ["--mixed", "--mixed-separator=-",
                                                       "5-1/2"], b"", b"11/2\n", b"", 0),
    ("--group-separator needs a value", ["--group-separator"], b"", b"",
     usage(b"option '--group-separator' requires an argument"), 2),
    ("--mixed takes no value", ["--mixed=yes", "1"], b"", b"",
     usage(b"option '--mixed' doesn't allow an argument"), 2),
]

for name, arguments, stdin, stdout, stderr, status in CASES:
    out, err, code = run(arguments, stdin)
    check(name, (out, code) == (stdout, status) and (stderr is None or err == stderr),
          repr((out, err, code)))


# ---- Generated grouped texts.

def group(digits, separator):
    """The integer digits in groups of three apart by separator."""
    head = len(digits) % 3 or 3
    parts = [digits[:head]] + [digits[i:i + 3] for i in range(head, len(digits), 3)]
    return separator.join(parts)


def random_literal():
    """A literal's sign, integer digits, fraction digits and exponent."""
    sign = random.choice(["", "", "-"])
    whole = str(random.randint(0, 10 ** random.randint(1, 15)))
    fraction = "".join(random.choice("0123456789") for _ in range(random.randint(0, 6)))
    exponent = random.choice(["", "", "", f"e{random.randint(-5, 5)}"])
    return sign, whole, fraction, exponent


# (group separator as given, the bytes written between groups, decimal
# separator)
GROUPINGS = [(",", ",", "."), (".", ".", ","), ("'", "'", "."), ("_", "_", "."),
             (" ", " ", ","), ("nbsp", "\u00a0", "."), ("nbsp", "\u202f", ","),
             ("nbsp", "\xa0", ".")]
METHODS = [["--exact"], [], ["--max-denominator=1000"], ["--denominator=64"],
           ["--max-numerator=100000"], ["--fit=int32"]]

for given, written, decimal in GROUPINGS:
    pieces = [random_literal() for _ in range(400)]
    grouped, plain = [], []
    for sign, whole, fraction, exponent in pieces:
        tail = (decimal + fraction if fraction else "") + exponent
        grouped.append(sign + group(whole, written) + tail)
        plain.append(sign + whole + tail)
    encode = "latin-1" if written == "\xa0" else "utf-8"
    grouped_in = "".join(text + "\n" for text in grouped).encode(encode)
    plain_in = "".join(text + "\n" for text in plain).encode()
    for method in METHODS:
        base = [*method, "--decimal-separator=" + decimal, "-q", "--invalid=warn"]
        out, err, code = run([*base, "--group-separator=" + given], grouped_in)
        model, _, _ = run(base, plain_in)
        check(f"grouped by {written!r}, {method}: as the digits ungrouped", out == model,
              "\n".join(f"{g!r}: {a} against {b}" for g, a, b in
                        zip(grouped, out.decode().split("\n"), model.decode().split("\n"))
                        if a != b)[:2000])
    out, _, _ = run(["--exact", "--decimal-separator=" + decimal, "-q", "--invalid=warn",
                     "--group-separator=" + given], grouped_in)
    for text, ungrouped, line in zip(grouped, plain, out.decode().split("\n")):
        value = Fraction(ungrouped.replace(",", "."))
        want = f"{value.numerator}/{value.denominator}"
        fits = -2**63 <= value.numerator < 2**63 and value.denominator < 2**64
        check(f"grouped {text!r} under --exact against Fraction", line == want or
              (not fits and line == "out-of-range"), f"{line} for {want}")


# ---- Every text --format=mixed writes reads back with --mixed.

def random_source():
    """A literal for --format=mixed to write: decimals and ratios of many sizes."""
    choice = random.random()
    if choice < 0.4:
        return random.choice(["", "-"]) + f"{random.randint(0, 10**9)}/{random.randint(1, 10**6)}"
    sign, whole, fraction, exponent = random_literal()
    return sign + whole + ("." + fraction if fraction else "") + exponent


SOURCES = ["0", "-0", "1", "-1", "1/2", "-1/2", "83/16", "-83/16", "9223372036854775807",
           "-9223372036854775808", "9223372036854775807/2", "-9223372036854775808/3",
           "1/18446744073709551615", "0.5", "3.25"]
SOURCES += [random_source() for _ in range(1_500)]
SOURCE_INPUT = "".join(text + "\n" for text in SOURCES).encode()
SEPARATORS = [" ", "-", "+", " and ", "\u00a0", "~"]
METHODS_OF_MIXED = METHODS + [["--denominator=16", "--rounding=up"], ["--fit=uint32"],
                              ["--max-denominator=7", "--max-numerator=100000000000000000"]]

for method in METHODS_OF_MIXED:
    for separator in SEPARATORS:
        writing = [*method, "--syntax=python", "-q", "--invalid=warn"]
        written, _, _ = run([*writing, "--format=mixed", "--mixed-separator=" + separator],
                            SOURCE_INPUT)
        plain, _, _ = run([*writing, "-r"], SOURCE_INPUT)
        for reading in (["--exact"], ["-r"], method):
            back, _, _ = run([*reading, "-r", "--mixed", "--mixed-separator=" + separator, "-q",
                              "--invalid=warn"], written)
            lines = zip(SOURCES, written.decode().split("\n"), back.decode().split("\n"),
                        plain.decode().split("\n"))
            wrong = [f"{source!r} written {text!r} read {got} for {want}"
                     for source, text, got, want in lines
                     if got != want and want not in ("invalid", "out-of-range")]
            check(f"{method} written with {separator!r}, read back with {reading}", not wrong,
                  "; ".join(wrong[:5]))
        check(f"{method} with {separator!r} writes mixed numbers",
              written.count(("/" if separator == " " else separator).encode()) > 100,
              written[:200])
        # The model: each written text, parsed here, is the fraction plain gives.
        for text, want in zip(written.decode().split("\n"), plain.decode().split("\n")):
            if want in ("invalid", "out-of-range", ""):
                continue
            sign = -1 if text.startswith("-") else 1
            body = text.lstrip("-")
            whole, _, rest = body.rpartition(separator) if "/" in body else (body, "", "")
            value = Fraction(whole or 0) + (Fraction(rest) if rest else 0)
            if "/" in body and not whole:
                value = Fraction(body)
            check(f"{text!r} against Fraction", sign * value == Fraction(want),
                  f"{sign * value} for {want}")

if failures:
    print(f"{len(failures)} failure(s):")
    for failure in failures:
        print("  " + failure)
    sys.exit(1)
print(f"all {len(CASES)} cases and the generated texts passed")
