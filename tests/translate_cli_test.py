"""fraclit-translate end to end: the real binary, its output, diagnostics and
exit status, for a table of arguments and standard inputs.

Usage: translate_cli_test.py <path of fraclit-translate>
"""

import json
import os
import subprocess
import sys

PROGRAM = sys.argv[1]
failures = []


def run(arguments, stdin=b"", stdout=subprocess.PIPE):
    return subprocess.run([PROGRAM, *arguments], input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, check=False)


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


# (name, arguments, standard input) -> (standard output, standard error, status)
CASES = [
    ("arguments, plain", ["1.25", "-1.25e1", ".5", "12"], b"",
     b"5/4\n-50/4\n1/2\n12/1\n", b"", 0),
    ("a negative literal is not an option", ["-1.5", "-.5"], b"", b"-3/2\n-1/2\n", b"", 0),
    ("-- ends the options", ["--", "--reduce", "2"], b"", b"invalid\n2/1\n",
     b"fraclit-translate: argument 1: invalid number literal\n", 1),
    ("failures keep their place", ["1", "abc", "1.2e20", "2"], b"",
     b"1/1\ninvalid\nout of range\n2/1\n",
     b"fraclit-translate: argument 2: invalid number literal\n"
     b"fraclit-translate: argument 3: number out of range\n", 1),
    ("--quiet", ["-q", "abc"], b"", b"invalid\n", b"", 1),
    ("--reduce", ["--reduce", "-1.25e1", "2.5e-2", "0", "2e-19", "-0"], b"",
     b"-25/2\n1/40\n0/1\n1/5000000000000000000\n0/1\n", b"", 0),
    ("standard input", [], b"1.25\n  -3.5  \n\n7", b"5/4\n-7/2\ninvalid\n7/1\n",
     b"fraclit-translate: line 3: invalid number literal\n", 1),
    ("a CRLF file", [], b"1.25\r\n2\r\n", b"5/4\n2/1\n", b"", 0),
    ("a NUL byte makes its line invalid", [], b"1\x002\n3\n", b"invalid\n3/1\n",
     b"fraclit-translate: line 1: invalid number literal\n", 1),
    # Every byte value; the newline among them splits the first line in two.
    ("binary junk", [], bytes(range(256)) + b"\n\xff\xfe\n", b"invalid\ninvalid\ninvalid\n",
     b"fraclit-translate: line 1: invalid number literal\n"
     b"fraclit-translate: line 2: invalid number literal\n"
     b"fraclit-translate: line 3: invalid number literal\n", 1),
    ("tsv", ["--format=tsv", "1.5", "a\tb\\c", "1e99"], b"",
     b"literal\tnumerator\tdenominator\tstatus\n1.5\t3\t2\tok\na\\tb\\\\c\t\t\tinvalid\n"
     b"1e99\t\t\tout-of-range\n",
     b"fraclit-translate: argument 2: invalid number literal\n"
     b"fraclit-translate: argument 3: number out of range\n", 1),
    ("tsv without header", ["-f", "tsv", "--no-header", "-r", "0.5e1"], b"",
     b"0.5e1\t5\t1\tok\n", b"", 0),
    ("tsv, a CRLF line", ["--format", "tsv", "--no-header"], b"2\r\n", b"2\t2\t1\tok\n", b"", 0),
    ("plain named", ["--format=plain", "3"], b"", b"3/1\n", b"", 0),
    ("--exact", ["--exact", "0.333333333", "-2.5e-2", "1e-20"], b"",
     b"333333333/1000000000\n-1/40\nout of range\n",
     b"fraclit-translate: argument 3: number out of range\n", 1),
    ("--exact with --reduce changes nothing", ["--exact", "--reduce", "0.50"], b"", b"1/2\n", b"", 0),
    ("--max-denominator", ["--max-denominator", "1000", "3.14159265358979", "-0.5", "1e999"], b"",
     b"355/113\n-1/2\nout of range\n",
     b"fraclit-translate: argument 3: number out of range\n", 1),
    ("--max-denominator=1, ties", ["--max-denominator=1", "-r", "0.5", "-0.5"], b"",
     b"0/1\n-1/1\n", b"", 0),
    ("--max-denominator of 0", ["--max-denominator=0", "1"], b"", b"",
     b"fraclit-translate: invalid bound '0' (1 to 18446744073709551615)\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n", 2),
    ("--max-denominator past 64 bits", ["--max-denominator=18446744073709551616", "1"], b"", b"",
     b"fraclit-translate: invalid bound '18446744073709551616' (1 to 18446744073709551615)\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n", 2),
    ("--max-denominator not a number", ["--max-denominator=12x", "1"], b"", b"",
     b"fraclit-translate: invalid bound '12x' (1 to 18446744073709551615)\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n", 2),
    ("--exact and --max-denominator", ["--exact", "--max-denominator=3", "1"], b"", b"",
     b"fraclit-translate: --exact and --max-denominator exclude each other\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n", 2),
    ("unknown option", ["--bogus"], b"", b"",
     b"fraclit-translate: unknown option '--bogus'\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
     b"Try 'fraclit-translate --help' for more information.\n", 2),
    ("unknown short option", ["-x", "1"], b"", b"",
     b"fraclit-translate: unknown option '-x'\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
     b"Try 'fraclit-translate --help' for more information.\n", 2),
    ("bad format", ["--format=xml", "1"], b"", b"",
     b"fraclit-translate: unknown format 'xml' (plain, tsv or json)\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n", 2),
    ("format without a value", ["--format"], b"", b"",
     b"fraclit-translate: option '--format' needs a value\n"
     b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
     b"Try 'fraclit-translate --help' for more information.\n", 2),
    ("--version", ["--version"], b"", b"fraclit-translate 0.2.0\n", b"", 0),
]

for name, arguments, stdin, out, err, status in CASES:
    result = run(arguments, stdin)
    check(name, result.stdout == out, f"stdout {result.stdout!r}, expected {out!r}")
    check(name, result.stderr == err, f"stderr {result.stderr!r}, expected {err!r}")
    check(name, result.returncode == status, f"status {result.returncode}, expected {status}")

# --help: the usage on standard output, status 0.
result = run(["--help"])
check("--help", result.returncode == 0 and result.stdout.startswith(
    b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n") and b"--format" in result.stdout
      and result.stderr == b"", repr(result))

# JSON Lines, read back with a real parser, whatever bytes the input holds.
lines = [b"-1.25e1", b"2e-19", b"1.2e20", b"caf\xc3\xa9", b"\xff\xfe bad", b"a\"b\\c\x01\x1f",
         b"\xed\xa0\x80", b"\xf0\x9f\x98\x80", b"9.99999999e12"]
result = run(["--format=json", "--reduce", "-q"], b"\n".join(lines) + b"\n")
check("json status", result.returncode == 1, str(result.returncode))
records = []
for raw in result.stdout.split(b"\n")[:-1]:
    try:
        records.append(json.loads(raw.decode("utf-8", errors="strict")))
    except (UnicodeDecodeError, ValueError) as error:
        failures.append(f"json line {raw!r}: {error}")
expected = [
    ("-1.25e1", "ok", -25, 2), ("2e-19", "ok", 1, 5000000000000000000),
    ("1.2e20", "out-of-range", None, None), ("caf\u00e9", "invalid", None, None),
    ("\ufffd\ufffd bad", "invalid", None, None), ("a\"b\\c\x01\x1f", "invalid", None, None),
    ("\ufffd\ufffd\ufffd", "invalid", None, None), ("\U0001f600", "invalid", None, None),
    ("9.99999999e12", "ok", 9999999990000, 1),
]
check("json count", len(records) == len(expected), str(records))
for record, (literal, status, numerator, denominator) in zip(records, expected):
    check("json record", record == {"literal": literal, "status": status,
                                    "numerator": numerator, "denominator": denominator},
          f"{record!r}")
# The largest denominators stay exact integers.
result = run(["--format=json", "1e-19"])
check("json exact", json.loads(result.stdout)["denominator"] == 10**19, repr(result.stdout))

# A ten-million-byte line: read whole, never cut into pieces.
long_line = b"0." + b"0" * 10_000_000 + b"5e10000001"
result = run([], long_line + b"\n" + b"1" * 10_000_000 + b"x\n2\n")
check("long lines", result.stdout == b"5/1\ninvalid\n2/1\n", repr(result.stdout[:80]))

# A full disk: reported once, status 1.
with open("/dev/full", "wb") as full:
    result = run(["1", "2"], stdout=full)
check("/dev/full", result.returncode == 1 and result.stderr ==
      b"fraclit-translate: write error: No space left on device\n", repr(result))

# A read error (standard input is a directory): reported once, status 1.
directory = os.open("/", os.O_RDONLY)
result = subprocess.run([PROGRAM], stdin=directory, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, check=False)
os.close(directory)
check("read error", result.returncode == 1 and result.stdout == b"" and result.stderr ==
      b"fraclit-translate: read error: Is a directory\n", repr(result))

# A closed pipe: the reader goes away early.
process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
process.stdout.close()
_, err = process.communicate(b"1.5\n" * 1_000_000)
check("closed pipe", process.returncode == 1 and err ==
      b"fraclit-translate: write error: Broken pipe\n", f"{process.returncode} {err!r}")

for failure in failures:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else "all fraclit-translate checks passed")
sys.exit(1 if failures else 0)
