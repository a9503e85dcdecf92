# SPDX-License-Identifier: MIT
"""thousands= and mixed= on every call: tables of texts and of refused
options, then generated grouped and mixed texts against Python's fractions
(the value of the digits ungrouped, limit_denominator, round), through the
scalar calls, translate_array's paths, pandas and Dask."""

import ctypes
import random
from fractions import Fraction

import numpy as np
import pytest

import fraclit

# (text, keywords, the exact value)
READ = [
    ("1,234,567.5", {"thousands": ","}, Fraction(2469135, 2)),
    ("-1,000", {"thousands": ","}, Fraction(-1000)),
    ("999", {"thousands": ","}, Fraction(999)),
    ("1.234,56", {"thousands": ".", "decimal_separator": ","}, Fraction(30864, 25)),
    ("1'234.5", {"thousands": "'"}, Fraction(2469, 2)),
    ("1_234_567", {"thousands": "_"}, Fraction(1234567)),
    ("1 234,5", {"thousands": " ", "decimal_separator": ","}, Fraction(2469, 2)),
    ("1\u00a0234.5", {"thousands": "\u00a0"}, Fraction(2469, 2)),
    ("1\u202f234.5", {"thousands": "\u00a0"}, Fraction(2469, 2)),
    ("1\u00a0234", {"thousands": "\u202f"}, Fraction(1234)),
    (b"1\xa0234", {"thousands": "\u00a0"}, Fraction(1234)),
    ("1,234e3", {"thousands": ","}, Fraction(1234000)),
    ("+1,234.5E1", {"thousands": ",", "syntax": "python"}, Fraction(12345)),
    ("1,234/10", {"thousands": ",", "syntax": "python"}, Fraction(617, 5)),
    ("5 3/16", {"mixed": True}, Fraction(83, 16)),
    ("-1 1/2", {"mixed": True}, Fraction(-3, 2)),
    ("0 1/2", {"mixed": True}, Fraction(1, 2)),
    ("3/4", {"mixed": True}, Fraction(3, 4)),
    ("-3/4", {"mixed": True}, Fraction(-3, 4)),
    ("2.5", {"mixed": True}, Fraction(5, 2)),
    ("2-3/8", {"mixed": "-"}, Fraction(19, 8)),
    ("-2-3/8", {"mixed": "-"}, Fraction(-19, 8)),
    ("2 and 3/8", {"mixed": " and "}, Fraction(19, 8)),
    ("1,234 1/2", {"mixed": True, "thousands": ","}, Fraction(2469, 2)),
    ("1.234 1/2", {"mixed": True, "thousands": ".", "decimal_separator": ","}, Fraction(2469, 2)),
    (b"5 3/16", {"mixed": True}, Fraction(83, 16)),
    ("+5 3/16", {"mixed": True, "syntax": "python"}, Fraction(83, 16)),
    ("1,5", {"mixed": True, "decimal_separator": ","}, Fraction(3, 2)),
]

# (text, keywords, words of the reason)
REFUSED = [
    ("1,23", {"thousands": ","}, "a group separator is misplaced"),
    ("1234,567", {"thousands": ","}, "a group separator is misplaced"),
    ("1,,234", {"thousands": ","}, "doubled"),
    ("1.234,5", {"thousands": ","}, "after the decimal separator"),
    ("1,234", {}, "',' is not allowed"),
    ("5 17/16", {"mixed": True}, "below one"),
    ("5 -1/2", {"mixed": True}, "sign stands before its whole part"),
    ("5 1/0", {"mixed": True}, "the denominator is zero"),
    ("5 3", {"mixed": True}, "need a fraction n/d after them"),
    ("5 3/16", {}, None),
    ("5 3/16", {"mixed": False}, None),
    ("5-3/16", {"mixed": True}, None),
]

# (keywords, the error, words of its message)
OPTIONS_REFUSED = [
    ({"thousands": "."}, ValueError, "thousands and decimal_separator must differ"),
    ({"thousands": ",", "decimal_separator": ","}, ValueError, "must differ"),
    ({"thousands": "_", "syntax": "python"}, ValueError, "syntax='python'"),
    ({"thousands": " ", "mixed": True}, ValueError, "thousands=' ' can't go with mixed"),
    ({"thousands": " ", "mixed": "-"}, ValueError, "thousands=' ' can't go with mixed"),
    ({"mixed": "."}, ValueError, "can't be read back"),
    ({"mixed": ",", "decimal_separator": ","}, ValueError, "can't be read back"),
    ({"mixed": "'", "thousands": "'"}, ValueError, "can't be read back"),
    ({"mixed": "e"}, ValueError, "can't be read back"),
    ({"mixed": "_"}, ValueError, "can't be read back"),
    ({"mixed": ""}, ValueError, "must not be empty"),
    ({"mixed": "1"}, ValueError, "hold a digit"),
    ({"mixed": "/"}, ValueError, "hold a digit or '/'"),
    ({"thousands": ",,"}, ValueError, "thousands must be one of"),
    ({"thousands": "x"}, ValueError, "thousands must be one of"),
    ({"thousands": b","}, ValueError, "thousands must be one of"),
    ({"thousands": 44}, ValueError, "thousands must be one of"),
    ({"mixed": 1}, TypeError, "mixed must be True, False, None or the separator"),
    ({"mixed": b" "}, TypeError, "mixed must be"),
]


def scalar_calls(keywords):
    """Each scalar call with `keywords`, and the model of its result from
    the exact value."""
    return [
        (lambda text: fraclit.exact(text, **keywords), lambda value: value),
        (lambda text: fraclit.approximate(text, 1000, **keywords),
         lambda value: value.limit_denominator(1000)),
        (lambda text: fraclit.approximate(text, max_numerator=10**6, **keywords), None),
        (lambda text: fraclit.grid(text, 64, **keywords), lambda value: Fraction(round(value * 64), 64)),
        (lambda text: fraclit.grid(text, 8, rounding="up", **keywords),
         lambda value: Fraction(-((-value * 8).__floor__()), 8)),
        (lambda text: fraclit.translate(text, **keywords), None),
    ]


@pytest.mark.parametrize("text, keywords, value", READ)
def test_each_call_reads_the_text(text, keywords, value):
    for call, model in scalar_calls(keywords):
        if model is not None:
            assert call(text) == model(value), (text, keywords)
    assert fraclit.translate(text, **keywords) == value
    numerators, denominators, statuses = fraclit.translate_array([text], "exact", **keywords)
    assert (statuses[0], Fraction(int(numerators[0]), int(denominators[0]))) == (fraclit.OK, value)


@pytest.mark.parametrize("text, keywords, words", REFUSED)
def test_the_refused_texts_give_their_reasons(text, keywords, words):
    for call, _ in scalar_calls(keywords):
        with pytest.raises(ValueError, match="not a number literal") as raised:
            call(text)
        if words is not None:
            assert words in str(raised.value), str(raised.value)
    _, _, statuses = fraclit.translate_array([text], **keywords)
    assert statuses.tolist() == [fraclit.INVALID]


@pytest.mark.parametrize("keywords, error, words", OPTIONS_REFUSED)
def test_the_refused_options_on_every_call(keywords, error, words):
    calls = [lambda: fraclit.translate("1", **keywords), lambda: fraclit.exact("1", **keywords),
             lambda: fraclit.approximate("1", 9, **keywords), lambda: fraclit.grid("1", 4, **keywords),
             lambda: fraclit.translate_array(["1"], **keywords),
             lambda: fraclit.translate_array(np.array(["1"]), **keywords),
             lambda: fraclit.translate_array([], **keywords)]
    for call in calls:
        with pytest.raises(error, match=None) as raised:
            call()
        assert words in str(raised.value), str(raised.value)


def test_the_separator_text_is_kept_while_threads_read_it():
    # A separator made at run time, its only reference the keyword: the
    # batch reads it from many threads after the call has begun.
    separator = "".join([" ", "a", "n", "d", " "])
    texts = [f"{i} and {i % 7}/{7}" for i in range(1, 100_001)]
    numerators, denominators, statuses = fraclit.translate_array(texts, "exact", threads=4, mixed=separator)
    assert (statuses == fraclit.OK).all()
    expected = [Fraction(i) + Fraction(i % 7, 7) for i in range(1, 100_001)]
    assert [Fraction(n, d) for n, d in zip(numerators.tolist(), denominators.tolist())] == expected


# ---- Generated texts.

random.seed(20270104)


def group(digits, separator):
    head = len(digits) % 3 or 3
    return separator.join([digits[:head]] + [digits[i:i + 3] for i in range(head, len(digits), 3)])


def grouped_texts(separator, decimal, count=500):
    """(grouped text, the same digits ungrouped with a full stop)."""
    pairs = []
    for _ in range(count):
        sign = random.choice(["", "", "-"])
        whole = str(random.randint(0, 10 ** random.randint(1, 15)))
        fraction = "".join(random.choice("0123456789") for _ in range(random.randint(0, 5)))
        exponent = random.choice(["", "", f"e{random.randint(-4, 4)}"])
        tail = fraction and decimal + fraction
        pairs.append((sign + group(whole, separator) + tail + exponent,
                      sign + whole + (fraction and "." + fraction) + exponent))
    return pairs


GROUPINGS = [(",", ",", "."), (".", ".", ","), ("'", "'", "."), ("_", "_", "."), (" ", " ", ","),
             ("\u00a0", "\u00a0", "."), ("\u00a0", "\u202f", ","), ("\u202f", "\u00a0", ".")]
METHODS = [({"method": "exact"}, lambda value: value),
           ({"method": "bounded", "max_denominator": 1000}, lambda value: value.limit_denominator(1000)),
           ({"method": "grid", "denominator": 16}, lambda value: Fraction(round(value * 16), 16)),
           ({}, None)]
FITS = (lambda value: -2**63 <= value.numerator < 2**63 and value.denominator < 2**64)


def results(arrays):
    numerators, denominators, statuses = arrays
    return [Fraction(int(n), int(d)) if s == fraclit.OK else int(s)
            for n, d, s in zip(numerators.tolist(), denominators.tolist(), statuses.tolist())]


@pytest.mark.parametrize("thousands, written, decimal", GROUPINGS)
def test_generated_grouped_texts_against_fractions(thousands, written, decimal):
    pairs = grouped_texts(written, decimal)
    grouped = [text for text, _ in pairs]
    for method, model in METHODS:
        keywords = {**method, "thousands": thousands, "decimal_separator": decimal}
        got = results(fraclit.translate_array(grouped, **keywords))
        assert got == results(fraclit.translate_array(np.array(grouped), **keywords))
        ungrouped = results(fraclit.translate_array([plain for _, plain in pairs], **method))
        assert got == ungrouped, method
        if model is None:
            continue
        for (text, plain), result in zip(pairs, got):
            want = model(Fraction(plain))
            assert result == (want if FITS(want) else fraclit.OUT_OF_RANGE), text
    for (text, plain) in pairs[:100]:
        value = Fraction(plain)
        if FITS(value):
            assert fraclit.exact(text, thousands=thousands, decimal_separator=decimal) == value


def mixed_texts(count=2_000):
    """Mixed numbers, ratios and integers as fraclit.mixed writes them, with
    their values."""
    values = [Fraction(random.randint(-10**12, 10**12), random.randint(1, 10**6)) for _ in range(count)]
    values += [Fraction(0), Fraction(1, 2), Fraction(-1, 2), Fraction(2**63 - 1), Fraction(-2**63),
               Fraction(2**63 - 1, 2), Fraction(-2**63, 3), Fraction(1, 2**64 - 1)]
    return values


@pytest.mark.parametrize("separator", [" ", "-", "+", " and ", "\u00a0", "~"])
def test_every_text_mixed_writes_reads_back(separator):
    values = mixed_texts()
    texts = [fraclit.mixed(value, separator) for value in values]
    mixed = True if separator == " " else separator
    for method, model in METHODS:
        got = results(fraclit.translate_array(texts, **method, mixed=mixed))
        for text, value, result in zip(texts, values, got):
            want = value if model is None else model(value)
            assert result == (want if FITS(want) else fraclit.OUT_OF_RANGE), (text, method)
    for text, value in list(zip(texts, values))[:200]:
        assert fraclit.exact(text, mixed=mixed) == value
        assert fraclit.translate(text, mixed=mixed) == value
        assert fraclit.approximate(text, 2**64 - 1, mixed=mixed) == value


def test_pandas_reads_thousands_and_mixed():
    pd = pytest.importorskip("pandas")
    import fraclit.pandas

    series = pd.Series(["1,234.5", None, "5 3/16", "1,23", "-1 1/2"], index=[10, 11, 12, 13, 14])
    frame = fraclit.pandas.translate_series(series, "exact", thousands=",", mixed=True, fractions=True)
    assert frame["status"].tolist() == ["ok", "missing", "ok", "invalid", "ok"]
    assert frame["fraction"].tolist() == [Fraction(2469, 2), None, Fraction(83, 16), None, Fraction(-3, 2)]
    assert frame.index.tolist() == [10, 11, 12, 13, 14]
    with pytest.raises(ValueError, match="thousands=' ' can't go with mixed"):
        fraclit.pandas.translate_series(series, thousands=" ", mixed=True)


def test_pandas_read_csv_with_thousands_and_the_same_texts():
    """pandas' own thousands= on a column of numbers gives the floats; fraclit's
    gives the exact values of the same texts."""
    pd = pytest.importorskip("pandas")
    import io

    import fraclit.pandas

    data = 'price\n"1,234.5"\n"12,345,678.25"\n"-1,000"\n'
    floats = pd.read_csv(io.StringIO(data), thousands=",")["price"].tolist()
    texts = pd.read_csv(io.StringIO(data), dtype=str)["price"]
    frame = fraclit.pandas.translate_series(texts, "exact", thousands=",", fractions=True)
    assert [float(value) for value in frame["fraction"]] == floats


def test_dask_reads_thousands_and_mixed():
    pytest.importorskip("pandas")
    dd = pytest.importorskip("dask.dataframe")
    import pandas as pd

    import fraclit.dask

    series = dd.from_pandas(pd.Series(["1'234", "2-3/8", "x", "-5-1/2"] * 5), npartitions=3)
    frame = fraclit.dask.translate_column(series, "exact", thousands="'", mixed="-").compute(scheduler="sync")
    assert frame["status"].tolist() == ["ok", "ok", "invalid", "ok"] * 5
    assert frame["numerator"].tolist()[:4] == [1234, 19, pd.NA, -11]
    with pytest.raises(ValueError, match="must differ"):
        fraclit.dask.translate_column(series, thousands=".")


class ArrowSchema(ctypes.Structure):
    pass


class ArrowArray(ctypes.Structure):
    pass


SCHEMA_RELEASE = ctypes.CFUNCTYPE(None, ctypes.POINTER(ArrowSchema))
ARRAY_RELEASE = ctypes.CFUNCTYPE(None, ctypes.POINTER(ArrowArray))
ArrowSchema._fields_ = [("format", ctypes.c_char_p), ("name", ctypes.c_char_p),
                        ("metadata", ctypes.c_char_p), ("flags", ctypes.c_int64),
                        ("n_children", ctypes.c_int64), ("children", ctypes.c_void_p),
                        ("dictionary", ctypes.c_void_p), ("release", SCHEMA_RELEASE),
                        ("private_data", ctypes.c_void_p)]
ArrowArray._fields_ = [("length", ctypes.c_int64), ("null_count", ctypes.c_int64),
                       ("offset", ctypes.c_int64), ("n_buffers", ctypes.c_int64),
                       ("n_children", ctypes.c_int64), ("buffers", ctypes.POINTER(ctypes.c_void_p)),
                       ("children", ctypes.c_void_p), ("dictionary", ctypes.c_void_p),
                       ("release", ARRAY_RELEASE), ("private_data", ctypes.c_void_p)]


@SCHEMA_RELEASE
def _release_schema(schema):
    schema.contents.release = SCHEMA_RELEASE()


@ARRAY_RELEASE
def _release_array(array):
    array.contents.release = ARRAY_RELEASE()


class StringColumn:
    """An Arrow column of UTF-8 strings (layout u) made with ctypes, None a
    null, handed over by __arrow_c_array__: the Arrow path's own reading of
    the options, the C interface's record."""

    def __init__(self, texts):
        bits = bytearray((len(texts) + 7) // 8)
        for i, text in enumerate(texts):
            if text is not None:
                bits[i // 8] |= 1 << (i % 8)
        encoded = [(text or "").encode() for text in texts]
        offsets = np.cumsum([0] + [len(data) for data in encoded]).astype(np.int32).tobytes()
        self.keep = [ctypes.create_string_buffer(data, max(len(data), 1))
                     for data in (bytes(bits), offsets, b"".join(encoded))]
        self.buffers = (ctypes.c_void_p * 3)(*[ctypes.addressof(holder) for holder in self.keep])
        self.length = len(texts)
        self.nulls = sum(text is None for text in texts)

    def __arrow_c_array__(self, requested_schema=None):
        new = ctypes.pythonapi.PyCapsule_New
        new.restype = ctypes.py_object
        new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
        schema = ArrowSchema(b"u", b"x", None, 2, 0, None, None, _release_schema, None)
        array = ArrowArray(self.length, self.nulls, 0, 3, 0, self.buffers, None, None, _release_array, None)
        self.keep += [schema, array]
        return (new(ctypes.addressof(schema), b"arrow_schema", None),
                new(ctypes.addressof(array), b"arrow_array", None))


def test_an_arrow_column_reads_thousands_and_mixed():
    column = StringColumn(["1,234.5", None, "5 3/16", "1,23", "-1 1/2"])
    got = results(fraclit.translate_array(column, "exact", thousands=",", mixed=True))
    assert got == [Fraction(2469, 2), fraclit.MISSING, Fraction(83, 16), fraclit.INVALID, Fraction(-3, 2)]
    assert results(fraclit.translate_array(StringColumn(["2 and 3/8", "1\u202f234"]), "exact",
                                           mixed=" and ", thousands="\u00a0")) == [Fraction(19, 8), 1234]
    assert results(fraclit.translate_array(StringColumn(["1,234"]), "exact")) == [fraclit.INVALID]
    with pytest.raises(ValueError, match="syntax='python'"):
        fraclit.translate_array(StringColumn(["1"]), thousands="_", syntax="python")
