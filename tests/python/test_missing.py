# SPDX-License-Identifier: MIT
"""Missing values in translate_array: None, a float NaN (numpy's too),
pandas.NA and a masked element give MISSING and 0 over 0 in every container
an element may stand in, and every other element its scalar call's result."""

from fractions import Fraction

import numpy as np
import pytest

import fraclit
from literals import is_blank

pd = pytest.importorskip("pandas")

MISSING_VALUES = [None, float("nan"), np.nan, np.float32("nan"), np.float64("nan"), pd.NA]

# Texts of every status, with a missing value between each two.
TEXTS = ["1.5", "x", "1e30", "-2.5e-2", "", "0.333333333", " 7 ", "1.2E3", "9" * 30]

SCALAR_OF = {
    "continued-fraction": fraclit.translate,
    "exact": fraclit.exact,
    "bounded": lambda text: fraclit.approximate(text, 1000),
}
STATUS_OF = {ValueError: fraclit.INVALID, OverflowError: fraclit.OUT_OF_RANGE}


def expected_element(text, method):
    if not isinstance(text, (str, bytes)) or is_blank(text):
        return 0, 0, fraclit.MISSING
    try:
        fraction = SCALAR_OF[method](text)
    except (ValueError, OverflowError) as error:
        return 0, 0, STATUS_OF[type(error)]
    return fraction.numerator, fraction.denominator, fraclit.OK


def mixed(seed):
    """TEXTS with missing values of every kind mixed in, at the start and
    the end too."""
    rng = np.random.default_rng(seed)
    elements = [MISSING_VALUES[0]]
    for i, text in enumerate(TEXTS):
        elements.append(text)
        elements.append(MISSING_VALUES[(i + seed) % len(MISSING_VALUES)])
        if rng.random() < 0.5:
            elements.append(text.encode())
    return elements


def containers(elements):
    """Every container an element may stand in, each holding `elements`."""
    as_text = [element.decode() if isinstance(element, bytes) else element for element in elements]
    strings = [pd.NA if element is None or element is pd.NA or isinstance(element, float) else element
               for element in as_text]
    return {
        "list": list(elements),
        "tuple": tuple(elements),
        "object array": np.array(elements, dtype=object),
        "generator": (element for element in elements),
        "pandas object Series": pd.Series(as_text, dtype=object),
        "pandas string Series": pd.Series(strings, dtype="string"),
    }


@pytest.mark.parametrize("method", list(SCALAR_OF))
@pytest.mark.parametrize("seed", range(3))
def test_every_container_gives_missing_for_each_missing_value_and_the_scalar_result_for_each_text(method, seed):
    elements = mixed(seed)
    for name, texts in containers(elements).items():
        bound = 1000 if method == "bounded" else None
        numerators, denominators, statuses = fraclit.translate_array(texts, method, bound)
        got = list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist()))
        assert got == [expected_element(element, method) for element in elements], name


def test_a_large_batch_with_missing_values_is_the_same_on_many_threads():
    elements = mixed(1) * 5000
    one = fraclit.translate_array(elements, "exact", threads=1)
    many = fraclit.translate_array(np.array(elements, dtype=object), "exact", threads=7)
    for single, shared in zip(one, many):
        assert np.array_equal(single, shared)
    assert np.count_nonzero(one[2] == fraclit.MISSING) == 5000 * sum(
        not isinstance(e, (str, bytes)) or is_blank(e) for e in mixed(1))


@pytest.mark.parametrize("dtype", ["U", "S", object])
def test_a_masked_element_is_missing_whatever_it_holds(dtype):
    texts = ["1.5", "2.5", "x", "0.75", "1e30"]
    data = np.array([text.encode() for text in texts] if dtype == "S" else texts, dtype=dtype)
    masked = np.ma.array(data, mask=[False, True, False, True, False])
    numerators, denominators, statuses = fraclit.translate_array(masked, "exact")
    assert statuses.tolist() == [fraclit.OK, fraclit.MISSING, fraclit.INVALID, fraclit.MISSING,
                                 fraclit.OUT_OF_RANGE]
    assert numerators.tolist() == [3, 0, 0, 0, 0] and denominators.tolist() == [2, 0, 0, 0, 0]
    grid = np.ma.array(np.array([["1", "2"], ["3", "4"]]), mask=[[False, True], [True, False]])
    assert fraclit.translate_array(grid)[2].tolist() == [[fraclit.OK, fraclit.MISSING],
                                                         [fraclit.MISSING, fraclit.OK]]
    # A mask of nothing (numpy's nomask) masks nothing.
    assert fraclit.translate_array(np.ma.array(data))[2].tolist() == [fraclit.OK] * 2 + [fraclit.INVALID, fraclit.OK,
                                                                                        fraclit.OUT_OF_RANGE]


def test_the_values_that_translated_are_those_whose_status_is_ok():
    texts = ["1.5", None, "x", "-0.25", float("nan")]
    numerators, denominators, statuses = fraclit.translate_array(texts, "exact")
    ok = statuses == fraclit.OK
    values = [Fraction(n, d) for n, d in zip(numerators[ok].tolist(), denominators[ok].tolist())]
    assert values == [Fraction(3, 2), Fraction(-1, 4)]
    assert [fraclit.STATUS_NAMES[status] for status in statuses] == ["ok", "missing", "invalid", "ok", "missing"]


@pytest.mark.parametrize("texts, message", [
    (np.array([1.5, np.nan]), r"not float64: read the column as text.*dtype=str"),
    (pd.Series([1.5, np.nan]), r"not float64: read the column as text.*dtype=str"),
    ([None, 2.5], r"texts\[1\] must be str or bytes, not float \(read the column as text"),
    ([pd.NA, 7], r"texts\[1\] must be str or bytes, not int \(read the column as text"),
    ({"1.5": "2.5"}, r"not a dict \(for a dict's values, give list\(texts.values\(\)\)\)"),
])
def test_numbers_and_dicts_are_type_errors_that_say_what_to_do(texts, message):
    with pytest.raises(TypeError, match=message):
        fraclit.translate_array(texts)


@pytest.mark.parametrize("threads", [1, 4])
def test_the_type_error_names_the_first_wrong_element_however_the_texts_are_shared(threads):
    texts = ["1.5"] * 100_000
    texts[90_000] = 2
    texts[70_000] = 1.5
    texts[30_000] = np.float32("nan")
    texts[10_000] = pd.NA
    with pytest.raises(TypeError, match=r"texts\[70000\] must be str or bytes, not float"):
        fraclit.translate_array(texts, threads=threads)
    texts[70_000] = texts[90_000] = None
    statuses = fraclit.translate_array(np.array(texts, dtype=object), threads=threads)[2]
    assert np.flatnonzero(statuses == fraclit.MISSING).tolist() == [10_000, 30_000, 70_000, 90_000]
