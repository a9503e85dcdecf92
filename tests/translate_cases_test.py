# SPDX-License-Identifier: MIT
"""fraclit-translate end to end, a second table: quoting corner cases, ties
of the grid, line ends and byte-order marks kept, the mixed separators that
are refused, the notes on standard error and the reasons given.

Usage: translate_cases_test.py <path of fraclit-translate>
"""

import subprocess
import sys

PROGRAM = sys.argv[1]
failures = []

P = b"fraclit-translate: "
TRY = (b"Usage: fraclit-translate [OPTION]... [LITERAL]...\n"
       b"Try 'fraclit-translate --help' for more information.\n")
NOT = b"not a number literal"
STARTS = b": a literal starts with a digit, '-' or '.'\n"
BOM = b"\xef\xbb\xbf"
NO_FIELD = P + b"warning: field %s was on no %s: every %s was passed through as it was"
BLANKS = b" (without -d, fields are separated by blanks; for comma-separated values give -d,)\n"
CR_ONLY = (P + b"warning: the input has carriage returns and no line feed: it was read as one "
           b"line (convert it with tr '\\r' '\\n')\n")


def run(arguments, stdin):
    result = subprocess.run([PROGRAM, *arguments], input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False)
    return result.stdout, result.stderr, result.returncode


# (name, arguments, standard input, standard output, standard error, status);
# standard error None when it isn't checked.
CASES = [
    # A doubled quote right before a delimiter inside a quoted field: the
    # field goes on to its closing quote.
    ("a doubled quote before a delimiter, the field after it", ["--field=2", "-d,"],
     b'"a"",b",1.5\n', b'"a"",b",3/2\n', b"", 0),
    ("a doubled quote before a delimiter, the fields after it", ["--field=2-3", "-d,"],
     b'"a"",b",1.5,2.5\n', b'"a"",b",3/2,5/2\n', b"", 0),
    ("a doubled quote before a delimiter, the field before it", ["--field=3", "-d,"],
     b'1.5,"a"",b",2.5\n', b'1.5,"a"",b",5/2\n', b"", 0),
    ("a doubled quote before a delimiter, the field itself", ["--field=1", "-d,"],
     b'"a"",b",1\n', b'"a"",b",1\n', P + b"line 1, field 1: 'a\"\",b': " + NOT + STARTS, 1),
    ("a doubled quote before a delimiter, among many lines", ["--field=2", "-d,", "-q"],
     b'"a"",b",1.5\n' * 5_000 + b'x,2\n', b'"a"",b",3/2\n' * 5_000 + b'x,2/1\n', b"", 0),
    ("a quoted delimiter after a doubled quote, -d;", ["--field=2", "-d;"],
     b'"x"";y"";z";0.25\n', b'"x"";y"";z";1/4\n', b"", 0),
    # Ties under odd grid denominators (a tie is k + 1/2 over D, which a
    # decimal holds for D = 1, 5, 25, 125, ...), every rounding.
    ("ties over 1, half-even", ["--denominator=1"], b"1.5\n2.5\n-1.5\n-2.5\n0.5\n-0.5\n",
     b"2/1\n2/1\n-2/1\n-2/1\n0/1\n0/1\n", b"", 0),
    ("ties over 1, half-up", ["--denominator=1", "--rounding=half-up"], b"1.5\n2.5\n-1.5\n0.5\n",
     b"2/1\n3/1\n-2/1\n1/1\n", b"", 0),
    ("ties over 1, down", ["--denominator=1", "--rounding=down"], b"1.5\n-1.5\n", b"1/1\n-2/1\n",
     b"", 0),
    ("ties over 1, up", ["--denominator=1", "--rounding=up"], b"1.5\n-1.5\n", b"2/1\n-1/1\n", b"",
     0),
    ("ties over 1, toward-zero", ["--denominator=1", "--rounding=toward-zero"], b"1.5\n-1.5\n",
     b"1/1\n-1/1\n", b"", 0),
    ("ties over 1, kept over 1", ["--denominator=1", "--keep-denominator"], b"1.5\n2.5\n",
     b"2/1\n2/1\n", b"", 0),
    ("ties over 5", ["--denominator=5"], b"0.1\n0.3\n0.5\n-0.3\n", b"0/1\n2/5\n2/5\n-2/5\n",
     b"", 0),
    ("ties over 5, half-up", ["--denominator=5", "--rounding=half-up"], b"0.1\n0.3\n-0.3\n",
     b"1/5\n2/5\n-2/5\n", b"", 0),
    ("ties over 125", ["--denominator=125", "--keep-denominator"], b"0.004\n0.012\n0.02\n",
     b"0/125\n2/125\n2/125\n", b"", 0),
    ("a tie over 1 in a field", ["--denominator=1", "--field=2", "-d,"], b"a,1.5\nb,2.5\n",
     b"a,2/1\nb,2/1\n", b"", 0),
    ("near a tie over 1 is no tie", ["--denominator=1"],
     b"1.4999999999999999999999\n2.5000000000000000000001\n", b"1/1\n3/1\n", b"", 0),
    # The input's byte-order mark is kept where its first line is passed
    # through, and only there; the literal is read without it.
    ("a byte-order mark before a header line", ["--header"], BOM + b"price\n1.5\n",
     BOM + b"price\n3/2\n", b"", 0),
    ("a byte-order mark before a line of fields", ["--field=1", "-d,"], BOM + b"1.5,a\n2,b\n",
     BOM + b"3/2,a\n2/1,b\n", b"", 0),
    ("a byte-order mark before fields, blanks between them", ["--field=2"], BOM + b"a 1.5\n",
     BOM + b"a 3/2\n", b"", 0),
    ("a byte-order mark before a header of fields, mixed", ["--header", "--field=2", "-d,",
                                                           "--denominator=4", "-f", "mixed"],
     BOM + b"id,size\n1,2.25\n", BOM + b"id,size\n1,2 1/4\n", b"", 0),
    ("a byte-order mark before a failing field", ["--field=1", "-d,", "-q"], BOM + b"x,1\n",
     BOM + b"x,1\n", b"", 1),
    ("a byte-order mark, the first field's line aborted", ["--field=1", "-d,", "--invalid=abort",
                                                           "-q"], BOM + b"x,1\n2,3\n", b"", b"",
     1),
    ("a byte-order mark before a whole line: not passed through", [], BOM + b"1.5\n", b"3/2\n",
     b"", 0),
    ("a byte-order mark before a header, tsv: left out", ["--header", "-f", "tsv",
                                                           "--no-header"],
     BOM + b"price\n1.5\n", b"1.5\t3\t2\tok\n", b"", 0),
    ("a byte-order mark before a header, json: left out", ["--header", "-f", "json"],
     BOM + b"price\n1.5\n", b'{"literal":"1.5","status":"ok","numerator":3,"denominator":2}\n',
     b"", 0),
    ("a byte-order mark with no line after it", ["--header"], BOM, b"", b"", 0),
    # Each output line ends as its input line did, in the formats that stand
    # for the input's lines; tsv and json rows are the program's own.
    ("CRLF, a header and whole lines", ["--header", "--exact"], b"price\r\n4.50\r\n",
     b"price\r\n9/2\r\n", b"", 0),
    ("CRLF and LF lines mixed", [], b"1\r\n2\n3\r\n\r\n\n", b"1/1\r\n2/1\n3/1\r\n\r\n\n", b"", 0),
    ("CRLF, failures and missing values", ["-q"], b"x\r\n \r\n1e99\r\n", b"invalid\r\n\r\n"
     b"out-of-range\r\n", b"", 1),
    ("CRLF, many lines", [], b"1.5\r\n2\n" * 5_000, b"3/2\r\n2/1\n" * 5_000, b"", 0),
    ("CRLF, mixed", ["--denominator=4", "-f", "mixed"], b"1.25\r\n2\n", b"1 1/4\r\n2\n", b"", 0),
    ("CRLF, the last line without its LF", [], b"1\r\n2\r", b"1/1\r\n2/1\r\n", b"", 0),
    ("CRLF, tsv rows end as the tsv header does", ["-f", "tsv"], b"1\r\n",
     b"literal\tnumerator\tdenominator\tstatus\n1\t1\t1\tok\n", b"", 0),
    ("CRLF, json rows end in LF", ["-f", "json"], b"1\r\n",
     b'{"literal":"1","status":"ok","numerator":1,"denominator":1}\n', b"", 0),
    ("CRLF, -z keeps the carriage return in the literal", ["-z", "-q"], b"1\r\x00", b"1/1\x00",
     b"", 0),
    # A mixed separator with which the mixed text would read back as another
    # number, or as two fields, is refused; the others are taken.
    *[(f"--mixed-separator={separator!r} is refused",
       ["-f", "mixed", "--denominator=2", f"--mixed-separator={separator}", "2.5"], b"", b"",
       P + b"the mixed separator '" + separator.encode() + b"' writes 5 3/16 as 5" +
       separator.encode() + b"3/16, which reads as another number\n" + TRY, 2)
      for separator in [".", ",", "e", "E", "_", "e+", "e-", "E+", ".e", ",E-", ".E"]],
    *[(f"--mixed-separator={separator!r}, a sign after other bytes, is refused",
       ["-f", "mixed", "--denominator=2", f"--mixed-separator={separator}", "2.5"], b"", b"",
       P + b"the mixed separator '" + separator.encode() + b"' writes 5 3/16 as 5" +
       separator.encode() + b"3/16, whose fraction could read as signed (a sign alone is "
       b"allowed)\n" + TRY, 2)
      for separator in ["--", " -", "x+", "++", "a-"]],
    *[(f"--mixed-separator={separator!r} is taken",
       ["-f", "mixed", "--denominator=2", f"--mixed-separator={separator}", "2.5", "-2.5"], b"",
       b"2" + separator.encode() + b"1/2\n-2" + separator.encode() + b"1/2\n", b"", 0)
      for separator in ["-", "+", " ", "  ", "'", "~", " and ", "-x", "\t", "\u00a0"]],
    ("--mixed-separator holding the delimiter", ["-f", "mixed", "--denominator=2", "--field=2",
                                                 "-d:", "--mixed-separator=:"], b"", b"",
     P + b"the mixed separator ':' writes 5 3/16 as 5:3/16, two fields at the delimiter\n" + TRY,
     2),
    ("--mixed-separator holding the delimiter among others", ["-f", "mixed", "--denominator=2",
                                                             "--field=2", "-d-",
                                                             "--mixed-separator= - "], b"", b"",
     P + b"the mixed separator ' - ' writes 5 3/16 as 5 - 3/16, two fields at the delimiter\n" +
     TRY, 2),
    ("the default mixed separator with fields between blanks", ["-f", "mixed", "--denominator=2",
                                                                "--field=2"], b"", b"",
     P + b"the mixed separator ' ' writes 5 3/16 as 5 3/16, two fields without -d (give "
     b"--mixed-separator=- or -d)\n" + TRY, 2),
    ("a tab as mixed separator with fields between blanks", ["-f", "mixed", "--denominator=2",
                                                             "--field=2", "--mixed-separator=\t"],
     b"", b"", P + b"the mixed separator '\t' writes 5 3/16 as 5\t3/16, two fields without -d "
     b"(give --mixed-separator=- or -d)\n" + TRY, 2),
    ("the dash with fields between blanks", ["-f", "mixed", "--denominator=2", "--field=2",
                                             "--mixed-separator=-"], b"a 2.5\n", b"a 2-1/2\n",
     b"", 0),
    ("the default mixed separator with another delimiter", ["-f", "mixed", "--denominator=2",
                                                            "--field=2", "-d,"], b"a,2.5\n",
     b"a,2 1/2\n", b"", 0),
    # Said once on standard error, the output unchanged: the chosen fields
    # were on no line, and the input has carriage returns but no line feed.
    ("no line has the field: -d forgotten", ["--header", "--field=2", "--exact"],
     b"year,co2\n1959,315.97\n1960,316.91\n", b"year,co2\n1959,315.97\n1960,316.91\n",
     NO_FIELD % (b"2", b"line", b"line") + BLANKS, 0),
    ("no line has the fields, a list", ["--field=3-4,6", "-q"], b"a b\nc\n\n", b"a b\nc\n\n",
     NO_FIELD % (b"3-4,6", b"line", b"line") + BLANKS, 0),
    ("no argument has the field", ["--field=2", "1.5,2"], b"", b"1.5,2\n",
     NO_FIELD % (b"2", b"argument", b"argument") + BLANKS, 0),
    ("no line has the field, a tab as delimiter", ["--field=2", "-d\t"], b"1.5,2\n", b"1.5,2\n",
     NO_FIELD % (b"2", b"line", b"line") + b" (fields end at the byte 0x09, but not inside "
     b"double quotes)\n", 0),
    ("no line has the field, many lines", ["--field=2", "-d;"], b"1,5\n" * 10_000,
     b"1,5\n" * 10_000, NO_FIELD % (b"2", b"line", b"line") + b" (fields end at ';', but not "
     b"inside double quotes)\n", 0),
    ("one line of many has the field: no note", ["--field=2", "-d,"],
     b"1\n" * 5_000 + b"a,\n" + b"1\n" * 5_000, b"1\n" * 5_000 + b"a,\n" + b"1\n" * 5_000,
     b"", 0),
    ("a header alone: no note", ["--header", "--field=2"], b"price\n", b"price\n", b"", 0),
    ("no input: no note", ["--field=2"], b"", b"", b"", 0),
    ("carriage returns and no line feed", ["--header", "--exact"], b"price\r4.50\r",
     b"price\r4.50\r\n", CR_ONLY, 0),
    ("carriage returns and no line feed, no header", ["-q"], b"1\r2\r3", b"invalid\n",
     CR_ONLY, 1),
    ("carriage returns and no line feed, fields", ["--field=2", "-d,", "-q"], b"a,1\rb,2\r",
     b"a,1\rb,2\r\n", CR_ONLY, 1),
    ("one line ending in a carriage return: no note", [], b"3\r", b"3/1\r\n", b"", 0),
    ("CRLF lines: no note", [], b"3\r\n4\r\n", b"3/1\r\n4/1\r\n", b"", 0),
    ("a carriage return inside an LF line: no note", ["-q"], b"3\r4\n", b"invalid\n", b"", 1),
    ("carriage returns under -z: no note", ["-z", "-q"], b"3\r4", b"invalid\x00", b"", 1),
    # The default method's out-of-range reason names the value's double and
    # the method that fits, if one does.
    ("out of range, 2^63 and --exact", [], b"9223372036854775807\n", b"out-of-range\n",
     P + b"line 1: '9223372036854775807': out of range: the value doesn't fit a 64-bit "
     b"fraction: its double, 9223372036854775808, is outside -2^63 ... 2^63 - 1 (the exact method "
     b"gives 9223372036854775807/1); --exact chooses it\n", 1),
    ("out of range, 2^64", ["18446744073709551615.5"], b"", b"out-of-range\n",
     P + b"argument 1: '18446744073709551615.5': out of range: the value doesn't fit a 64-bit "
     b"fraction: its double, 18446744073709551616, is outside -2^63 ... 2^63 - 1\n", 1),
    ("out of range, -2^63 - 2048", ["-9223372036854777856"], b"", b"out-of-range\n",
     P + b"argument 1: '-9223372036854777856': out of range: the value doesn't fit a 64-bit "
     b"fraction: its double, -9223372036854777856, is outside -2^63 ... 2^63 - 1\n", 1),
    ("out of range, 1.2e20", ["1.2e20"], b"", b"out-of-range\n",
     P + b"argument 1: '1.2e20': out of range: the value doesn't fit a 64-bit fraction: "
     b"its double, 1.2e+20, is outside -2^63 ... 2^63 - 1\n", 1),
    ("out of range, small", ["5e-20", "-1e-30"], b"", b"out-of-range\nout-of-range\n",
     P + b"argument 1: '5e-20': out of range: the value doesn't fit a 64-bit fraction: its "
     b"double, 5e-20, is too small for a 64-bit denominator; --max-denominator=N gives the closest fraction over at most N\n" +
     P + b"argument 2: '-1e-30': out of range: the value doesn't fit a 64-bit fraction: its "
     b"double, -1e-30, is too small for a 64-bit denominator; --max-denominator=N gives the closest fraction over at most N\n", 1),
    ("out of range, below the smallest double", ["1e-400"], b"", b"out-of-range\n",
     P + b"argument 1: '1e-400': out of range: the value doesn't fit a 64-bit fraction: its "
     b"double is too small for a 64-bit denominator; --max-denominator=N gives the closest fraction over at most N\n", 1),
    ("out of range, past the largest double", ["1e400"], b"", b"out-of-range\n",
     P + b"argument 1: '1e400': out of range: the value doesn't fit a 64-bit fraction: its "
     b"double is outside -2^63 ... 2^63 - 1\n", 1),
    ("out of range, the python syntax", ["--syntax=python", " 9_223_372_036_854_775_807 "], b"",
     b"out-of-range\n", P + b"argument 1: ' 9_223_372_036_854_775_807 ': out of range: the value "
     b"doesn't fit a 64-bit fraction: its double, 9223372036854775808, is outside -2^63 ... 2^63 - 1 "
     b"(the exact method gives 9223372036854775807/1); --exact chooses it\n", 1),
    ("out of range, a decimal comma", ["--decimal-separator=,", "9223372036854775807,0"], b"",
     b"out-of-range\n", P + b"argument 1: '9223372036854775807,0': out of range: the value doesn't "
     b"fit a 64-bit fraction: its double, 9223372036854775808, is outside -2^63 ... 2^63 - 1 (the "
     b"exact method gives 9223372036854775807/1); --exact chooses it\n", 1),
    ("out of range, a field", ["--field=2", "-d,"], b"a,9223372036854775807.0\n",
     b"a,9223372036854775807.0\n", P + b"line 1, field 2: '9223372036854775807.0': out of range: "
     b"the value doesn't fit a 64-bit fraction: its double, 9223372036854775808, is outside -2^63 "
     b"... 2^63 - 1 (the exact method gives 9223372036854775807/1); --exact chooses it\n",
     1),
    ("out of range, other methods keep their reasons", ["--exact", "1e-20"], b"",
     b"out-of-range\n", P + b"argument 1: '1e-20': out of range: its lowest terms don't fit a "
     b"64-bit fraction\n", 1),
    # The one rule for missing values: empty and blank texts, the blanks the
    # syntax's (under python the ASCII bytes str.isspace() takes, \x1c-\x1f
    # among them; U+00A0 none), and the --missing-token texts.
    ("python blanks are missing", ["--syntax=python", "-f", "tsv", "--no-header", "-q"],
     b"\x1c\n\x1d\x1e\n \x1f\t\n\x0b\x0c\n\xc2\xa0\n1\x1c\n",
     b"\x1c\t\t\tmissing\n\x1d\x1e\t\t\tmissing\n\" \x1f\t\"\t\t\tmissing\n\x0b\x0c\t\t\tmissing\n"
     b"\xc2\xa0\t\t\tinvalid\n1\x1c\t1\t1\tok\n", b"", 1),
    ("python blanks, --missing=invalid", ["--syntax=python", "--missing=invalid"], b"\x1c\x1f\n",
     b"invalid\n", P + b"line 1: '\\x1c\\x1f': " + NOT + b": the line holds only spaces\n", 1),
    ("python blanks are missing fields", ["--syntax=python", "--field=2", "-d,"], b"a,\x1c\n",
     b"a,\x1c\n", b"", 0),
    ("U+00A0 is no blank", ["--field=2", "-d,", "-q"], b"a,\xc2\xa0\n", b"a,\xc2\xa0\n", b"", 1),
    ("tokens, whole lines", ["--missing-token=NA", "--missing-token=-", "--missing-token=N/A"],
     b"NA\n NA \nna\n-\n1.5\nN/A\r\nNA NA\n",
     b"NA\n NA \ninvalid\n-\n3/2\nN/A\r\ninvalid\n",
     P + b"line 3: 'na': " + NOT + STARTS + P + b"line 7: 'NA NA': " + NOT + STARTS, 1),
    ("tokens only: status 0", ["--missing-token=null"], b"null\n1\n", b"null\n1/1\n", b"", 0),
    ("a token that is a literal", ["--missing-token=-999"], b"-999\n-999.0\n 12\n",
     b"-999\n-999/1\n12/1\n", b"", 0),
    ("a token that is a literal, fields", ["--missing-token=-999", "--field=1-2", "-d,"],
     b"-999,1\n1,-999\n", b"-999,1/1\n1/1,-999\n", b"", 0),
    ("tokens, fields", ["--missing-token=NA", "--field=2", "-d,"], b'a,NA\nb,1.5\nc," NA "\nd,x\n',
     b'a,NA\nb,3/2\nc," NA "\nd,x\n', P + b"line 4, field 2: 'x': " + NOT + STARTS, 1),
    ("tokens, tsv and json", ["--missing-token=NA", "-f", "json"], b"NA\n",
     b'{"literal":"NA","status":"missing","numerator":null,"denominator":null}\n', b"", 0),
    ("tokens, tsv", ["--missing-token=NA", "-f", "tsv", "--no-header"], b"NA\n-999\n",
     b"NA\t\t\tmissing\n-999\t-999\t1\tok\n", b"", 0),
    ("tokens, mixed", ["--missing-token=NA", "-f", "mixed", "--denominator=2"], b"NA\n2.5\n",
     b"NA\n2 1/2\n", b"", 0),
    ("tokens under --missing=invalid: still missing", ["--missing-token=NA", "--missing=invalid",
                                                       "-q"], b"NA\n\n", b"NA\ninvalid\n", b"", 1),
    ("tokens, arguments", ["--missing-token=NA", "NA", "1"], b"", b"NA\n1/1\n", b"", 0),
    ("tokens among many lines", ["--missing-token=NA", "-q"], b"1\nNA\nx\n\n" * 3_000,
     b"1/1\nNA\ninvalid\n\n" * 3_000, b"", 1),
    ("tokens, one field among many lines", ["--missing-token=NA", "--field=2", "-d,"],
     b"a,1\nb,NA\n" * 3_000, b"a,1/1\nb,NA\n" * 3_000, b"", 0),
    ("a token under the python syntax is trimmed of its blanks", ["--syntax=python",
                                                                  "--missing-token=NA"],
     b"\x1cNA\x1f\n", b"\x1cNA\x1f\n", b"", 0),
    ("an empty token", ["--missing-token="], b"", b"",
     P + b"an empty --missing-token (empty and blank texts are missing already; --missing says "
     b"so)\n" + TRY, 2),
    ("a token with a blank at an end", ["--missing-token=NA "], b"", b"",
     P + b"the missing token 'NA ' starts or ends with a blank, which no trimmed text does\n" +
     TRY, 2),
    ("a token with a python blank at an end", ["--syntax=python", "--missing-token=\x1cNA"], b"",
     b"", P + b"the missing token '\x1cNA' starts or ends with a blank, which no trimmed text "
     b"does\n" + TRY, 2),
    ("a token with a blank inside", ["--missing-token=N A"], b"N A\n", b"N A\n", b"", 0),
    # Fields by name: with --header, an item of the list that isn't digits
    # and '-' is a name of the first header line's fields (its byte-order
    # mark, the blanks around a name and its quotes left out).
    ("a field by name", ["--header", "--field=price", "-d,", "--exact"],
     b"id,item,price\n1,tea,4.50\n2,jam,x\n", b"id,item,price\n1,tea,9/2\n2,jam,x\n",
     P + b"line 3, field 3: 'x': " + NOT + STARTS, 1),
    ("names and positions", ["--header", "--field=qty,1,price", "-d;"],
     b"id;price;qty\n1.5;2.5;3\n", b"id;price;qty\n3/2;5/2;3/1\n", b"", 0),
    ("a name and a range", ["--header", "--field=2-3,last", "-d,"], b"a,b,c,d,last\n1,2,3,4,5\n",
     b"a,b,c,d,last\n1,2/1,3/1,4,5/1\n", b"", 0),
    ("a name between blanks", ["--header", "--field=price"], b"id  price\n1 4.5\n",
     b"id  price\n1 9/2\n", b"", 0),
    ("a quoted name, a doubled quote, a byte-order mark", ["--header", "--field=a\"b,id", "-d,"],
     BOM + b'id, "a""b" \n1.5,2.5\n', BOM + b'id, "a""b" \n3/2,5/2\n', b"", 0),
    ("the first of two fields of one name", ["--header", "--field=x", "-d,"], b"x,x\n1,2\n",
     b"x,x\n1/1,2\n", b"", 0),
    ("names from the first header line", ["--header=2", "--field=price", "-d,"],
     b"id,price\nnone,EUR\n1,2.5\n", b"id,price\nnone,EUR\n1,5/2\n", b"", 0),
    ("a name, many lines, one field scanned", ["--header", "--field=price", "-d,"],
     b"id,price\r\n" + b"1,2.5\r\n" * 5_000, b"id,price\r\n" + b"1,5/2\r\n" * 5_000, b"", 0),
    ("a name, mixed", ["--header", "--field=size", "-d,", "--denominator=4", "-f", "mixed"],
     b"id,size\n1,2.25\n", b"id,size\n1,2 1/4\n", b"", 0),
    ("a name in no field", ["--header", "--field=cost", "-d,"], b"id,price\n1,2\n", b"",
     P + b"--field: no field of the header line is named 'cost'\n" + TRY, 2),
    ("a name of another case", ["--header", "--field=Price", "-d,"], b"price\n1\n", b"",
     P + b"--field: no field of the header line is named 'Price'\n" + TRY, 2),
    ("names need --header", ["--field=price"], b"", b"",
     P + b"field names in --field=price need --header, whose first line names the fields\n" + TRY,
     2),
    ("an empty item is no name", ["--header", "--field=a,,b"], b"", b"",
     P + b"invalid field list 'a,,b' (N, N-, N-M or -M, fields counted from 1, or names of the "
     b"header line, separated by commas)\n" + TRY, 2),
    ("names, no input: nothing to resolve", ["--header", "--field=price"], b"", b"", b"", 0),
    # --field in tsv and json: every field of the line kept (its value,
    # without its quotes), each chosen one followed by its numerator,
    # denominator and status, under columns named by the header line or
    # numbered.
    ("--field, tsv, by name", ["--header", "--field=price", "-d,", "--exact", "-f", "tsv", "-q"],
     b'id,item,price,qty\n1,tea,"4.50",2\n2,"ca""ke",1.2e20,1\n3,jam\n4,x,1,2,more\n',
     b"id\titem\tprice\tprice_numerator\tprice_denominator\tprice_status\tqty\n"
     b"1\ttea\t4.50\t9\t2\tok\t2\n"
     b'2\t"ca""ke"\t1.2e20\t\t\tout-of-range\t1\n'
     b"3\tjam\t\t\t\tmissing\t\n"
     b"4\tx\t1\t1\t1\tok\t2\tmore\n", b"", 1),
    ("--field, tsv without its header line", ["--header", "--field=2", "-d,", "-f", "tsv",
                                              "--no-header"], b"a,b\n1,2\n", b"1\t2\t2\t1\tok\n",
     b"", 0),
    ("--field, tsv, numbered columns", ["--field=2-", "-f", "tsv"], b"1 2.5 x\n\n3\n",
     b"1\t2\t2_numerator\t2_denominator\t2_status\t3\t3_numerator\t3_denominator\t3_status\n"
     b"1\t2.5\t5\t2\tok\tx\t\t\tinvalid\n"
     b"\t\t\t\tmissing\t\t\t\tmissing\n"
     b"3\t\t\t\tmissing\t\t\t\tmissing\n", None, 1),
    ("--field, tsv, a header name to quote", ["--header", "--field=1", "-d;", "-f", "tsv"],
     b'"a\tb"\n1\n', b'"a\tb"\t"a\tb_numerator"\t"a\tb_denominator"\t"a\tb_status"\n'
     b"1\t1\t1\tok\n", b"", 0),
    ("--field, tsv, a missing token and CRLF lines", ["--header", "--field=v", "-d,",
                                                      "--missing-token=NA", "-f", "tsv"],
     b"k,v\r\na,NA\r\nb,1\r\n", b"k\tv\tv_numerator\tv_denominator\tv_status\n"
     b"a\tNA\t\t\tmissing\nb\t1\t1\t1\tok\n", b"", 0),
    ("--field, json, by name", ["--header", "--field=price,qty", "-d,", "--exact", "-f", "json",
                                "-q"], b'id,price,qty\n1,"4.50",2\n2,1e99\n',
     b'{"id":"1","price":"4.50","price_numerator":9,"price_denominator":2,"price_status":"ok",'
     b'"qty":"2","qty_numerator":2,"qty_denominator":1,"qty_status":"ok"}\n'
     b'{"id":"2","price":"1e99","price_numerator":null,"price_denominator":null,'
     b'"price_status":"out-of-range","qty":null,"qty_numerator":null,"qty_denominator":null,'
     b'"qty_status":"missing"}\n', b"", 1),
    ("--field, json, numbered, numbers as strings", ["--field=2", "-f", "json",
                                                     "--json-numbers=string"], b'1 2.5 "x\\"\n',
     b'{"1":"1","2":"2.5","2_numerator":"5","2_denominator":"2","2_status":"ok","3":"x\\\\"}\n',
     b"", 0),
    ("--field, json, many lines, one field scanned", ["--field=2", "-d,", "-f", "json"],
     b"a,1.5\n" * 3_000, b'{"1":"a","2":"1.5","2_numerator":3,"2_denominator":2,'
     b'"2_status":"ok"}\n' * 3_000, b"", 0),
    ("--field, json, --invalid=abort", ["--field=1", "-f", "json", "--invalid=abort", "-q"],
     b"1\nx\n2\n", b'{"1":"1","1_numerator":1,"1_denominator":1,"1_status":"ok"}\n', b"", 1),
    ("--field, json, a blank header field names a column ''", ["--header", "--field=1", "-d,",
                                                              "-f", "json"], b" ,a\n1,2\n",
     b'{"":"1","_numerator":1,"_denominator":1,"_status":"ok","a":"2"}\n', b"", 0),
    ("--field, tsv, a blank header field, and blanks in quotes kept", ["--header", "--field=1", "-d,", "-f", "tsv"],
     b' ,"  "\n1,2\n', b"\t_numerator\t_denominator\t_status\t  \n1\t1\t1\tok\t2\n", b"", 0),
]

for name, arguments, stdin, out, err, status in CASES:
    got_out, got_err, got_status = run(arguments, stdin)
    if got_out != out:
        failures.append(f"{name}: stdout {got_out[:300]!r}, expected {out[:300]!r}")
    if err is not None and got_err != err:
        failures.append(f"{name}: stderr {got_err[:300]!r}, expected {err[:300]!r}")
    if got_status != status:
        failures.append(f"{name}: status {got_status}, expected {status}")

for failure in failures:
    print(failure)
print(f"{len(failures)} failure(s)" if failures else f"{len(CASES)} cases passed")
sys.exit(1 if failures else 0)
