# SPDX-License-Identifier: MIT
"""syntax= and decimal_separator= in every call: the python syntax reads
exactly what fractions.Fraction(str) reads, the decimal comma what the full
stop reads with a comma in its place, and the batch gives what the scalar
calls give."""

from fractions import Fraction

import numpy as np
import pytest

import fraclit
from literals import is_blank

# Texts that Fraction(str) reads and the strict syntax refuses, and texts
# that both refuse.
# (Blanks around the '/' are left out: Fraction takes them from Python 3.12
# on only.)
PYTHON_ONLY = ["+1_000.5", "1E3", "3/4", " -2/6 ", "1.", "1_0e-1_0", "\t+.5e+2\n", "0/5"]
NEITHER = ["_1", "1__0", "1_", "1/0", "inf", "nan", "0x10", "1/2/3", "1.2/3", "", "1 000"]


def fraction_or_none(text):
    try:
        return Fraction(text)
    except (ValueError, ZeroDivisionError):
        return None


@pytest.mark.parametrize("text", PYTHON_ONLY + ["2.5e-2", "-0.75", "0.333333333"])
def test_exact_under_the_python_syntax_is_fraction_of_the_text(text):
    expected = fraction_or_none(text)
    if expected is None:
        with pytest.raises(ValueError, match="not a number literal"):
            fraclit.exact(text, syntax="python")
    else:
        assert fraclit.exact(text, syntax="python") == expected
        assert fraclit.approximate(text, 7, syntax="python") == expected.limit_denominator(7)


@pytest.mark.parametrize("text", NEITHER)
def test_the_python_syntax_refuses_what_fraction_refuses(text):
    assert fraction_or_none(text) is None
    for call in (fraclit.translate, fraclit.exact, lambda given, **options: fraclit.approximate(given, 10, **options)):
        with pytest.raises(ValueError, match="not a number literal"):
            call(text, syntax="python")


@pytest.mark.parametrize("text", PYTHON_ONLY)
def test_the_strict_syntax_refuses_what_only_python_takes(text):
    for call in (fraclit.translate, fraclit.exact, lambda given: fraclit.approximate(given, 10)):
        with pytest.raises(ValueError, match="not a number literal"):
            call(text)


# text, decimal separator, exact value (None: invalid)
SEPARATORS = [
    ("2,5", ",", Fraction(5, 2)), ("-0,125e1", ",", Fraction(-5, 4)), (",5", ",", Fraction(1, 2)),
    ("2.5", ",", None), ("2,5", ".", None), ("1,299.00", ",", None), ("7", ",", Fraction(7)),
]


@pytest.mark.parametrize("text, separator, value", SEPARATORS)
def test_the_decimal_separator_is_the_one_asked_for(text, separator, value):
    if value is None:
        with pytest.raises(ValueError):
            fraclit.exact(text, decimal_separator=separator)
        return
    assert fraclit.exact(text, decimal_separator=separator) == value
    assert fraclit.translate(text, decimal_separator=separator) == value
    assert fraclit.approximate(text, 1000, decimal_separator=separator) == value


SCALAR_OF = {"continued-fraction": fraclit.translate, "exact": fraclit.exact,
             "bounded": lambda text, **options: fraclit.approximate(text, 999, **options)}
STATUS_OF = {ValueError: fraclit.INVALID, OverflowError: fraclit.OUT_OF_RANGE}


def scalar(method, text, **options):
    try:
        fraction = SCALAR_OF[method](text, **options)
    except (ValueError, OverflowError) as error:
        return 0, 0, STATUS_OF[type(error)]
    return fraction.numerator, fraction.denominator, fraclit.OK


@pytest.mark.parametrize("method", list(SCALAR_OF))
@pytest.mark.parametrize("options", [{"syntax": "python"}, {"decimal_separator": ","},
                                     {"syntax": "python", "decimal_separator": ","}])
def test_translate_array_gives_the_scalar_results_under_every_syntax_and_separator(method, options):
    texts = PYTHON_ONLY + NEITHER + [text for text, _, _ in SEPARATORS] + ["1e30", "-3,5E2", "0,1/3",
                                                                                  "9/6", "-21/14", "6/4"]
    syntax = options.get("syntax", "strict")
    expected = [(0, 0, fraclit.MISSING) if is_blank(text, syntax) else scalar(method, text, **options)
                for text in texts]
    bound = 999 if method == "bounded" else None
    for given in (texts, np.array(texts, dtype="U"), np.array([text.encode() for text in texts], dtype="S")):
        numerators, denominators, statuses = fraclit.translate_array(given, method, bound, **options)
        assert list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist())) == expected


@pytest.mark.parametrize("options, message", [
    ({"syntax": "Python"}, "syntax must be 'strict' or 'python', not 'Python'"),
    ({"syntax": 1}, "syntax must be 'strict' or 'python', not 1"),
    ({"decimal_separator": ";"}, "decimal_separator must be '.' or ',', not ';'"),
])
def test_an_unknown_syntax_or_separator_is_a_value_error_everywhere(options, message):
    calls = [fraclit.translate, fraclit.exact, lambda text, **given: fraclit.approximate(text, 9, **given),
             lambda text, **given: fraclit.translate_array([text], **given)]
    for call in calls:
        with pytest.raises(ValueError, match=message):
            call("1.5", **options)


def test_the_pandas_helper_takes_the_syntax_and_separator():
    pd = pytest.importorskip("pandas")
    import fraclit.pandas

    frame = fraclit.pandas.translate_series(pd.Series(["2,5", None, "1.5"]), "exact", decimal_separator=",")
    assert frame["status"].tolist() == ["ok", "missing", "invalid"]
    assert frame["numerator"].tolist() == [5, pd.NA, pd.NA] and frame["denominator"].tolist() == [2, pd.NA, pd.NA]


def test_the_pandas_helper_takes_the_python_syntax():
    pd = pytest.importorskip("pandas")
    import fraclit.pandas

    frame = fraclit.pandas.translate_series(pd.Series(["3/4", None, "1E3"]), "exact", syntax="python")
    assert frame["status"].tolist() == ["ok", "missing", "ok"]
    assert frame["numerator"].tolist() == [3, pd.NA, 1000] and frame["denominator"].tolist() == [4, pd.NA, 1]
