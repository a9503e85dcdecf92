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
from literals import NOT_LITERALS, corpus, fits, is_blank, python_exact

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
    # The scalar call's result, or MISSING for an empty or blank text.
    expected = [(0, 0, fraclit.MISSING) if is_blank(text) else SCALAR_OF[mode](text) for text in texts]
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


def fixed_width_cases(width):
    """Texts that fill a width of `width` bytes to every length, some with a NUL
    inside or NULs before the end, as numpy holds them."""
    cases = []
    for length in range(1, width + 1):
        digits = "".join(str((length + i) % 10) for i in range(length))
        cases.append(digits)
        cases.append("-." + digits[: length - 2] if length > 2 else digits)
        cases.append(digits[: length - 1] + "\x00" if length > 1 else "")
        for inner in range(1, length - 1, 7):
            cases.append(digits[:inner] + "\x00" + digits[inner + 1:])
    return cases


@pytest.mark.parametrize("width", [1, 2, 3, 7, 8, 9, 15, 16, 17, 21, 24, 31, 32, 33, 48, 63, 64, 65, 70, 127,
                                   128, 129, 200])
def test_fixed_width_texts_of_every_length_are_read_as_numpy_reads_them(width):
    texts = fixed_width_cases(width)
    for dtype, encode in ((f"S{width}", str.encode), (f"U{width}", str)):
        array = np.array([encode(text) for text in texts], dtype=dtype)
        # numpy's own element, trailing NULs cut, as the scalar call takes it.
        expected = [(0, 0, fraclit.MISSING) if is_blank(array[i]) else outcome(fraclit.exact, array[i])
                    for i in range(len(array))]
        numerators, denominators, statuses = fraclit.translate_array(array, "exact")
        assert list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist())) == expected, dtype


@pytest.mark.parametrize("width", [1, 5, 9, 15, 16, 21, 64, 65])
def test_a_slice_of_fixed_width_texts_reads_none_of_its_neighbours(width):
    # The cells around the slice are full of digits; a cell's text is its own
    # bytes up to its trailing NULs, whatever lies before or after it.
    full = "9" * width
    texts = [full] * 3 + [str(i % 10) * (1 + i % width) if i % 4 else "" for i in range(40)] + [full] * 3
    whole = np.array([text.encode() for text in texts], dtype=f"S{width}")
    inner = whole[3:-3]
    expected = [(0, 0, fraclit.MISSING) if text == "" else outcome(fraclit.exact, text) for text in texts[3:-3]]
    numerators, denominators, statuses = fraclit.translate_array(inner, "exact")
    assert list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist())) == expected


def test_u_arrays_beyond_ascii_in_many_blocks_equal_their_lists():
    # Texts past ASCII, a few long ones among them, in blocks mixed with
    # literals and masked elements: each block's converted texts outgrow the
    # room a block of ASCII texts needs.
    texts = [("\u00bd" * (i % 40) if i % 3 == 0 else f"{i}.{i % 97}e-{i % 5}") for i in range(40_000)]
    texts[5] = "\U0001d7d9" * 60
    array = np.array(texts, dtype="U")
    mask = np.zeros(len(texts), dtype=bool)
    mask[::11] = True
    masked = np.ma.MaskedArray(array, mask=mask)
    expected = fraclit.translate_array([None if m else t for t, m in zip(texts, mask)], threads=1)
    for threads in (1, 3):
        for got, want in zip(fraclit.translate_array(masked, threads=threads), expected):
            assert np.array_equal(got, want)
