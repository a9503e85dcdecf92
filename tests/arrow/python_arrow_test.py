# SPDX-License-Identifier: MIT
"""translate_arrow on Arrow columns made here with ctypes (an object with
__arrow_c_array__ or __arrow_c_stream__, as pyarrow, polars and DuckDB
give), against fraclit_translate_with row by row; and its Arrow results read
back through their capsules."""
import ctypes
import os
import sys

import numpy as np
import pytest

import fraclit
from fraclit import _core as core

# The C records' one ctypes copy, beside the tests one folder up.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from c_record import Fraction64, Options  # noqa: E402


class ArrowSchema(ctypes.Structure):
    pass


class ArrowArray(ctypes.Structure):
    pass


SCHEMA_RELEASE = ctypes.CFUNCTYPE(None, ctypes.POINTER(ArrowSchema))
ARRAY_RELEASE = ctypes.CFUNCTYPE(None, ctypes.POINTER(ArrowArray))
ArrowSchema._fields_ = [("format", ctypes.c_char_p), ("name", ctypes.c_char_p),
                        ("metadata", ctypes.c_char_p), ("flags", ctypes.c_int64),
                        ("n_children", ctypes.c_int64),
                        ("children", ctypes.POINTER(ctypes.POINTER(ArrowSchema))),
                        ("dictionary", ctypes.POINTER(ArrowSchema)),
                        ("release", SCHEMA_RELEASE), ("private_data", ctypes.c_void_p)]
ArrowArray._fields_ = [("length", ctypes.c_int64), ("null_count", ctypes.c_int64),
                       ("offset", ctypes.c_int64), ("n_buffers", ctypes.c_int64),
                       ("n_children", ctypes.c_int64),
                       ("buffers", ctypes.POINTER(ctypes.c_void_p)),
                       ("children", ctypes.POINTER(ctypes.POINTER(ArrowArray))),
                       ("dictionary", ctypes.POINTER(ArrowArray)),
                       ("release", ARRAY_RELEASE), ("private_data", ctypes.c_void_p)]


class ArrowArrayStream(ctypes.Structure):
    pass


GET_SCHEMA = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ArrowArrayStream),
                              ctypes.POINTER(ArrowSchema))
GET_NEXT = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ArrowArrayStream),
                            ctypes.POINTER(ArrowArray))
GET_LAST_ERROR = ctypes.CFUNCTYPE(ctypes.c_char_p, ctypes.POINTER(ArrowArrayStream))
STREAM_RELEASE = ctypes.CFUNCTYPE(None, ctypes.POINTER(ArrowArrayStream))
ArrowArrayStream._fields_ = [("get_schema", GET_SCHEMA), ("get_next", GET_NEXT),
                             ("get_last_error", GET_LAST_ERROR), ("release", STREAM_RELEASE),
                             ("private_data", ctypes.c_void_p)]

capsule_new = ctypes.pythonapi.PyCapsule_New
capsule_new.restype = ctypes.py_object
capsule_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
capsule_pointer.restype = ctypes.c_void_p
capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]

library = ctypes.CDLL(os.environ.get("FRACLIT_LIBRARY", None) or core.__file__)


OK, MISSING = 0, 4
BLANKS = (" ", "\t", "\n", "\v", "\f", "\r")


def expected(text, method=0, syntax=0, separator=ord(".")):
    """What one element gives: fraclit_translate_with's answer (reduced where
    the module reduces), a null or blank text missing."""
    if text is None:
        return (0, 0, MISSING)
    if text.strip("".join(BLANKS)) == "":
        return (0, 0, MISSING)
    options = Options(ctypes.sizeof(Options), method, 0, syntax, separator,
                      1 if method == 0 else 0, 0, 0, 0, 0, 0)
    result = Fraction64()
    data = text.encode()
    status = library.fraclit_translate_with(data, ctypes.c_size_t(len(data)),
                                            ctypes.byref(options), ctypes.byref(result))
    return (result.numerator, result.denominator, status)


@SCHEMA_RELEASE
def release_schema(schema):
    schema.contents.release = SCHEMA_RELEASE()


@ARRAY_RELEASE
def release_array(array):
    array.contents.release = ARRAY_RELEASE()


class Column:
    """A string column of `texts` (None: null) in layout u, U or vu, the
    first `offset` of them before the array's offset."""

    def __init__(self, texts, layout="u", offset=0):
        self.keep = []
        bits = bytearray((len(texts) + 7) // 8)
        for i, text in enumerate(texts):
            if text is not None:
                bits[i // 8] |= 1 << (i % 8)
        validity = self.buffer(bytes(bits))
        if layout in ("u", "U"):
            data = b"".join((text or "").encode() for text in texts)
            ends = np.cumsum([0] + [len((text or "").encode()) for text in texts])
            offsets = ends.astype(np.int32 if layout == "u" else np.int64).tobytes()
            buffers = [validity, self.buffer(offsets), self.buffer(data or b"\0")]
        else:
            views, data = bytearray(), bytearray(b"pad")
            for text in texts:
                raw = (text or "").encode()
                if len(raw) <= 12:
                    views += len(raw).to_bytes(4, "little") + raw.ljust(12, b"\0")
                else:
                    views += (len(raw).to_bytes(4, "little") + raw[:4] + (0).to_bytes(4, "little")
                              + len(data).to_bytes(4, "little"))
                    data += raw
            sizes = len(data).to_bytes(8, "little")
            buffers = [validity, self.buffer(bytes(views)), self.buffer(bytes(data)),
                       self.buffer(sizes)]
        self.buffers = (ctypes.c_void_p * len(buffers))(*buffers)
        self.format = layout.encode()
        self.length = len(texts) - offset
        self.offset = offset
        self.nulls = sum(text is None for text in texts[offset:])

    def buffer(self, data):
        holder = ctypes.create_string_buffer(data, len(data))
        self.keep.append(holder)
        return ctypes.cast(holder, ctypes.c_void_p).value

    def structs(self):
        schema = ArrowSchema(self.format, b"x", None, 2, 0, None, None, release_schema, None)
        array = ArrowArray(self.length, self.nulls, self.offset, len(self.buffers), 0,
                           self.buffers, None, None, release_array, None)
        self.keep += [schema, array]
        return schema, array

    def __arrow_c_array__(self, requested_schema=None):
        schema, array = self.structs()
        return (capsule_new(ctypes.addressof(schema), b"arrow_schema", None),
                capsule_new(ctypes.addressof(array), b"arrow_array", None))


class Stream:
    """The chunks of several columns as an __arrow_c_stream__."""

    def __init__(self, columns):
        self.columns = columns
        self.next = 0
        self.stream = ArrowArrayStream(GET_SCHEMA(self.get_schema), GET_NEXT(self.get_next),
                                       GET_LAST_ERROR(lambda s: None),
                                       STREAM_RELEASE(self.release), None)
        self.released = False

    def get_schema(self, stream, out):
        schema, _ = self.columns[0].structs()
        out[0] = schema
        return 0

    def get_next(self, stream, out):
        if self.next == len(self.columns):
            out[0].release = ARRAY_RELEASE()
            return 0
        _, array = self.columns[self.next].structs()
        self.next += 1
        out[0] = array
        return 0

    def release(self, stream):
        self.released = True
        stream.contents.release = STREAM_RELEASE()

    def __arrow_c_stream__(self, requested_schema=None):
        return capsule_new(ctypes.addressof(self.stream), b"arrow_array_stream", None)


TEXTS = ["1.5", "-2.5e-2", "", "   ", "abc", "1E5", "0.333333333", "1.2e20", None, "  3.25  ",
         "3.14159265358979323846", "1,5", "0", None, "123456789012", "1234567890123", "+7",
         "1_000.5", "2,75", "9.99999999e12"]
CELLS = [TEXTS[(i * 7) % len(TEXTS)] for i in range(300)]


def translated(source, method=0, syntax=0, separator=ord(".")):
    numerators, denominators, statuses = core.translate_arrow(source, method, 0, syntax,
                                                              separator)
    assert numerators.dtype == np.int64 and denominators.dtype == np.uint64
    assert statuses.dtype == np.uint8
    return list(zip(numerators.tolist(), denominators.tolist(), statuses.tolist()))


@pytest.mark.parametrize("layout", ["u", "U", "vu"])
@pytest.mark.parametrize("offset", [0, 1, 9, 64])
def test_each_layout_and_offset_gives_the_row_by_row_answers(layout, offset):
    column = Column(CELLS, layout, offset)
    assert translated(column) == [expected(text) for text in CELLS[offset:]]


@pytest.mark.parametrize("method, syntax, separator", [(1, 0, ord(".")), (0, 1, ord(".")),
                                                       (0, 0, ord(","))])
def test_options(method, syntax, separator):
    column = Column(CELLS, "vu", 3)
    assert translated(column, method, syntax, separator) == [
        expected(text, method, syntax, separator) for text in CELLS[3:]]


def test_a_stream_of_chunks_is_joined():
    chunks = [CELLS[:100], CELLS[100:101], [], CELLS[101:]]
    stream = Stream([Column(chunk, "U") for chunk in chunks])
    assert translated(stream) == [expected(text) for text in CELLS]
    assert stream.released


def read_struct(result):
    """The rows of an ArrowResult, through its capsules, and its formats."""
    schema_capsule, array_capsule = result.__arrow_c_array__()
    schema = ArrowSchema.from_address(capsule_pointer(schema_capsule, b"arrow_schema"))
    array = ArrowArray.from_address(capsule_pointer(array_capsule, b"arrow_array"))
    formats = [schema.children[i].contents.format for i in range(schema.n_children)]
    rows = []
    children = [array.children[i].contents for i in range(array.n_children)]
    values = [ctypes.cast(children[0].buffers[1], ctypes.POINTER(ctypes.c_int64)),
              ctypes.cast(children[1].buffers[1], ctypes.POINTER(ctypes.c_uint64)),
              ctypes.cast(children[2].buffers[1], ctypes.POINTER(ctypes.c_int8))]
    bits = ctypes.cast(children[0].buffers[0], ctypes.POINTER(ctypes.c_uint8))
    for i in range(array.length):
        row = (values[0][i], values[1][i], values[2][i])
        assert bool(bits[i // 8] >> (i % 8) & 1) == (row[2] == OK)
        rows.append(row)
    return schema.format, formats, rows


def test_arrow_results_are_a_struct_exported_as_often_as_asked():
    result = core.translate_arrow(Column(CELLS, "u", 5), 0, 0, 0, ord("."), arrow=True)
    assert len(result) == len(CELLS) - 5
    want = [expected(text) for text in CELLS[5:]]
    for _ in range(2):
        top, formats, rows = read_struct(result)
        assert (top, formats) == (b"+s", [b"l", b"L", b"c"])
        assert rows == want


def test_a_stream_gives_a_stream_of_results():
    stream = Stream([Column(CELLS[:50], "vu"), Column(CELLS[50:], "vu")])
    result = core.translate_arrow(stream, 0, 0, 0, ord("."), arrow=True)
    assert result.chunks == 2
    capsule = result.__arrow_c_stream__()
    exported = ArrowArrayStream.from_address(capsule_pointer(capsule, b"arrow_array_stream"))
    lengths = []
    while True:
        array = ArrowArray()
        assert exported.get_next(ctypes.byref(exported), ctypes.byref(array)) == 0
        if not array.release:
            break
        lengths.append(array.length)
        array.release(ctypes.byref(array))
    assert lengths == [50, len(CELLS) - 50]


def test_faults_are_exceptions():
    column = Column(CELLS, "u")
    column.format = b"i"
    with pytest.raises(TypeError, match="unsupported format"):
        core.translate_arrow(column, 0, 0, 0, ord("."))
    column = Column(CELLS, "u")
    column.length = -1
    with pytest.raises(ValueError, match="bad length"):
        core.translate_arrow(column, 0, 0, 0, ord("."))
    with pytest.raises(ValueError, match="invalid options"):
        core.translate_arrow(Column(CELLS), 9, 0, 0, ord("."))
    with pytest.raises(TypeError, match="__arrow_c_array__"):
        core.translate_arrow([1, 2], 0, 0, 0, ord("."))


@pytest.mark.parametrize("layout", ["u", "U", "vu"])
@pytest.mark.parametrize("missing", ["missing", "invalid"])
def test_translate_array_takes_an_arrow_column_as_it_takes_a_list(layout, missing):
    cells = CELLS + ["NA", " NA ", "na"]
    listed = fraclit.translate_array(cells, "exact", missing=missing, na_values=["NA"])
    arrowed = fraclit.translate_array(Column(cells, layout), "exact", missing=missing,
                                      na_values=["NA"])
    for got, want in zip(arrowed, listed):
        assert got.tolist() == want.tolist()
    result = fraclit.translate_array(Column(cells, layout), "exact", missing=missing,
                                     na_values=["NA"], arrow=True)
    _, _, rows = read_struct(result)
    assert [row[2] for row in rows] == listed[2].tolist()


def test_arrow_true_needs_an_arrow_column():
    with pytest.raises(TypeError, match="Arrow column"):
        fraclit.translate_array(["1.5"], arrow=True)
