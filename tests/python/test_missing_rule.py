# SPDX-License-Identifier: MIT
"""One rule for missing values on every surface: a table of elements (empty,
blank, each blank character, tokens, None, NaN, pandas.NA, NaT, masked) with
the status each must get, with missing="missing" (the default) and
missing="invalid", run through translate_array in every container, the
pandas helper and both Dask paths, which must all give the table's answer;
and the scalar calls, which keep Python's conventions and raise."""

import numpy as np
import pytest

import fraclit

pd = pytest.importorskip("pandas")
dask_bag = pytest.importorskip("dask.bag")
dask_dataframe = pytest.importorskip("dask.dataframe")
import fraclit.dask  # noqa: E402  (after the skips)
import fraclit.pandas  # noqa: E402

OK, INVALID, MISSING = "ok", "invalid", "missing"
# "-999" is a literal too: a token wins over its translation.
TOKENS = ["NA", "N/A", "-", b"null", "-999"]

# (element, syntax, status by default, status with missing="invalid"); the
# tokens are given in every row, na_values=TOKENS.
TEXT_ROWS = [
    ("", "strict", MISSING, INVALID),
    ("", "python", MISSING, INVALID),
    ("   ", "strict", MISSING, INVALID),
    (" \t\n\r\f\v", "strict", MISSING, INVALID),
    (" \t\n\r\f\v\x1c\x1d\x1e\x1f", "python", MISSING, INVALID),
    ("\x1c\x1d\x1e\x1f", "strict", INVALID, INVALID),  # no blanks of the strict syntax
    ("\u00a0", "strict", INVALID, INVALID),  # no blank on either syntax
    ("\u00a0", "python", INVALID, INVALID),
    ("\u3000", "python", INVALID, INVALID),
    (" 1.5 ", "strict", OK, OK),
    ("\x1c1.5\x1f", "python", OK, OK),
    ("x", "strict", INVALID, INVALID),
    # The tokens, matched without the text's blanks, byte for byte: missing
    # under both choices (missing="invalid" refuses blank texts alone).
    ("NA", "strict", MISSING, MISSING),
    ("  N/A\t", "strict", MISSING, MISSING),
    ("-", "strict", MISSING, MISSING),
    ("null", "python", MISSING, MISSING),
    ("\x1fNA\x1c", "python", MISSING, MISSING),
    ("na", "strict", INVALID, INVALID),
    ("N A", "strict", INVALID, INVALID),
    ("NA NA", "strict", INVALID, INVALID),
    ("\u00a0NA", "strict", INVALID, INVALID),
    ("-999", "strict", MISSING, MISSING),
    (" -999\n", "python", MISSING, MISSING),
    ("-9990", "strict", OK, OK),
    ("-999.0", "python", OK, OK),
]
TEXT_ROWS += [(character, syntax, MISSING, INVALID) for character in " \t\n\r\f\v" for syntax in ("strict", "python")]
TEXT_ROWS += [(character, "python", MISSING, INVALID) for character in "\x1c\x1d\x1e\x1f"]

# Elements that are no text: missing under both choices, on either syntax.
NON_TEXTS = [None, float("nan"), np.nan, np.float32("nan"), np.float16("nan"), pd.NA, pd.NaT,
             np.datetime64("NaT"), np.timedelta64("NaT")]


def statuses_of(result):
    return [fraclit.STATUS_NAMES[status] for status in result[2].tolist()]


def frame_statuses(frame):
    return frame["status"].astype(str).tolist()


def through_array(texts, **options):
    return statuses_of(fraclit.translate_array(texts, "exact", **options))


# Each surface takes the table's elements (texts alone, or any) and gives
# their status words.
TEXT_SURFACES = {
    "list": lambda texts, **options: through_array(list(texts), **options),
    "tuple of bytes": lambda texts, **options: through_array(tuple(text.encode() for text in texts), **options),
    "numpy U": lambda texts, **options: through_array(np.array(texts, dtype="U"), **options),
    "numpy S": lambda texts, **options: through_array(np.array([text.encode() for text in texts], dtype="S"),
                                                      **options),
    "masked numpy U, nothing masked": lambda texts, **options: through_array(
        np.ma.array(np.array(texts, dtype="U"), mask=[False] * len(texts)), **options),
    "pandas string Series": lambda texts, **options: frame_statuses(
        fraclit.pandas.translate_series(pd.Series(texts, dtype="string"), "exact", **options)),
}
ANY_SURFACES = {
    "list with the rest": lambda elements, **options: through_array(list(elements), **options),
    "object array": lambda elements, **options: through_array(np.array(elements + [0], dtype=object)[:-1],
                                                              **options),
    "pandas object Series": lambda elements, **options: frame_statuses(
        fraclit.pandas.translate_series(pd.Series(elements, dtype=object), "exact", **options)),
    "Dask Series": lambda elements, **options: frame_statuses(fraclit.dask.translate_column(
        dask_dataframe.from_pandas(pd.Series(elements, dtype=object), npartitions=3), "exact",
        **options).compute(scheduler="synchronous")),
    "Dask Bag": lambda elements, **options: frame_statuses(fraclit.dask.translate_column(
        dask_bag.from_sequence(elements, npartitions=3), "exact", **options).compute(scheduler="synchronous")),
}
SURFACES = {**TEXT_SURFACES, **ANY_SURFACES}


@pytest.mark.parametrize("syntax", ["strict", "python"])
@pytest.mark.parametrize("choice", ["missing", "invalid", None])
@pytest.mark.parametrize("surface", list(SURFACES))
def test_every_surface_gives_the_tables_status_for_every_element(surface, choice, syntax):
    rows = [row for row in TEXT_ROWS if row[1] == syntax]
    texts = [text for text, _, _, _ in rows]
    expected = [invalid if choice == "invalid" else default for _, _, default, invalid in rows]
    options = {"syntax": syntax, "na_values": TOKENS}
    if choice is not None:
        options["missing"] = choice
    elements = texts
    if surface in ANY_SURFACES:
        elements = [element for pair in zip(texts, NON_TEXTS * len(texts)) for element in pair]
        expected = [status for status in expected for status in (status, MISSING)]
    assert SURFACES[surface](elements, **options) == expected


@pytest.mark.parametrize("surface", list(SURFACES))
def test_without_tokens_no_text_but_a_blank_one_is_missing(surface):
    texts = ["NA", "N/A", "-", "null", "nan", "NaN", "None", "", " "]
    assert SURFACES[surface](texts) == [INVALID] * 7 + [MISSING] * 2


def test_a_masked_element_is_missing_under_both_choices():
    texts = np.ma.array(np.array(["1.5", "x", " ", "NA"]), mask=[True, True, True, False])
    for choice in ("missing", "invalid"):
        assert through_array(texts, missing=choice) == [MISSING, MISSING, MISSING, INVALID]
        assert through_array(texts, missing=choice, na_values=["NA"]) == [MISSING] * 4


@pytest.mark.parametrize("text, syntax", [(text, syntax) for text, syntax, default, _ in TEXT_ROWS
                                          if default == MISSING and not text.strip(" \t\n\r\f\v\x1c\x1d\x1e\x1f")])
@pytest.mark.parametrize("call", [fraclit.translate, fraclit.exact, lambda text, **options: fraclit.approximate(
    text, 10, **options), lambda text, **options: fraclit.grid(text, 16, **options)])
def test_the_scalar_calls_raise_for_a_blank_text_as_float_does(call, text, syntax):
    with pytest.raises(ValueError, match="not a number literal"):
        call(text, syntax=syntax)


@pytest.mark.parametrize("options, error, message", [
    ({"missing": "null"}, ValueError, r"missing must be 'missing' or 'invalid', not 'null'"),
    ({"missing": True}, ValueError, r"missing must be 'missing' or 'invalid'"),
    ({"na_values": "NA"}, TypeError, r"na_values must be a list of texts, not one str: na_values=\['NA'\]"),
    ({"na_values": b"NA"}, TypeError, r"not one bytes"),
    ({"na_values": [1]}, TypeError, r"each of na_values must be str or bytes, not int"),
    ({"na_values": 3}, TypeError, r"not iterable"),
    ({"na_values": [""]}, ValueError, r"na_values: '' can never match"),
    ({"na_values": [" NA"]}, ValueError, r"na_values: ' NA' can never match"),
    ({"na_values": ["NA\t"]}, ValueError, r"can never match"),
    ({"na_values": ["\x1cNA"], "syntax": "python"}, ValueError, r"can never match"),
])
@pytest.mark.parametrize("surface", ["list", "numpy U", "pandas", "Dask Bag"])
def test_a_bad_choice_or_token_is_refused_before_anything_runs(surface, options, error, message):
    run = {
        "list": lambda: fraclit.translate_array(["1"], **options),
        "numpy U": lambda: fraclit.translate_array(np.array(["1"]), **options),
        "pandas": lambda: fraclit.pandas.translate_series(pd.Series(["1"]), **options),
        "Dask Bag": lambda: fraclit.dask.translate_column(dask_bag.from_sequence(["1"]), **options),
    }[surface]
    with pytest.raises(error, match=message):
        run()


def test_tokens_may_come_from_any_iterable_once_even_for_dask():
    assert through_array(["NA", "x"], na_values=iter(["NA"])) == [MISSING, INVALID]
    bag = dask_bag.from_sequence(["NA", "x", "-"], npartitions=2)
    frame = fraclit.dask.translate_column(bag, na_values=(token for token in ["NA", "-"]))
    assert frame_statuses(frame.compute(scheduler="synchronous")) == [MISSING, INVALID, MISSING]
