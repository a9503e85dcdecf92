# SPDX-License-Identifier: MIT
"""fraclit-translate end to end: the real binary, its output, diagnostics and
exit status, for a table of arguments and standard inputs.

Usage: translate_cli_test.py <path of fraclit-translate> <its manual page>
"""

import json
import os
import re
import signal
import subprocess
import sys
import time

PROGRAM = sys.argv[1]
MANUAL = sys.argv[2]
failures = []

P = b"fraclit-translate: "
USAGE = b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
TRY = USAGE + b"Try 'fraclit-translate --help' for more information.\n"
NOT = b"not a number literal"


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


# How a case is run, beside the ordinary way (arguments and standard input
# through pipes).
def run_ordinary(arguments, stdin):
    result = subprocess.run([PROGRAM, *arguments], input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False)
    return result.stdout, result.stderr, result.returncode


def run_to_full_disk(arguments, stdin):
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM, *arguments], input=stdin, stdout=full,
                                stderr=subprocess.PIPE, check=False)
    return b"", result.stderr, result.returncode


def run_from_directory(arguments, stdin):
    directory = os.open("/", os.O_RDONLY)
    result = subprocess.run([PROGRAM, *arguments], stdin=directory, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False)
    os.close(directory)
    return result.stdout, result.stderr, result.returncode


def run_into_closed_pipe(arguments, stdin):
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.stdout.close()
    _, err = process.communicate(stdin)
    return b"", err, process.returncode


def run_into_closed_pipe_ignoring(arguments, stdin):
    """As run_into_closed_pipe, SIGPIPE ignored in the program as it starts
    (a parent that ignores it passes that on)."""
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
    process.stdout.close()
    _, err = process.communicate(stdin)
    return b"", err, process.returncode


def run_in_pieces(arguments, stdin, size):
    """Standard input written `size` bytes at a time, each piece read by the
    program before the next is written."""
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for at in range(0, len(stdin), size):
        process.stdin.write(stdin[at:at + size])
        process.stdin.flush()
        time.sleep(0.05)
    process.stdin.close()
    out = process.stdout.read()
    err = process.stderr.read()
    process.wait()
    return out, err, process.returncode


def run_into_head(arguments, stdin):
    """`fraclit-translate ... | head -n 1`: what head printed, the program's
    standard error and status."""
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    head = subprocess.Popen(["head", "-n", "1"], stdin=process.stdout, stdout=subprocess.PIPE)
    process.stdout.close()
    _, err = process.communicate(stdin)
    out, _ = head.communicate()
    return out, err, process.returncode


def run_as_coprocess(arguments, stdin, header=False):
    """Each line of `stdin` written alone, its answer read before the next is
    written (and with `header`, a header line read before anything is
    written); a missing answer shows as "(no answer)"."""
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    answers = b""
    if header:
        ready = wait_readable(process.stdout.fileno(), 10)
        answers += process.stdout.readline() if ready else b"(no header)\n"
    for line in stdin.splitlines(keepends=True):
        process.stdin.write(line)
        process.stdin.flush()
        ready = wait_readable(process.stdout.fileno(), 10)
        answers += process.stdout.readline() if ready else b"(no answer)\n"
        if not ready:
            break
    process.stdin.close()
    answers += process.stdout.read()
    err = process.stderr.read()
    process.wait()
    return answers, err, process.returncode


def run_on_terminal(arguments, stdin):
    """Standard output a terminal: each line of `stdin` written alone, its
    answer read from the terminal before the next is written."""
    import pty
    import termios
    controller, terminal = pty.openpty()
    attributes = termios.tcgetattr(terminal)
    attributes[1] &= ~termios.ONLCR  # no CR added before each newline
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE, stdout=terminal,
                               stderr=subprocess.PIPE)
    os.close(terminal)
    answers = b""
    for line in stdin.splitlines(keepends=True):
        process.stdin.write(line)
        process.stdin.flush()
        answer = b""
        while not answer.endswith(b"\n") and wait_readable(controller, 10):
            answer += os.read(controller, 4096)
        answers += answer if answer else b"(no answer)\n"
        if not answer:
            break
    process.stdin.close()
    err = process.stderr.read()
    process.wait()
    os.close(controller)
    return answers, err, process.returncode


def wait_readable(descriptor, seconds):
    import select
    readable, _, _ = select.select([descriptor], [], [], seconds)
    return bool(readable)


def json_lines(expected):
    """A check of standard output as JSON Lines: each line strictly UTF-8 and
    parsed by Python's json, equal to the expected records."""
    def check_output(out):
        try:
            records = [json.loads(line.decode("utf-8", errors="strict"))
                       for line in out.split(b"\n")[:-1]]
        except (UnicodeDecodeError, ValueError) as error:
            return f"not JSON Lines: {error}"
        return None if records == expected else f"records {records!r}, expected {expected!r}"
    return check_output


def replaced(raw):
    """The JSON literal of invalid UTF-8, as Python's own decoder replaces it."""
    return raw.decode("utf-8", errors="replace")


ILL_FORMED = [b"\xe2\x82", b"\xff\xfe", b"\xed\xa0\x80", b"\xf0\x9f\x98", b"a\xc3(b",
              b"\xf4\x90\x80\x80", b"\xe0\x80\xaf", b"\xc0\xaf", b"\xf0\x9f\x98\x80\x80",
              b"\xe2\x82\xac\xe2"]

BIG = b"1" * 70

# Lines of 0 to 150 bytes: blanks before a 1, the empty line a missing value.
LINES_OF_EVERY_LENGTH = b"".join(b" " * (length - 1) + b"1\n" if length else b"\n"
                                 for length in range(151))
LINES_OF_EVERY_LENGTH_OUT = b"\n" + b"1/1\n" * 150

# One chosen field at every offset of the input's 64-byte pieces, its
# delimiters on both sides of each piece's edge; beside a plain field, a
# quoted one, a quote in the field before it, one right after it, one in a
# later field, and the field last before a CRLF line ending.
def fields_at_every_offset(before, field, after):
    return b"".join(b"x" * length + before + field + after + b"\n" for length in range(131))


FIELD_SHAPES = [(b",", b"1.5", b",y"), (b",", b'"1.5"', b",y"), (b'"",', b"1.5", b","),
                (b",", b"1.5", b',"'), (b",", b"1.5", b',y,"z"'), (b",", b"1.5", b"\r")]
FIELDS_AT_EVERY_OFFSET = b"".join(fields_at_every_offset(*shape) for shape in FIELD_SHAPES)
FIELDS_AT_EVERY_OFFSET_OUT = b"".join(
    fields_at_every_offset(before, field.replace(b"1.5", b"3/2"), after)
    for before, field, after in FIELD_SHAPES)

# (name, arguments, standard input, standard output, standard error, status[, how])
# Standard output may be a function giving None when the output is right, else
# what is wrong.
CASES = [
    # Arguments and lines, the plain format.
    ("arguments, plain", ["1.25", "-1.25e1", ".5", "12"], b"",
     b"5/4\n-50/4\n1/2\n12/1\n", b"", 0),
    ("a negative literal is not an option", ["-1.5", "-.5"], b"", b"-3/2\n-1/2\n", b"", 0),
    ("-- ends the options", ["--", "--reduce", "2"], b"", b"invalid\n2/1\n",
     P + b"argument 1: '--reduce': " + NOT + b": a '-' needs a digit or '.' after it\n", 1),
    ("failures keep their place, one spelling per status", ["1", "abc", "1.2e20", "2"], b"",
     b"1/1\ninvalid\nout-of-range\n2/1\n",
     P + b"argument 2: 'abc': " + NOT + b": a literal starts with a digit, '-' or '.'\n" +
     P + b"argument 3: '1.2e20': out of range: the value doesn't fit a 64-bit fraction\n", 1),
    ("--quiet", ["-q", "abc"], b"", b"invalid\n", b"", 1),
    ("--reduce", ["--reduce", "-1.25e1", "2.5e-2", "0", "2e-19", "-0"], b"",
     b"-25/2\n1/40\n0/1\n1/5000000000000000000\n0/1\n", b"", 0),
    ("standard input", [], b"1.25\n  -3.5  \n\n7", b"5/4\n-7/2\n\n7/1\n", b"", 0),
    ("--missing=invalid: an empty line is invalid", ["--missing=invalid"],
     b"1.25\n  -3.5  \n\n7", b"5/4\n-7/2\ninvalid\n7/1\n",
     P + b"line 3: '': " + NOT + b": the line is empty\n", 1),
    ("a CRLF file", [], b"1.25\r\n2\r\n", b"5/4\n2/1\n", b"", 0),
    ("a NUL byte makes its line invalid", [], b"1\x002\n3\n", b"invalid\n3/1\n",
     P + b"line 1: '1\\x002': " + NOT + b": a NUL byte is not allowed\n", 1),
    # Every byte value; the newline among them splits the first line in two.
    ("binary junk", ["-q"], bytes(range(256)) + b"\n\xff\xfe\n", b"invalid\ninvalid\ninvalid\n",
     b"", 1),
    ("a long text is quoted in part", [BIG.decode()], b"", b"out-of-range\n",
     P + b"argument 1: '" + b"1" * 60 + b"' (and 10 more bytes): out of range: the value "
     b"doesn't fit a 64-bit fraction\n", 1),
    ("control bytes and every non-ASCII byte are escaped in the quote", [],
     b"a\tb\x01\\\xe2\x82\xac\xff\n", b"invalid\n",
     P + b"line 1: 'a\\tb\\x01\\\\\\xe2\\x82\\xac\\xff': " + NOT +
     b": a byte that isn't ASCII is not allowed (only the ASCII digits, '-', '.' and 'e' make a "
     b"literal)\n", 1),
    # The reason a text is not a literal.
    ("reason: upper-case E", [], b"1\n2\n3\n4\n1.2E3\n", b"1/1\n2/1\n3/1\n4/1\ninvalid\n",
     P + b"line 5: '1.2E3': " + NOT + b": the exponent marker is a lower-case 'e'\n", 1),
    ("reason: a comma", [], b"1\n2\n1,299.00\n", b"1/1\n2/1\ninvalid\n",
     P + b"line 3: '1,299.00': " + NOT + b": ',' is not allowed (write digits without grouping, "
     b"or choose the decimal comma: --decimal-separator=,)\n", 1),
    ("reason: a minus sign without a number after it", ["--", "--1", "-x", "-e5"], b"",
     b"invalid\ninvalid\ninvalid\n",
     P + b"argument 1: '--1': " + NOT + b": a '-' needs a digit or '.' after it\n" +
     P + b"argument 2: '-x': " + NOT + b": a '-' needs a digit or '.' after it\n" +
     P + b"argument 3: '-e5': " + NOT + b": a '-' needs a digit or '.' after it\n", 1),
    ("reason: a leading plus", ["+5"], b"", b"invalid\n",
     P + b"argument 1: '+5': " + NOT + b": a leading '+' is not allowed (write the number "
     b"without it)\n", 1),
    ("reason: a full stop without digits", ["1.", "."], b"", b"invalid\ninvalid\n",
     P + b"argument 1: '1.': " + NOT + b": a full stop needs digits after it (drop it, or "
     b"write a 0 after it)\n" +
     P + b"argument 2: '.': " + NOT + b": a full stop needs digits after it\n", 1),
    ("reason: an empty argument, only spaces", ["--missing=invalid", "", "  "], b"",
     b"invalid\ninvalid\n",
     P + b"argument 1: '': " + NOT + b": the argument is empty\n" +
     P + b"argument 2: '  ': " + NOT + b": the argument holds only spaces\n", 1),
    ("reason: inner spaces", ["1 000"], b"", b"invalid\n",
     P + b"argument 1: '1 000': " + NOT + b": spaces inside the number are not allowed\n", 1),
    ("reason: inf and nan", [], b"inf\n-Infinity\nNaN\n", b"invalid\ninvalid\ninvalid\n",
     P + b"line 1: 'inf': " + NOT + b": infinity and NaN have no fraction\n" +
     P + b"line 2: '-Infinity': " + NOT + b": infinity and NaN have no fraction\n" +
     P + b"line 3: 'NaN': " + NOT + b": infinity and NaN have no fraction\n", 1),
    ("reason: hexadecimal", ["0x1F"], b"", b"invalid\n",
     P + b"argument 1: '0x1F': " + NOT + b": hexadecimal is not read (write the value in "
     b"decimal digits)\n", 1),
    ("reason: trailing characters", ["12abc", "1.2.3"], b"", b"invalid\ninvalid\n",
     P + b"argument 1: '12abc': " + NOT + b": unexpected characters after the number\n" +
     P + b"argument 2: '1.2.3': " + NOT + b": unexpected characters after the number\n", 1),
    ("reason: a byte that isn't ASCII", [], "\uff11\uff12\n".encode(), b"invalid\n",
     P + b"line 1: '\\xef\\xbc\\x91\\xef\\xbc\\x92': " + NOT + b": a byte that isn't ASCII is not allowed "
     b"(only the ASCII digits, '-', '.' and 'e' make a literal)\n", 1),
    ("reason: an exponent without digits", ["1e", "1e+"], b"", b"invalid\ninvalid\n",
     P + b"argument 1: '1e': " + NOT + b": the exponent needs digits after the 'e'\n" +
     P + b"argument 2: '1e+': " + NOT + b": the exponent needs digits after the 'e'\n", 1),
    ("an argument that names a file", [MANUAL], b"", b"invalid\n",
     P + b"argument 1: '" + MANUAL.encode()[:60] + b"'" +
     (b" (and %d more bytes)" % (len(MANUAL) - 60) if len(MANUAL) > 60 else b"") +
     b": " + NOT + b" (to translate a file, give it on standard input: fraclit-translate < " +
     MANUAL.encode() + b")\n", 1),
    # The formats.
    ("tsv", ["--format=tsv", "1.5", "a\tb\\c", "1e99"], b"",
     b"literal\tnumerator\tdenominator\tstatus\n1.5\t3\t2\tok\na\\tb\\\\c\t\t\tinvalid\n"
     b"1e99\t\t\tout-of-range\n", None, 1),
    ("tsv without header", ["-f", "tsv", "--no-header", "-r", "0.5e1"], b"",
     b"0.5e1\t5\t1\tok\n", b"", 0),
    ("tsv, a CRLF line", ["--format", "tsv", "--no-header"], b"2\r\n", b"2\t2\t1\tok\n", b"", 0),
    ("tsv, a last line ending in CR", ["--format=tsv", "--no-header"], b"2\r\n3\r",
     b"2\t2\t1\tok\n3\t3\t1\tok\n", b"", 0),
    ("json, a last line ending in CR", ["--format=json"], b"x\r",
     json_lines([{"literal": "x", "status": "invalid", "numerator": None, "denominator": None}]),
     None, 1),
    ("plain named", ["--format=plain", "3"], b"", b"3/1\n", b"", 0),
    ("json, any bytes read back", ["--format=json", "--reduce", "-q"],
     b"-1.25e1\n2e-19\n1.2e20\ncaf\xc3\xa9\na\"b\\c\x01\x1f\n\xf0\x9f\x98\x80\n9.99999999e12\n",
     json_lines([
         {"literal": "-1.25e1", "status": "ok", "numerator": -25, "denominator": 2},
         {"literal": "2e-19", "status": "ok", "numerator": 1, "denominator": 5000000000000000000},
         {"literal": "1.2e20", "status": "out-of-range", "numerator": None, "denominator": None},
         {"literal": "caf\u00e9", "status": "invalid", "numerator": None, "denominator": None},
         {"literal": "a\"b\\c\x01\x1f", "status": "invalid", "numerator": None,
          "denominator": None},
         {"literal": "\U0001f600", "status": "invalid", "numerator": None, "denominator": None},
         {"literal": "9.99999999e12", "status": "ok", "numerator": 9999999990000,
          "denominator": 1}]), b"", 1),
    ("json, one U+FFFD per maximal subpart, as Python replaces",
     ["--format=json", "-q"], b"\n".join(ILL_FORMED) + b"\n",
     json_lines([{"literal": replaced(raw), "status": "invalid", "numerator": None,
                  "denominator": None} for raw in ILL_FORMED]), b"", 1),
    ("json, the largest denominators stay exact", ["--format=json", "1e-19"], b"",
     json_lines([{"literal": "1e-19", "status": "ok", "numerator": 1,
                  "denominator": 10**19}]), b"", 0),
    ("--json-numbers=string", ["--format=json", "--json-numbers=string", "--exact",
                               "0.23796462709189137", "x"], b"",
     json_lines([{"literal": "0.23796462709189137", "status": "ok",
                  "numerator": "23796462709189137", "denominator": "100000000000000000"},
                 {"literal": "x", "status": "invalid", "numerator": None,
                  "denominator": None}]), None, 1),
    ("--json-numbers=number", ["--format=json", "--json-numbers=number", "-r", "0.5"], b"",
     b'{"literal":"0.5","status":"ok","numerator":1,"denominator":2}\n', b"", 0),
    ("--json-numbers of another type", ["--json-numbers=float"], b"", b"",
     P + b"unknown type 'float' for --json-numbers (number or string)\n" + TRY, 2),
    # The translations.
    ("--exact", ["--exact", "0.333333333", "-2.5e-2", "1e-20"], b"",
     b"333333333/1000000000\n-1/40\nout-of-range\n",
     P + b"argument 3: '1e-20': out of range: its lowest terms don't fit a 64-bit fraction\n", 1),
    ("--exact with --reduce changes nothing", ["--exact", "--reduce", "0.50"], b"", b"1/2\n", b"",
     0),
    ("--max-denominator", ["--max-denominator", "1000", "3.14159265358979", "-0.5", "1e999"], b"",
     b"355/113\n-1/2\nout-of-range\n",
     P + b"argument 3: '1e999': out of range: the closest fraction's numerator doesn't fit 64 "
     b"bits\n", 1),
    ("--max-denominator=1, ties", ["--max-denominator=1", "-r", "0.5", "-0.5"], b"",
     b"0/1\n-1/1\n", b"", 0),
    ("the modes side by side: default", ["0.065529", "19.99", "0.333333333", "3.14159265358979"],
     b"", b"17468/266569\n1999/100\n333333355/1000000066\n208341/66317\n", b"", 0),
    ("--max-denominator of 0", ["--max-denominator=0", "1"], b"", b"",
     P + b"invalid bound '0' (1 to 18446744073709551615)\n" + TRY, 2),
    ("--max-denominator past 64 bits", ["--max-denominator=18446744073709551616", "1"], b"", b"",
     P + b"invalid bound '18446744073709551616' (1 to 18446744073709551615)\n" + TRY, 2),
    ("--max-denominator not a number", ["--max-denominator=12x", "1"], b"", b"",
     P + b"invalid bound '12x' (1 to 18446744073709551615)\n" + TRY, 2),
    ("--exact and --max-denominator", ["--exact", "--max-denominator=3", "1"], b"", b"",
     P + b"--exact and --max-denominator exclude each other\n" + TRY, 2),
    # The methods by name, the syntaxes and the decimal separator.
    ("--method=exact is --exact", ["--method=exact", "0.75", "2.5e-2"], b"", b"3/4\n1/40\n", b"", 0),
    ("--method=bounded with its bound", ["--method=bounded", "--max-denominator=1000",
                                         "3.14159265358979"], b"", b"355/113\n", b"", 0),
    ("--method=bounded without a bound", ["--method=bounded", "1"], b"", b"",
     P + b"the bounded method needs --max-denominator=N\n" + TRY, 2),
    ("--method=continued-fraction and a bound", ["--method=continued-fraction",
                                                 "--max-denominator=3", "1"], b"", b"",
     P + b"--max-denominator goes with the bounded method only\n" + TRY, 2),
    ("--method and --exact contradict", ["--exact", "--method=continued-fraction", "1"], b"", b"",
     P + b"'continued-fraction' contradicts the method chosen before it\n" + TRY, 2),
    ("unknown method", ["--method=nearest", "1"], b"", b"",
     P + b"unknown method 'nearest' (continued-fraction, exact, bounded or grid)\n" + TRY, 2),
    ("unknown syntax", ["--syntax=perl", "1"], b"", b"",
     P + b"unknown syntax 'perl' (strict or python)\n" + TRY, 2),
    ("unknown decimal separator", ["--decimal-separator=;", "1"], b"", b"",
     P + b"unknown decimal separator ';' (. or ,)\n" + TRY, 2),
    ("--syntax=python: what Java, spreadsheets and ffprobe write", ["--syntax=python", "--exact"],
     b"1.0E-5\n1.23456789E7\n30000/1001\n1E+20\n+1.5\n5.\n1_000.5\n",
     b"1/100000\n123456789/10\n30000/1001\nout-of-range\n3/2\n5/1\n2001/2\n",
     P + b"line 4: '1E+20': out of range: its lowest terms don't fit a 64-bit fraction\n", 1),
    ("--syntax=python: a ratio as written by default", ["--syntax=python", "-6/4", "2/4"], b"",
     b"-6/4\n2/4\n", b"", 0),
    ("--syntax=python: reasons", ["--syntax=python"], b"1/0\n1__0\n1/2/3\n1,5\n",
     b"invalid\ninvalid\ninvalid\ninvalid\n",
     P + b"line 1: '1/0': " + NOT + b": the denominator is zero\n" +
     P + b"line 2: '1__0': " + NOT + b": a '_' stands only between two digits\n" +
     P + b"line 3: '1/2/3': " + NOT + b": a ratio is of two integers, with one '/'\n" +
     P + b"line 4: '1,5': " + NOT + b": ',' is not allowed (write digits without grouping, or "
     b"choose the decimal comma: --decimal-separator=,)\n", 1),
    ("--syntax=python: an exponent's size costs nothing", ["--syntax=python", "1E99999999999"], b"",
     b"out-of-range\n", P + b"argument 1: '1E99999999999': out of range: the value doesn't fit a "
     b"64-bit fraction\n", 1),
    ("--decimal-separator=,", ["--decimal-separator=,"], b"1,5\n-0,25e1\n1.5\n",
     b"3/2\n-10/4\ninvalid\n",
     P + b"line 3: '1.5': " + NOT + b": '.' is not allowed (the decimal separator is ',')\n", 1),
    ("--decimal-separator=, with -d, and quoted fields", ["--decimal-separator=,", "--field=2",
                                                          "-d,"],
     b'a,"1,5"\nb,2\n', b'a,"3/2"\nb,2/1\n', b"", 0),
    ("--decimal-separator=, in the python syntax", ["--decimal-separator=,", "--syntax=python",
                                                    "--exact"], b"1_000,5\n5,\n", b"2001/2\n5/1\n",
     b"", 0),
    ("a ratio in the strict syntax", ["3/4"], b"", b"invalid\n",
     P + b"argument 1: '3/4': " + NOT + b": a ratio 'n/d' is read only in the python syntax\n", 1),
    # Option errors in getopt_long's words.
    ("unknown option", ["--bogus"], b"", b"", P + b"unrecognized option '--bogus'\n" + TRY, 2),
    ("unknown short option", ["-x", "1"], b"", b"", P + b"invalid option -- 'x'\n" + TRY, 2),
    ("an unknown letter inside a group", ["--exact", "-xr", "1"], b"", b"",
     P + b"invalid option -- 'x'\n" + TRY, 2),
    ("an option needs its value", ["1", "--max-denominator"], b"", b"",
     P + b"option '--max-denominator' requires an argument\n" + TRY, 2),
    ("an abbreviated option needs its value", ["--form"], b"", b"",
     P + b"option '--format' requires an argument\n" + TRY, 2),
    ("a short option needs its value", ["-f"], b"", b"",
     P + b"option requires an argument -- 'f'\n" + TRY, 2),
    ("an option takes no value", ["--reduce=yes", "1"], b"", b"",
     P + b"option '--reduce' doesn't allow an argument\n" + TRY, 2),
    ("--exact takes no value", ["--exact=1", "1"], b"", b"",
     P + b"option '--exact' doesn't allow an argument\n" + TRY, 2),
    ("an ambiguous abbreviation", ["--f=1", "1"], b"", b"",
     P + b"option '--f' is ambiguous; possibilities: '--format' '--fit' '--field'\n" + TRY, 2),
    ("bad format", ["--format=xml", "1"], b"", b"",
     P + b"unknown format 'xml' (plain, tsv, json or mixed)\n" + TRY, 2),
    # The grid, both bounds and mixed numbers.
    ("--denominator, a ruler's sixteenths", ["--denominator=16", "5.19", "1.8", "0.75"], b"",
     b"83/16\n29/16\n3/4\n", b"", 0),
    ("--denominator with --format=mixed", ["--denominator=32", "--format=mixed", "22.345",
                                           "-1.5", "3", "0.25", "0"], b"",
     b"22 11/32\n-1 1/2\n3\n1/4\n0\n", b"", 0),
    ("--mixed-separator", ["--denominator=16", "--format=mixed", "--mixed-separator=-", "5.19"],
     b"", b"5-3/16\n", b"", 0),
    ("--keep-denominator", ["--denominator=16", "--keep-denominator", "0.75", "0"], b"",
     b"12/16\n0/16\n", b"", 0),
    ("--keep-denominator with --reduce", ["--denominator=16", "--keep-denominator", "-r", "0.75"],
     b"", b"3/4\n", b"", 0),
    ("--rounding=half-up", ["--denominator=2", "--rounding=half-up", "0.25", "-0.25"], b"",
     b"1/2\n-1/2\n", b"", 0),
    ("--rounding=down", ["--denominator=2", "--rounding=down", "-0.1", "0.9"], b"",
     b"-1/2\n1/2\n", b"", 0),
    ("--rounding half-even is the default", ["--denominator=2", "0.25", "0.75"], b"",
     b"0/1\n1/1\n", b"", 0),
    ("--denominator out of range", ["--denominator=2", "1e19"], b"", b"out-of-range\n",
     P + b"argument 1: '1e19': out of range: the nearest multiple's numerator doesn't fit 64 "
     b"bits\n", 1),
    ("--max-numerator", ["--max-numerator=1000", "3.14159265358979"], b"", b"355/113\n", b"", 0),
    ("--max-numerator beside --max-denominator", ["--max-numerator=100", "--max-denominator=100",
                                                  "3.14159265358979"], b"", b"22/7\n", b"", 0),
    ("--max-numerator passed", ["--max-numerator=3", "3.5"], b"", b"out-of-range\n",
     P + b"argument 1: '3.5': out of range: its magnitude is beyond the numerator bound\n", 1),
    ("--fit=int32", ["--fit=int32", "3.14159265358979"], b"", b"1434877259/456735617\n", b"", 0),
    ("--fit=uint32, a negative value", ["--fit=uint32", "-1"], b"", b"out-of-range\n",
     P + b"argument 1: '-1': out of range: it is negative or beyond the numerator bound\n", 1),
    ("--field with --format=mixed", ["--field=2", "-d,", "--denominator=16", "--format=mixed"],
     b"a,5.19\nb,x\n", b"a,5 3/16\nb,x\n",
     P + b"line 2, field 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--denominator=0", ["--denominator=0", "1"], b"", b"",
     P + b"invalid denominator '0' (1 to 18446744073709551615)\n" + TRY, 2),
    ("an unknown rounding", ["--denominator=2", "--rounding=nearest", "1"], b"", b"",
     P + b"unknown rounding 'nearest' (half-even, half-up, down, up or toward-zero)\n" + TRY, 2),
    ("an unknown fit", ["--fit=int8", "1"], b"", b"",
     P + b"unknown type 'int8' for --fit (int32, uint32 or int16)\n" + TRY, 2),
    ("--rounding without --denominator", ["--rounding=up", "1"], b"", b"",
     P + b"--rounding and --keep-denominator need --denominator\n" + TRY, 2),
    ("--denominator with a bound", ["--denominator=2", "--fit=int16", "1"], b"", b"",
     P + b"--denominator excludes --max-denominator, --max-numerator, --fit and methods other "
     b"than grid\n" + TRY, 2),
    ("--exact with --denominator", ["--exact", "--denominator=2", "1"], b"", b"",
     P + b"--denominator excludes --max-denominator, --max-numerator, --fit and methods other "
     b"than grid\n" + TRY, 2),
    ("--method=grid without --denominator", ["--method=grid", "1"], b"", b"",
     P + b"the grid method needs --denominator=D\n" + TRY, 2),
    ("--method=grid with --denominator", ["--method=grid", "--denominator=4", "0.3"], b"",
     b"1/4\n", b"", 0),
    ("--fit with --exact", ["--exact", "--fit=int32", "1"], b"", b"",
     P + b"--max-numerator and --fit go with the bounded method only\n" + TRY, 2),
    ("--method=bounded with --fit alone", ["--method=bounded", "--fit=int16", "3.14159265358979"],
     b"", b"355/113\n", b"", 0),
    ("--denominator with --syntax=python", ["--denominator=16", "--syntax=python", "83/16",
                                            "1_000.0625"], b"", b"83/16\n16001/16\n", b"", 0),
    ("--mixed-separator without --format=mixed", ["--mixed-separator=-", "1"], b"", b"",
     P + b"--mixed-separator needs --format=mixed\n" + TRY, 2),
    ("a long --mixed-separator", ["--format=mixed", "--mixed-separator=" + "x" * 17, "1"], b"",
     b"", P + b"the mixed separator '" + b"x" * 17 + b"' is longer than 16 bytes\n" + TRY, 2),
    ("an empty --mixed-separator", ["--format=mixed", "--mixed-separator=", "5.1875"], b"", b"",
     P + b"the mixed separator '' would make a mixed number read as another number: it must not"
     b" be empty or hold a digit or '/'\n" + TRY, 2),
    ("a --mixed-separator with a digit", ["--format=mixed", "--mixed-separator=1", "5.1875"], b"",
     b"", P + b"the mixed separator '1' would make a mixed number read as another number: it must"
     b" not be empty or hold a digit or '/'\n" + TRY, 2),
    ("a --mixed-separator with a newline", ["--format=mixed", "--mixed-separator=\n", "1"], b"",
     b"", P + b"the mixed separator must not hold a newline\n" + TRY, 2),
    ("a --mixed-separator with a newline under -z", ["-z", "--format=mixed", "--denominator=16",
                                                     "--mixed-separator=\n", "5.19"],
     b"", b"5\n3/16\0", b"", 0),
    # Fields.
    ("--field=N, blanks kept", ["--field=2"], b"  a\t 1.5   x \n", b"  a\t 3/2   x \n", b"", 0),
    ("--field=N-", ["--field=2-", "-d,"], b"a,1.5,.5,-2\n", b"a,3/2,1/2,-2/1\n", b"", 0),
    ("--field=N-M", ["--field=2-3", "-d,"], b"1,1.5,.5,2\n", b"1,3/2,1/2,2\n", b"", 0),
    ("--field=-M", ["--field=-2", "-d", ","], b"1,1.5,.5\n", b"1/1,3/2,.5\n", b"", 0),
    ("--field=-", ["--field=-"], b"1 2 3\n", b"1/1 2/1 3/1\n", b"", 0),
    ("--field list, out of order", ["--field=3,1", "-d;"], b"1;2;3;4\n", b"1/1;2;3/1;4\n", b"",
     0),
    ("--field, overlapping ranges", ["--field=1-2,2-3", "-d:"], b"1:2:3:4\n", b"1/1:2/1:3/1:4\n",
     b"", 0),
    ("--field with --exact and --reduce", ["--field=2", "--exact", "-d,"],
     b"id,0.065529\nx,0.50\n", b"id,65529/1000000\nx,1/2\n", b"", 0),
    ("--field with --max-denominator", ["--field=1", "--max-denominator=1000"],
     b"3.14159265358979 pi\n", b"355/113 pi\n", b"", 0),
    ("--field, a short line passes through", ["--field=3", "-d,"], b"1,2\n1,2,3\n\n",
     b"1,2\n1,2,3/1\n\n", b"", 0),
    ("--field, empty fields count", ["--field=2", "-d,"], b",1.5,\n1,,2\n",
     b",3/2,\n1,,2\n", b"", 0),
    ("--field, --missing=invalid: an empty field is invalid", ["--field=2", "-d,",
                                                              "--missing=invalid"],
     b",1.5,\n1,,2\n", b",3/2,\n1,,2\n",
     P + b"line 2, field 2: '': " + NOT + b": the field is empty\n", 1),
    ("--field, a quoted field keeps its quotes", ["--field=2", "-d,"],
     b'"a","1.5"\n"b","x"\n', b'"a","3/2"\n"b","x"\n',
     P + b"line 2, field 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--field, a delimiter inside quotes", ["--field=2-3", "-d,"], b'a,"1,299.00",1.5\n"x,""y""",2,3\n',
     b'a,"1,299.00",3/2\n"x,""y""",2/1,3/1\n', P + b"line 1, field 2: '1,299.00': " + NOT +
     b": ',' is not allowed (write digits without grouping, or choose the decimal comma: "
     b"--decimal-separator=,)\n", 1),
    ("--field, an unclosed quote runs to the line's end", ["--field=2", "-d,"], b'"a,1.5\n',
     b'"a,1.5\n', b"", 0),
    ("--field, the double quote as the delimiter quotes nothing", ["--field=2-", '-d"'],
     b'"1.5"2.5\n', b'"3/2"5/2\n', b"", 0),
    ("--field, a failing field is left as it was", ["--field=2", "-d,"],
     b"a,1.2.3\nb,1.2E3\nc,1.2e20\n", b"a,1.2.3\nb,1.2E3\nc,1.2e20\n",
     P + b"line 1, field 2: '1.2.3': " + NOT + b": unexpected characters after the number\n" +
     P + b"line 2, field 2: '1.2E3': " + NOT + b": the exponent marker is a lower-case 'e'\n" +
     P + b"line 3, field 2: '1.2e20': out of range: the value doesn't fit a 64-bit fraction\n", 1),
    ("--field, a CRLF line keeps its CR", ["--field=2", "-d,"], b"a,1.5\r\nb,2\r\n",
     b"a,3/2\r\nb,2/1\r\n", b"", 0),
    ("--field of arguments", ["--field=2", "-d,", "a,1.5"], b"", b"a,3/2\n", b"", 0),
    ("--field with tsv", ["--field=1", "--format=tsv"], b"", b"",
     P + b"--field goes with the plain and mixed formats only\n" + TRY, 2),
    ("--delimiter without --field", ["-d,", "1"], b"", b"",
     P + b"--delimiter needs --field\n" + TRY, 2),
    ("--delimiter of two bytes", ["--field=1", "--delimiter=ab"], b"", b"",
     P + b"the delimiter must be a single byte, not 'ab'\n" + TRY, 2),
    ("--field=0", ["--field=0"], b"", b"",
     P + b"invalid field list '0' (N, N-, N-M or -M, fields counted from 1, separated by "
     b"commas)\n" + TRY, 2),
    ("--field, a decreasing range", ["--field=3-2"], b"", b"",
     P + b"invalid field list '3-2' (N, N-, N-M or -M, fields counted from 1, separated by "
     b"commas)\n" + TRY, 2),
    # Missing values: an empty or blank field or line is left as it is (an
    # empty line in plain, status missing in tsv and json), no diagnostic.
    ("missing: empty fields", ["--field=1-3", "-d,"], b",,\n1.5,,\n,,2\n",
     b",,\n3/2,,\n,,2/1\n", b"", 0),
    ("missing: blank fields", ["--field=2-3", "-d,"], b"a, ,\t \nb,  1.5 , \n",
     b"a, ,\t \nb,3/2, \n", b"", 0),
    ("missing: quoted empty and blank fields", ["--field=1-3", "-d,"], b'"","  ",1\n',
     b'"","  ",1/1\n', b"", 0),
    ("missing: a quoted empty field among blanks", ["--field=1-2"], b'"" 2.5\n', b'"" 5/2\n',
     b"", 0),
    ("missing: a missing field beside a failing one", ["--field=1-2", "-d,"], b",x\n", b",x\n",
     P + b"line 1, field 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("missing, --missing=invalid: fields", ["--field=1-3", "-d,", "--missing=invalid", "-q"],
     b'"", ,1\n', b'"", ,1/1\n', b"", 1),
    ("missing: empty and blank lines, plain", [], b"1\n\n \t\n\r\n2\n", b"1/1\n\n\n\n2/1\n",
     b"", 0),
    ("missing: empty and blank lines, tsv", ["-f", "tsv"], b"1\n\n \t\n",
     b"literal\tnumerator\tdenominator\tstatus\n1\t1\t1\tok\n\t\t\tmissing\n \\t\t\t\tmissing\n",
     b"", 0),
    ("missing: empty and blank lines, json", ["-f", "json"], b"1\n\n  \n",
     json_lines([{"literal": "1", "status": "ok", "numerator": 1, "denominator": 1},
                 {"literal": "", "status": "missing", "numerator": None, "denominator": None},
                 {"literal": "  ", "status": "missing", "numerator": None,
                  "denominator": None}]), b"", 0),
    ("missing: empty lines, -z", ["-z", "-f", "tsv", "--no-header"], b"\x00 \x00",
     b"\t\t\tmissing\x00 \t\t\tmissing\x00", b"", 0),
    ("missing: empty arguments", ["-f", "json", "", " "], b"",
     json_lines([{"literal": "", "status": "missing", "numerator": None, "denominator": None},
                 {"literal": " ", "status": "missing", "numerator": None,
                  "denominator": None}]), b"", 0),
    ("missing, --missing=invalid: lines, json", ["-f", "json", "--missing=invalid", "-q"],
     b"\n", json_lines([{"literal": "", "status": "invalid", "numerator": None,
                         "denominator": None}]), b"", 1),
    ("missing, --missing=invalid: lines, tsv", ["-f", "tsv", "--no-header", "--missing=invalid"],
     b" \n", b" \t\t\tinvalid\n", P + b"line 1: ' ': " + NOT + b": the line holds only spaces\n",
     1),
    ("missing, --missing=missing is the default", ["--missing=missing"], b"\n", b"\n", b"", 0),
    ("--missing of another value", ["--missing=skip"], b"", b"",
     P + b"unknown value 'skip' for --missing (missing or invalid)\n" + TRY, 2),
    # Quotes: a field in double quotes is translated without them, with or
    # without -d; the quotes stay.
    ("quotes without -d", ["--field=1"], b'"4.50" 2\n', b'"9/2" 2\n', b"", 0),
    ("quotes without -d, blanks still split", ["--field=2"], b'a "1 2"\n', b'a "1 2"\n',
     P + b"line 1, field 2: '\"1': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    # A UTF-8 byte-order mark at the very start of the input is skipped, and
    # only there.
    ("a byte-order mark at the start", [], b"\xef\xbb\xbf1.5\n2\n", b"3/2\n2/1\n", b"", 0),
    ("a byte-order mark, fields", ["--field=2", "-d,", "--header"],
     b"\xef\xbb\xbfname,price\na,1.5\n", b"name,price\na,3/2\n", b"", 0),
    ("a byte-order mark alone", [], b"\xef\xbb\xbf", b"", b"", 0),
    ("a byte-order mark, a later one is a byte like any", [], b"\xef\xbb\xbf1\n\xef\xbb\xbf2\n",
     b"1/1\ninvalid\n", P + b"line 2: '\\xef\\xbb\\xbf2': " + NOT + b": a byte that isn't "
     b"ASCII is not allowed (only the ASCII digits, '-', '.' and 'e' make a literal)\n", 1),
    ("a byte-order mark in pieces", [], b"\xef\xbb\xbf7\n", b"7/1\n", b"", 0,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 1)),
    ("half a byte-order mark", [], b"\xef\xbb\n", b"invalid\n", None, 1,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 1)),
    # --header.
    ("--header", ["--header"], b"price\n19.99\n", b"price\n1999/100\n", b"", 0),
    ("--header=2 with fields", ["--header=2", "--field=2", "-d,"], b"a,b\nc,d\ne,1.5\n",
     b"a,b\nc,d\ne,3/2\n", b"", 0),
    ("--header, the line numbers count it", ["--header"], b"price\nx\n", b"price\ninvalid\n",
     P + b"line 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--header in tsv: left out, the tsv header first", ["--header", "-f", "tsv"],
     b"price\n2\n", b"literal\tnumerator\tdenominator\tstatus\n2\t2\t1\tok\n", b"", 0),
    ("--header in json: left out", ["--header", "-f", "json"], b"price\n2\n",
     b'{"literal":"2","status":"ok","numerator":2,"denominator":1}\n', b"", 0),
    ("--header in mixed: passed through", ["--header", "--field=2", "-d,", "--denominator=16",
                                           "-f", "mixed"],
     b"id,price\n1,5.19\n", b"id,price\n1,5 3/16\n", b"", 0),
    ("--header=0", ["--header=0"], b"", b"",
     P + b"invalid header line count '0' (1 or more)\n" + TRY, 2),
    # --invalid.
    ("--invalid=fail", ["--invalid=fail", "1", "x", "2"], b"", b"1/1\ninvalid\n2/1\n",
     P + b"argument 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--invalid=abort", ["--invalid=abort"], b"1\nx\n2\n", b"1/1\n",
     P + b"line 2: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--invalid=abort with fields", ["--invalid=abort", "--field=2", "-d,"], b"a,1\nb,x\nc,2\n",
     b"a,1/1\n", P + b"line 2, field 2: 'x': " + NOT +
     b": a literal starts with a digit, '-' or '.'\n", 1),
    ("--invalid=warn", ["--invalid=warn", "1", "1e99"], b"", b"1/1\nout-of-range\n",
     P + b"argument 2: '1e99': out of range: the value doesn't fit a 64-bit fraction\n", 0),
    ("--invalid=ignore", ["--invalid=ignore", "1", "x"], b"", b"1/1\ninvalid\n", b"", 0),
    ("--invalid=warn --quiet", ["--invalid=warn", "-q", "x"], b"", b"invalid\n", b"", 0),
    ("--invalid of another mode", ["--invalid=skip"], b"", b"",
     P + b"unknown mode 'skip' for --invalid (abort, fail, warn or ignore)\n" + TRY, 2),
    # -z.
    ("-z", ["-z"], b"1.5\x00x\n\x002", b"3/2\x00invalid\x002/1\x00",
     P + b"line 2: 'x\\n': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("-z with tsv", ["--zero-terminated", "-f", "tsv"], b"1\x00",
     b"literal\tnumerator\tdenominator\tstatus\x001\t1\t1\tok\x00", b"", 0),
    # Pipelines.
    ("a co-process, --line-buffered", ["--line-buffered"], b"1.5\nx\n2.5\n",
     b"3/2\ninvalid\n5/2\n", None, 1, run_as_coprocess),
    ("a co-process, tsv: the header before any input", ["--line-buffered", "-f", "tsv"],
     b"\n1.5\n", b"literal\tnumerator\tdenominator\tstatus\n\t\t\tmissing\n1.5\t3\t2\tok\n", None,
     0, lambda arguments, stdin: run_as_coprocess(arguments, stdin, header=True)),
    ("a co-process, fields", ["--line-buffered", "--field=2", "-d,", "-q"], b"a,1.5\nb,2\n",
     b"a,3/2\nb,2/1\n", b"", 0, run_as_coprocess),
    ("a terminal is line-buffered by default", [], b"1.5\n2.5\n", b"3/2\n5/2\n", b"", 0,
     run_on_terminal),
    # A closed pipe: ended by SIGPIPE (141 in the shell), nothing printed.
    ("| head -n 1", ["-q"], b"1.5\n" * 2_000_000, b"3/2\n", b"", -signal.SIGPIPE,
     run_into_head),
    ("| head -n 1, diagnostics on", [], b"1.5\n" * 2_000_000, b"3/2\n", b"", -signal.SIGPIPE,
     run_into_head),
    ("a closed pipe", [], b"1.5\n" * 1_000_000, b"", b"", -signal.SIGPIPE, run_into_closed_pipe),
    ("a closed pipe, fields", ["--field=1"], b"1.5 x\n" * 1_000_000, b"", b"", -signal.SIGPIPE,
     run_into_closed_pipe),
    ("a closed pipe, SIGPIPE ignored by the parent", [], b"1.5\n" * 1_000_000, b"", b"",
     -signal.SIGPIPE, run_into_closed_pipe_ignoring),
    ("a full disk", ["1", "2"], b"", b"",
     P + b"write error: No space left on device\n", 1, run_to_full_disk),
    ("--help to a full disk", ["--help"], b"", b"",
     P + b"write error: No space left on device\n", 1, run_to_full_disk),
    ("--version to a full disk", ["--version"], b"", b"",
     P + b"write error: No space left on device\n", 1, run_to_full_disk),
    ("a read error", [], b"", b"", P + b"read error: Is a directory\n", 1, run_from_directory),
    ("--version", ["--version"], b"", b"fraclit-translate 0.2.0\n", b"", 0),
    # A ten-million-byte line: read whole, never cut into pieces.
    ("long lines", ["-q"], b"0." + b"0" * 10_000_000 + b"5e10000001\n" + b"1" * 10_000_000 +
     b"x\n2\n", b"5/1\ninvalid\n2/1\n", b"", 1),
    ("many lines, many blocks", [], b"".join(b"%d\n" % i for i in range(300_000)),
     b"".join(b"%d/1\n" % i for i in range(300_000)), b"", 0),
    # Line ends at every offset of the input's 64-byte pieces, whole or read
    # in pieces that split lines, CRLF line endings and a last line without
    # its line end.
    ("lines of every length", [], LINES_OF_EVERY_LENGTH, LINES_OF_EVERY_LENGTH_OUT, b"", 0),
    ("lines of every length, read in pieces", [], LINES_OF_EVERY_LENGTH,
     LINES_OF_EVERY_LENGTH_OUT, b"", 0,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 389)),
    ("CRLF lines split between reads", [], b"1.5\r\n-2\r\n\r\n3\r", b"3/2\n-2/1\n\n3/1\n",
     b"", 0, lambda arguments, stdin: run_in_pieces(arguments, stdin, 4)),
    ("-z, lines split between reads", ["-z"], b"1.5\x00\x002\x00x", b"3/2\x00\x002/1\x00invalid\x00",
     P + b"line 4: 'x': " + NOT + b": a literal starts with a digit, '-' or '.'\n", 1,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 3)),
    # More lines than one batch: after header lines, and with failures and
    # missing values among ok lines.
    ("--header, then many lines", ["--header"], b"price\r\n" + b"2.5\r\n" * 10_000,
     b"price\r\n" + b"5/2\n" * 10_000, b"", 0),
    ("--header=2, then many lines, in pieces", ["--header=2"], b"a\nb\n" + b"0.5\n" * 3_000,
     b"a\nb\n" + b"1/2\n" * 3_000, b"", 0,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 4_000)),
    ("failures and missing values among many ok lines", ["-q"], b"1\nx\n\n 2 \n" * 5_000,
     b"1/1\ninvalid\n\n2/1\n" * 5_000, b"", 1),
    ("--invalid=abort past a batch", ["--invalid=abort"], b"1\n" * 5_000 + b"x\n2\n",
     b"1/1\n" * 5_000, P + b"line 5001: 'x': " + NOT +
     b": a literal starts with a digit, '-' or '.'\n", 1),
    # tsv: runs of ok lines written together, a literal with a byte to escape
    # the general way; more output than the buffer holds.
    ("tsv, escaped literals among many ok lines", ["-f", "tsv", "--no-header"],
     b"1.5\n\t8\n8\\\n 2 \n" * 60_000,
     b"1.5\t3\t2\tok\n\\t8\t8\t1\tok\n8\\\\\t\t\tinvalid\n 2 \t2\t1\tok\n" * 60_000, None, 1),
    ("tsv, -z keeps a carriage return, escaped", ["-f", "tsv", "-z", "--no-header"],
     b"2.5\r\x001.5\x00", b"2.5\\r\t5\t2\tok\x001.5\t3\t2\tok\x00", b"", 0),
    ("tsv of arguments", ["-f", "tsv", "--no-header", "1.5", "\t2", "-3"], b"",
     b"1.5\t3\t2\tok\n\\t2\t2\t1\tok\n-3\t-3\t1\tok\n", b"", 0),
    # One field and a delimiter: the field is found as the lines are split,
    # and a line with a quote anywhere is split the general way.
    ("one field at every offset", ["--field=2", "-d,"], FIELDS_AT_EVERY_OFFSET,
     FIELDS_AT_EVERY_OFFSET_OUT, b"", 0),
    ("one field at every offset, read in pieces", ["--field=2", "-d,", "-q"],
     fields_at_every_offset(b",", b"1.5", b",y") + fields_at_every_offset(b'"",', b"1.5", b","),
     fields_at_every_offset(b",", b"3/2", b",y") + fields_at_every_offset(b'"",', b"3/2", b","),
     b"", 0, lambda arguments, stdin: run_in_pieces(arguments, stdin, 1_021)),
    ("one field split between reads", ["--field=2", "-d,"],
     b'a,1.5,b\r\nc,,d\r\n,2.5\r\ne,"3",f\r\n"g,h",4\r\ni,5', b'a,3/2,b\r\nc,,d\r\n,5/2\r\n'
     b'e,"3/1",f\r\n"g,h",4/1\r\ni,5/1\n', b"", 0,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 3)),
    ("one field: empty fields and a delimiter at the line's end", ["--field=3", "-d,"],
     b"a,b,\n,,\na,b,1.5,\n,,,\na,b\n,\n\n", b"a,b,\n,,\na,b,3/2,\n,,,\na,b\n,\n\n", b"", 0),
    ("one field, the first", ["--field=1", "-d,"], b",1\n1.5\n1.5,\n\n 2 ,x\n",
     b",1\n3/2\n3/2,\n\n2/1,x\n", b"", 0),
    ("one field, the ninth", ["--field=9", "-d;"], b"1;2;3;4;5;6;7;8;9.5\n1;2;3\n;;;;;;;;\n",
     b"1;2;3;4;5;6;7;8;19/2\n1;2;3\n;;;;;;;;\n", b"", 0),
    ("one field, CRLF lines", ["--field=2", "-d,"], b"a,1.5\r\nb,\r\nc,2.5,\r\n\r\nd\r\n,\r\r\n",
     b"a,3/2\r\nb,\r\nc,5/2,\r\n\r\nd\r\n,\r\r\n", b"", 0),
    ("one field, -z", ["--field=2", "-d,", "-z"], b"a,1.5\x00b,2\r\x00c,,\x00d\n,1\x00",
     b"a,3/2\x00b,2/1\x00c,,\x00d\n,1/1\x00", b"", 0),
    ("one field, -z with a newline as the delimiter", ["--field=2", "-d\n", "-z"],
     b"a\n1.5\x00b\n\x00", b"a\n3/2\x00b\n\x00", b"", 0),
    ("one field, a carriage return as the delimiter", ["--field=2", "-d\r"], b"a\r1.5\r\nb\r2\n",
     b"a\r3/2\r\nb\r2/1\n", b"", 0),
    ("one field, a tab as the delimiter", ["--field=2", "-d\t"], b"a\t1.5\tb\n\t\t\n",
     b"a\t3/2\tb\n\t\t\n", b"", 0),
    ("one field, with --format=mixed", ["--field=2", "-d,", "--denominator=4", "--format=mixed"],
     b"a,5.25,b\n", b"a,5 1/4,b\n", b"", 0),
    ("one field in long lines", ["--field=2", "-d,"], b"x" * 2_000_000 + b",1.5,y\na,0." +
     b"0" * 3_000_000 + b"5e3000001,b\nc,2.5," + b"z" * 1_500_000 + b"\n",
     b"x" * 2_000_000 + b",3/2,y\na,5/1,b\nc,5/2," + b"z" * 1_500_000 + b"\n", b"", 0),
    ("one field: failures and missing values among many ok lines", ["--field=2", "-d,", "-q"],
     b'a,1\nb,x\nc,\nd\ne,"2"\n' * 3_000, b'a,1/1\nb,x\nc,\nd\ne,"2/1"\n' * 3_000, b"", 1),
    ("one field, --invalid=abort past a batch", ["--invalid=abort", "--field=2", "-d,"],
     b"a,1\n" * 5_000 + b"b,x\nc,2\n", b"a,1/1\n" * 5_000, P + b"line 5001, field 2: 'x': " +
     NOT + b": a literal starts with a digit, '-' or '.'\n", 1),
    ("one field after a header, in pieces", ["--header", "--field=2", "-d,"],
     b"name,price\r\n" + b"a,2.5\r\n" * 500, b"name,price\r\n" + b"a,5/2\r\n" * 500, b"", 0,
     lambda arguments, stdin: run_in_pieces(arguments, stdin, 1_000)),
]

for case in CASES:
    name, arguments, stdin, out, err, status = case[:6]
    how = case[6] if len(case) > 6 else run_ordinary
    got_out, got_err, got_status = how(arguments, stdin)
    if callable(out):
        problem = out(got_out)
        check(name, problem is None, problem)
    else:
        check(name, got_out == out, f"stdout {got_out[:300]!r}, expected {out[:300]!r}")
    if err is not None:
        check(name, got_err == err, f"stderr {got_err!r}, expected {err!r}")
    check(name, got_status == status, f"status {got_status}, expected {status}")

# tsv with header lines passed through, read back by Python's csv: every row
# as wide as the tsv header.
import csv
import io
out, err, status = run_ordinary(["--format=tsv", "--header=2"], b"name\nprice, in euros\n1.5\n\nx\n")
rows = list(csv.reader(io.StringIO(out.decode()), delimiter="\t"))
check("tsv with --header, read back", status == 1 and rows[0] == ["literal", "numerator",
                                                                   "denominator", "status"]
      and {len(row) for row in rows} == {4} and [row[3] for row in rows[1:]] ==
      ["ok", "missing", "invalid"], repr((rows, err, status)))

# --help: the usage on standard output, status 0; and the same options as the
# manual page lists.
out, err, status = run_ordinary(["--help"], b"")
check("--help", status == 0 and out.startswith(USAGE) and err == b"", repr((out, err, status)))
help_options = set(re.findall(rb"^  (?:(-\w), )?\s*(--[a-z-]+)", out, re.M))
help_options = {option for pair in help_options for option in pair if option}
with open(MANUAL, "rb") as page:
    manual = page.read()
section = manual.split(b".SH OPTIONS", 1)[1].split(b"\n.SH ", 1)[0]
tags = re.findall(rb"^\.TP\n(.*)$", section, re.M)
manual_options = {option.replace(b"\\-", b"-") for tag in tags
                  for option in re.findall(rb"(?:\\-){1,2}[a-z](?:[a-z]|\\-)*", tag)}
check("--help and the manual page list the same options", help_options == manual_options,
      f"only in --help: {sorted(help_options - manual_options)}, "
      f"only in the manual: {sorted(manual_options - help_options)}")


for failure in failures:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else "all fraclit-translate checks passed")
sys.exit(1 if failures else 0)
