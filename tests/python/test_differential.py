# SPDX-License-Identifier: MIT
"""Differential tests on a generated corpus: exact against Fraction(text),
approximate against limit_denominator, translate against the C++ library
(through fraclit-translate), and translate_array against the scalar calls
for every kind of input it takes."""

import subprocess
from fractions import Fraction

import numpy as np
import pytest

import fraclit
from literals import NOT_LITERALS, corpus, fits, python_exact

CORPUS = corpus(6000, seed=20261223)
BOUNDS = [1, 2, 7, 100, 10**6, 2**32, 2**63, 2**64 - 1]
STATUS_OF = {ValueError: fraclit.INVALID, OverflowError: fraclit.OUT_OF_RANGE, MemoryError: fraclit.NO_MEMORY}


def outcome(function, text, *extra):
    """(numerator, denominator, status) of one scalar call."""
    try:
        value = function(text, *extra)
    except (ValueError, OverflowError, MemoryError) as error:
        return 0, 0, STATUS_OF[type(error)]
    return value.numerator, value.denominator, fraclit.OK


def test_exact_is_fraction_of_the_text_where_it_fits():
    mismatches = []
    for text in CORPUS:
        expected = python_exact(text)
        if text in NOT_LITERALS:
            expected_outcome = (0, 0, fraclit.INVALID)
        elif fits(expected):
            expected_outcome = (expected.numerator, expected.denominator, fraclit.OK)
        else:
            expected_outcome = (0, 0, fraclit.OUT_OF_RANGE)
        if outcome(fraclit.exact, text) != expected_outcome:
            mismatches.append((text, outcome(fraclit.exact, text), expected_outcome))
    assert mismatches == []


def test_the_corpus_reaches_every_outcome():
    statuses = {outcome(fraclit.exact, text)[2] for text in CORPUS}
    assert statuses == {fraclit.OK, fraclit.INVALID, fraclit.OUT_OF_RANGE}


@pytest.mark.parametrize("bound", BOUNDS)
def test_approximate_is_limit_denominator(bound):
    mismatches = []
    for text in CORPUS:
        if text in NOT_LITERALS:
            expected_outcome = (0, 0, fraclit.INVALID)
        else:
            expected = python_exact(text).limit_denominator(bound)
            expected_outcome = ((expected.numerator, expected.denominator, fraclit.OK) if fits(expected)
                                else (0, 0, fraclit.OUT_OF_RANGE))
        got = outcome(fraclit.approximate, text, bound)
        if got != expected_outcome:
            mismatches.append((text, got, expected_outcome))
    assert mismatches == []


def test_translate_is_the_cpp_librarys_result_in_lowest_terms(translate_program):
    # One text per line, so the line-based program sees the same text.
    texts = [text for text in CORPUS if "\n" not in text and "\r" not in text and "\x00" not in text]
    # --missing=invalid: a blank line is the library's invalid text, not the
    # command's missing value.
    run = subprocess.run([str(translate_program), "--format=tsv", "--no-header", "--quiet",
                          "--missing=invalid"],
                         input="\n".join(texts).encode() + b"\n", stdout=subprocess.PIPE, check=False)
    rows = run.stdout.decode().split("\n")[:-1]
    assert len(rows) == len(texts)
    status_names = {"ok": fraclit.OK, "invalid": fraclit.INVALID, "out-of-range": fraclit.OUT_OF_RANGE}
    mismatches = []
    for text, row in zip(texts, rows):
        _, numerator, denominator, status = row.rsplit("\t", 3)
        if status_names[status] == fraclit.OK:
            value = Fraction(int(numerator), int(denominator))
            expected = (value.numerator, value.denominator, fraclit.OK)
        else:
            expected = (0, 0, status_names[status])
        if outcome(fraclit.translate, text) != expected:
            mismatches.append((text, outcome(fraclit.translate, text), expected))
    assert mismatches == []


def inputs_of(texts):
    """The same texts as every kind of input translate_array takes."""
    encoded = [text.encode() for text in texts]
    # numpy's S and U cut trailing NULs; none of these texts has one.
    return {
        "list of str": list(texts),
        "tuple of str": tuple(texts),
        "list of bytes": encoded,
        "list of str and bytes": [text if i % 2 else text.encode() for i, text in enumerate(texts)],
        "numpy U": np.array(texts, dtype="U"),
        "numpy S": np.array(encoded, dtype="S"),
        "numpy object of str": np.array(texts, dtype=object),
        "numpy object of bytes": np.array(encoded + [b""], dtype=object)[:-1],
    }


SCALAR_OF = {
    "default": lambda text: outcome(fraclit.translate, text),
    "exact": lambda text: outcome(fraclit.exact, text),
    "bounded": lambda text: outcome(fraclit.approximate, text, 1000),
}


@pytest.mark.parametrize("mode", ["default", "exact", "bounded"])
def test_translate_array_equals_the_scalar_calls_for_every_input(mode):
    texts = [text for text in CORPUS if not text.endswith("\x00")]
    bound = 1000 if mode == "bounded" else None
    expected = [SCALAR_OF[mode](text) for text in texts]
    for name, given in inputs_of(texts).items():
        numerators, denominators, statuses = fraclit.translate_array(given, mode, bound)
        got = list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist()))
        assert got == expected, name


def test_translate_array_on_many_threads_equals_one_thread():
    texts = CORPUS * 12  # enough for several threads' share
    one = fraclit.translate_array(texts, "exact", threads=1)
    many = fraclit.translate_array(np.array(texts, dtype="U"), "exact", threads=5)
    for single, shared in zip(one, many):
        assert np.array_equal(single, shared)


def test_numpy_fixed_width_texts_end_at_trailing_nuls_only():
    # numpy pads short elements with NULs and reads them back without: so do
    # we. A NUL inside an element stays, and no literal holds one.
    padded = np.array([b"1.5", b"12345678.25"], dtype="S")
    inner = np.array([b"1\x005"], dtype="S")
    assert fraclit.translate_array(padded)[2].tolist() == [fraclit.OK, fraclit.OK]
    assert fraclit.translate_array(inner)[2].tolist() == [fraclit.INVALID]
    assert fraclit.translate_array(np.array(["\u00bd", "1\u20032"]))[2].tolist() == [fraclit.INVALID] * 2
