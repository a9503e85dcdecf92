# SPDX-License-Identifier: MIT
"""The C interface's records as <fraclit/fraclit.h> lays them out this
version, for the tests that call the library through ctypes (one copy, to
follow the header: tests that check older layouts keep their own)."""

import ctypes


class Fraction64(ctypes.Structure):
    """fraclit_fraction."""
    _fields_ = [("numerator", ctypes.c_int64), ("denominator", ctypes.c_uint64)]


class Text(ctypes.Structure):
    """fraclit_text."""
    _fields_ = [("data", ctypes.c_char_p), ("length", ctypes.c_size_t)]


class Options(ctypes.Structure):
    """fraclit_options, every field of this version."""
    _fields_ = [("size", ctypes.c_uint32), ("method", ctypes.c_int32),
                ("max_denominator", ctypes.c_uint64), ("syntax", ctypes.c_int32),
                ("decimal_separator", ctypes.c_int32), ("reduce", ctypes.c_int32),
                ("max_numerator", ctypes.c_uint64), ("denominator", ctypes.c_uint64),
                ("rounding", ctypes.c_int32), ("keep_denominator", ctypes.c_int32),
                ("fit", ctypes.c_int32), ("missing_token_count", ctypes.c_uint64),
                ("missing_tokens", ctypes.POINTER(Text)), ("missing", ctypes.c_int32),
                ("unused_invalid", ctypes.c_int32), ("mixed_separator_length", ctypes.c_uint64),
                ("mixed_separator", ctypes.c_char_p), ("group_separator", ctypes.c_int32),
                ("mixed", ctypes.c_int32)]
