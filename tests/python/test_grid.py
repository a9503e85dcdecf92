# SPDX-License-Identifier: MIT
"""The grid, both bounds and mixed numbers in Python: grid(), approximate()'s
max_numerator= and fit=, mixed(), and translate_array's method="grid" and
keyword arguments against the scalar calls and against Fraction."""

import math
from fractions import Fraction

import numpy as np
import pytest

import fraclit

ROUNDINGS = {
    "half-even": round,
    "half-up": lambda x: math.floor(abs(x) + Fraction(1, 2)) * (1 if x >= 0 else -1),
    "down": math.floor,
    "up": math.ceil,
    "toward-zero": math.trunc,
}

TEXTS = ["5.19", "22.345", "1.8", "-1.5", "0.03125", "-0.09375", "0", "7", "1e-30", "-2.5e-1",
         "0.333333333333333333333333333333333333333333333333333333333333333333333"]


@pytest.mark.parametrize("rounding", sorted(ROUNDINGS))
@pytest.mark.parametrize("denominator", [2, 16, 32, 100, 2**32, 2**40])
def test_grid_is_fraction_rounding(rounding, denominator):
    for text in TEXTS:
        want = Fraction(ROUNDINGS[rounding](Fraction(text) * denominator), denominator)
        assert fraclit.grid(text, denominator, rounding=rounding) == want, text
    numerators, denominators, statuses = fraclit.translate_array(
        TEXTS, "grid", denominator=denominator, rounding=rounding, keep_denominator=True)
    for text, numerator, below, status in zip(TEXTS, numerators, denominators, statuses):
        assert status == fraclit.OK
        assert below == denominator
        assert numerator == ROUNDINGS[rounding](Fraction(text) * denominator), text


def test_grid_defaults_to_half_even_and_lowest_terms():
    assert fraclit.grid("0.75", 16) == Fraction(3, 4)
    assert fraclit.grid("0.09375", 16) == Fraction(1, 8)  # 1.5/16 goes to 2/16
    numerators, denominators, _ = fraclit.translate_array(np.array(["0.75", "5.19"]), "grid", denominator=16)
    assert numerators.tolist() == [3, 83] and denominators.tolist() == [4, 16]


def test_both_bounds_and_the_fits():
    assert fraclit.approximate("3.14159265358979", max_numerator=1000) == Fraction(355, 113)
    assert fraclit.approximate("3.14159265358979", 100, max_numerator=100) == Fraction(22, 7)
    assert fraclit.approximate("3.14159265358979", fit="int32") == Fraction(1434877259, 456735617)
    exif = fraclit.approximate("3.14159265358979", fit="uint32")
    assert exif.numerator < 2**32 and exif.denominator < 2**32
    with pytest.raises(OverflowError, match="negative or beyond the numerator bound"):
        fraclit.approximate("-1", fit="uint32")
    with pytest.raises(OverflowError, match="beyond the numerator bound"):
        fraclit.approximate("3.5", max_numerator=3)
    numerators, denominators, statuses = fraclit.translate_array(["2.9", "-3.5", "x"], "bounded",
                                                                 max_numerator=3)
    assert numerators.tolist() == [3, 0, 0] and denominators.tolist() == [1, 0, 0]
    assert statuses.tolist() == [fraclit.OK, fraclit.OUT_OF_RANGE, fraclit.INVALID]


@pytest.mark.parametrize("fraction, text", [
    (Fraction(83, 16), "5 3/16"), (Fraction(-3, 2), "-1 1/2"), (Fraction(3), "3"), (Fraction(3, 4), "3/4"),
    (Fraction(0), "0"), (Fraction(-2**63), "-9223372036854775808"),
    (Fraction(2**63 - 1, 2**64 - 1), "9223372036854775807/18446744073709551615"),
])
def test_mixed(fraction, text):
    assert fraclit.mixed(fraction) == text


def test_mixed_separator_and_its_limits():
    assert fraclit.mixed(Fraction(83, 16), "-") == "5-3/16"
    assert fraclit.mixed(Fraction(83, 16), " and ") == "5 and 3/16"
    with pytest.raises(ValueError):
        fraclit.mixed(Fraction(2**64, 3))
    for wrong in [1.5, None, "83/16"]:
        with pytest.raises(TypeError, match="takes a fraction"):
            fraclit.mixed(wrong)
    # "" would make 5 3/16 read as 53/16, "1" as 513/16.
    for separator in ["", "1", "/"]:
        with pytest.raises(ValueError, match="would make a mixed number read as another number"):
            fraclit.mixed(Fraction(83, 16), separator)


def test_approximate_without_a_bound_says_which_it_needs():
    # As Python says of a missing argument: a TypeError, naming what is missing.
    with pytest.raises(TypeError, match="needs max_denominator, max_numerator or fit"):
        fraclit.approximate("1.5")


@pytest.mark.parametrize("arguments, error, message", [
    ({"denominator": 0}, ValueError, "denominator must be at least 1"),
    ({"denominator": 2**64}, OverflowError, "below 2..64"),
    ({"denominator": 16, "rounding": "nearest"}, ValueError, "rounding must be 'half-even'"),
])
def test_grid_arguments(arguments, error, message):
    with pytest.raises(error, match=message):
        fraclit.grid("1", **arguments)
    with pytest.raises(error, match=message):
        fraclit.translate_array(["1"], "grid", **arguments)


@pytest.mark.parametrize("method, arguments, message", [
    ("grid", {}, "needs denominator"),
    ("exact", {"denominator": 16}, "for method='grid' only"),
    ("bounded", {"max_denominator": 10, "keep_denominator": True}, "for method='grid' only"),
    ("grid", {"denominator": 16, "fit": "int32"}, "for method='bounded' only"),
    ("bounded", {"fit": "int8"}, "fit must be 'int32'"),
    ("bounded", {"max_numerator": 0}, "max_numerator must be at least 1"),
])
def test_translate_array_keywords_belong_to_their_methods(method, arguments, message):
    with pytest.raises(ValueError, match=message):
        fraclit.translate_array(["1"], method, **arguments)
