# SPDX-License-Identifier: MIT
"""Properties over literals drawn from the grammar (hypothesis), and over any
text at all."""

from fractions import Fraction

import tempfile
from pathlib import Path

from hypothesis import configuration, given, settings
from hypothesis import strategies as st

import fraclit
from literals import fits, is_blank

# No example database, and hypothesis's own files (a character table) in the
# temporary folder: the run leaves nothing behind in the tree it runs from.
configuration.set_hypothesis_home_dir(str(Path(tempfile.gettempdir()) / "fraclit-hypothesis"))

DIGITS = st.text("0123456789", min_size=1, max_size=25)
WHITESPACE = st.text(" \t\n\r\f\v", max_size=2)


@st.composite
def literals(draw):
    """A literal: whitespace, an optional minus, digits with an optional
    fraction or a fraction alone, an optional exponent, whitespace."""
    whole = draw(DIGITS)
    fraction = draw(DIGITS)
    mantissa = draw(st.sampled_from([whole, whole + "." + fraction, "." + fraction]))
    exponent = ""
    if draw(st.booleans()):
        # Short exponents keep Fraction(text) quick; the library's edges of
        # huge exponents are in the corpus tests.
        exponent = "e" + draw(st.sampled_from(["", "+", "-"])) + draw(st.text("0123456789", min_size=1, max_size=3))
    return draw(WHITESPACE) + draw(st.sampled_from(["", "-"])) + mantissa + exponent + draw(WHITESPACE)


def outcome(function, text, *extra):
    try:
        value = function(text, *extra)
    except ValueError:
        return fraclit.INVALID, None
    except OverflowError:
        return fraclit.OUT_OF_RANGE, None
    return fraclit.OK, value


common = settings(max_examples=400, deadline=None, database=None)


@common
@given(literals())
def test_exact_is_fraction_of_the_literal_or_out_of_range(text):
    value = Fraction(text)
    status, result = outcome(fraclit.exact, text)
    assert (status, result) == ((fraclit.OK, value) if fits(value) else (fraclit.OUT_OF_RANGE, None))


@common
@given(literals(), st.integers(min_value=1, max_value=2**64 - 1))
def test_approximate_is_limit_denominator(text, bound):
    value = Fraction(text).limit_denominator(bound)
    status, result = outcome(fraclit.approximate, text.encode(), bound)
    assert (status, result) == ((fraclit.OK, value) if fits(value) else (fraclit.OUT_OF_RANGE, None))


@common
@given(literals())
def test_translate_is_within_the_continued_fractions_tolerance(text):
    status, result = outcome(fraclit.translate, text)
    assert status in (fraclit.OK, fraclit.OUT_OF_RANGE)
    if status == fraclit.OK:
        value = Fraction(text)
        assert abs(result - value) <= abs(value) * Fraction(1, 10**9)


@common
@given(st.one_of(st.text(max_size=30), st.binary(max_size=30), literals()))
def test_any_text_is_a_literal_only_if_python_reads_it_as_the_same_value(text):
    status, result = outcome(fraclit.exact, text)
    if status == fraclit.OK:
        python_text = text.decode("ascii") if isinstance(text, bytes) else text
        assert Fraction(python_text) == result


@common
@given(st.lists(st.one_of(literals(), st.text(max_size=12), st.binary(max_size=12)), max_size=40),
       st.sampled_from(["default", "exact", "bounded"]))
def test_translate_array_matches_the_scalar_calls_and_never_raises_for_a_text(texts, mode):
    scalar = {"default": fraclit.translate, "exact": fraclit.exact,
              "bounded": lambda text: fraclit.approximate(text, 99)}[mode]
    numerators, denominators, statuses = fraclit.translate_array(texts, mode, 99 if mode == "bounded" else None)
    for i, text in enumerate(texts):
        status, result = (fraclit.MISSING, None) if is_blank(text) else outcome(scalar, text)
        assert statuses[i] == status
        if status == fraclit.OK:
            assert (int(numerators[i]), int(denominators[i])) == (result.numerator, result.denominator)
        else:
            assert (numerators[i], denominators[i]) == (0, 0)
