# SPDX-License-Identifier: MIT
"""The Python interface: results, failures and their messages, argument
types, the constants, the version and the documentation."""

import ast
import pydoc
import re
from fractions import Fraction

import numpy as np
import pytest

import fraclit
import fraclit.dask
import fraclit.pandas

# text, translate, exact, approximate with a bound of 100
VALUES = [
    ("2.5e-2", Fraction(1, 40), Fraction(1, 40), Fraction(1, 40)),
    ("0.333333333", Fraction(333333355, 1000000066), Fraction(333333333, 10**9), Fraction(1, 3)),
    ("-0.75", Fraction(-3, 4), Fraction(-3, 4), Fraction(-3, 4)),
    ("  12 \n", Fraction(12), Fraction(12), Fraction(12)),
    (".5", Fraction(1, 2), Fraction(1, 2), Fraction(1, 2)),
    ("0", Fraction(0), Fraction(0), Fraction(0)),
    ("-0.0e5", Fraction(0), Fraction(0), Fraction(0)),
    ("3.14159265358979", Fraction(208341, 66317), Fraction(314159265358979, 10**14), Fraction(311, 99)),
    ("-9223372036854775808", Fraction(-(2**63)), Fraction(-(2**63)), Fraction(-(2**63))),
    ("0.75e19", Fraction(75 * 10**17), Fraction(75 * 10**17), Fraction(75 * 10**17)),
]


@pytest.mark.parametrize("text, translated, exact, bounded", VALUES)
def test_each_function_gives_its_fraction_for_str_and_bytes(text, translated, exact, bounded):
    for given in (text, text.encode()):
        assert fraclit.translate(given) == translated
        assert fraclit.exact(given) == exact
        assert fraclit.approximate(given, 100) == bounded


@pytest.mark.parametrize("text", ["0.5", "-2.5e-2", "123456789.987654321", "0.75e19", "0.333333333"])
def test_results_are_true_fractions_in_lowest_terms(text):
    for result in (fraclit.translate(text), fraclit.exact(text), fraclit.approximate(text, 10**6)):
        assert type(result) is Fraction
        called = Fraction(result.numerator, result.denominator)
        assert (result.numerator, result.denominator) == (called.numerator, called.denominator)
        assert hash(result) == hash(called) and repr(result) == repr(called) and str(result) == str(called)
        assert result + 1 - 1 == called and result * 2 == called * 2


# text, the exception of translate, of exact, of approximate (bound 10), the message's reason
FAILURES = [
    ("1.2E3", ValueError, ValueError, ValueError,
     "not a number literal: the exponent marker is a lower-case 'e'"),
    ("", ValueError, ValueError, ValueError, "not a number literal: the text is empty"),
    ("+5", ValueError, ValueError, ValueError,
     "not a number literal: a leading '+' is not allowed (write the number without it)"),
    ("1,299.00", ValueError, ValueError, ValueError,
     "not a number literal: ',' is not allowed (write digits without grouping; ',' is the decimal separator only "
     "where the decimal comma is chosen); decimal_separator=\",\" chooses it"),
    ("1\x002", ValueError, ValueError, ValueError, "not a number literal: a NUL byte is not allowed"),
    ("½", ValueError, ValueError, ValueError, "not a number literal: a byte that isn't ASCII is not "
     "allowed (only the ASCII digits, '-', '.' and 'e' make a literal)"),
    ("\ud800", ValueError, ValueError, ValueError, "not a number literal: a byte that isn't ASCII is "
     "not allowed (only the ASCII digits, '-', '.' and 'e' make a literal)"),
    ("1.2e20", OverflowError, OverflowError, OverflowError, "out of range"),
    ("1e19", OverflowError, OverflowError, OverflowError, "out of range"),
    ("6e-20", None, OverflowError, None, "out of range"),
    ("1e-20", OverflowError, OverflowError, None, "out of range"),
    ("0.30000000000000000001", None, OverflowError, None, "out of range"),
]


# What each function's OverflowError adds after "out of range": the
# library's words for its method (translate's name the value's double), and
# the module's own hint.
DOESNT_FIT = "the value doesn't fit a 64-bit fraction: its double, "
OUT_OF_RANGE_REASONS = {
    "translate": {
        "1.2e20": DOESNT_FIT + "1.2e+20, is outside -2^63 ... 2^63 - 1",
        "1e19": DOESNT_FIT + "1e+19, is outside -2^63 ... 2^63 - 1",
        "1e-20": DOESNT_FIT + "1e-20, is too small for a 64-bit denominator; "
                 "fraclit.approximate(text, max_denominator=N) gives the closest fraction over at most N",
    },
    "exact": "its lowest terms don't fit a 64-bit fraction",
    "approximate": "the closest fraction's numerator doesn't fit 64 bits",
}


@pytest.mark.parametrize("text, on_translate, on_exact, on_approximate, reason", FAILURES)
def test_failures_raise_as_pythons_parsers_do_quoting_the_text(text, on_translate, on_exact, on_approximate,
                                                               reason):
    calls = [(fraclit.translate, (), on_translate), (fraclit.exact, (), on_exact),
             (fraclit.approximate, (10,), on_approximate)]
    for function, extra, expected in calls:
        if expected is None:
            function(text, *extra)
            continue
        with pytest.raises(expected) as raised:
            function(text, *extra)
        if expected is OverflowError:
            words = OUT_OF_RANGE_REASONS[function.__name__]
            words = words[text] if isinstance(words, dict) else words
            assert str(raised.value) == f"{text!r}: {reason}: {words}"
        else:
            assert str(raised.value) == f"{text!r}: {reason}"


@pytest.mark.parametrize("text, syntax, words", [
    ("9223372036854775807", "strict", DOESNT_FIT + "9223372036854775808, is outside -2^63 ... 2^63 - 1 (the exact "
     "method gives 9223372036854775807/1); fraclit.exact() chooses it"),
    ("9_223_372_036_854_775_807", "python", DOESNT_FIT + "9223372036854775808, is outside -2^63 ... 2^63 - 1 (the "
     "exact method gives 9223372036854775807/1); fraclit.exact() chooses it"),
    ("-5e-20", "strict", DOESNT_FIT + "-5e-20, is too small for a 64-bit denominator; "
     "fraclit.approximate(text, max_denominator=N) gives the closest fraction over at most N"),
    ("18446744073709551616/1", "python", "the value doesn't fit a 64-bit fraction"),
])
def test_translates_overflow_names_the_double_and_the_call_that_fits(text, syntax, words):
    with pytest.raises(OverflowError) as raised:
        fraclit.translate(text, syntax=syntax)
    assert str(raised.value) == f"{text!r}: out of range: {words}"
    assert "--" not in str(raised.value)


def test_a_long_text_is_quoted_cut_short():
    text = "7" * 1000 + "x"
    with pytest.raises(ValueError) as raised:
        fraclit.exact(text)
    assert str(raised.value) == (repr("7" * 200) +
                                 "...: not a number literal: unexpected characters after the number")
    with pytest.raises(ValueError) as raised:
        fraclit.exact(text.encode())
    assert str(raised.value).startswith("b'777")


@pytest.mark.parametrize("wrong", [12, 1.5, None, bytearray(b"1"), memoryview(b"1"), ["1"], Fraction(1)])
def test_a_text_that_is_neither_str_nor_bytes_is_a_type_error(wrong):
    for call in (fraclit.translate, fraclit.exact, lambda text: fraclit.approximate(text, 10)):
        with pytest.raises(TypeError, match="must be str or bytes"):
            call(wrong)


@pytest.mark.parametrize("bound, error", [(0, ValueError), (-1, ValueError), (2**64, OverflowError),
                                          (1.5, TypeError), ("10", TypeError)])
def test_max_denominator_out_of_its_range_or_type(bound, error):
    with pytest.raises(error):
        fraclit.approximate("0.5", bound)
    with pytest.raises(error):
        fraclit.translate_array(["0.5"], "bounded", bound)
    with pytest.raises(TypeError):
        fraclit.approximate("0.5", None)


def test_max_denominator_takes_the_whole_uint64_range_and_any_integer():
    assert fraclit.approximate("0.1", 2**64 - 1) == Fraction(1, 10)
    assert fraclit.approximate("0.5", 1) == Fraction(0)
    assert fraclit.approximate("-0.5", True) == Fraction(-1)
    assert fraclit.approximate("3.14159265358979", np.uint16(1000)) == Fraction(355, 113)


def test_status_constants_are_the_c_interfaces_numbers():
    assert (fraclit.OK, fraclit.INVALID, fraclit.OUT_OF_RANGE, fraclit.NO_MEMORY) == (0, 1, 2, 3)
    assert (fraclit.OUT_OF_MEMORY, fraclit.MISSING) == (3, 4)
    assert fraclit.MODES == {"default": 0, "exact": 1, "bounded": 2}
    assert fraclit.METHODS == {"continued-fraction": 0, "exact": 1, "bounded": 2, "grid": 3}
    assert fraclit.STATUS_NAMES == ("ok", "invalid", "out-of-range", "out-of-memory", "missing")


def test_translate_array_gives_one_element_per_text_and_never_raises_for_a_text():
    numerators, denominators, statuses = fraclit.translate_array(["1.5", "x", "1e30", b"-2.5e-2", ""])
    assert numerators.dtype == np.int64 and denominators.dtype == np.uint64 and statuses.dtype == np.uint8
    assert numerators.tolist() == [3, 0, 0, -1, 0]
    assert denominators.tolist() == [2, 0, 0, 40, 0]
    assert statuses.tolist() == [fraclit.OK, fraclit.INVALID, fraclit.OUT_OF_RANGE, fraclit.OK, fraclit.MISSING]


@pytest.mark.parametrize("texts", [[], (), np.array([], dtype="S1"), np.array([], dtype="U1"),
                                   np.array([], dtype=object)])
def test_translate_array_of_nothing_gives_empty_arrays(texts):
    results = fraclit.translate_array(texts)
    assert [result.shape for result in results] == [(0,)] * 3


def test_translate_array_keeps_the_shape_of_a_numpy_array_of_any_layout():
    grid = np.array([["1", "2.5"], ["x", "-3e-1"]], dtype="U")
    numerators, denominators, statuses = fraclit.translate_array(grid)
    assert numerators.shape == (2, 2) and numerators.tolist() == [[1, 5], [0, -3]]
    columns = fraclit.translate_array(grid.T)  # not C-contiguous
    assert columns[0].tolist() == [[1, 0], [5, -3]]
    stepped = np.array(["1", "junk", "2", "junk"], dtype="S")[::2]
    assert fraclit.translate_array(stepped)[0].tolist() == [1, 2]
    swapped = np.array(["0.5", "7"], dtype=">U3")
    assert fraclit.translate_array(swapped)[0].tolist() == [1, 7]
    # An offset of one byte: code points that don't start on a 4-byte boundary.
    unaligned = np.frombuffer(b"\0" + np.array(["1.5", "-2", "x"], dtype="U3").tobytes(), dtype="U3",
                              offset=1)
    assert not unaligned.flags.aligned
    assert fraclit.translate_array(unaligned)[0].tolist() == [3, -2, 0]


def test_translate_array_takes_other_iterables_and_array_likes():
    assert fraclit.translate_array(iter(["1", "2"]))[0].tolist() == [1, 2]
    assert fraclit.translate_array(text for text in ("3", b"4"))[0].tolist() == [3, 4]


@pytest.mark.parametrize("texts, message", [
    ("1.5", "not one str or bytes"), (b"1.5", "not one str or bytes"),
    (["1", 2], r"texts\[1\] must be str or bytes, not int"),
    (np.array(["1", 2.5], dtype=object), r"texts\[1\] must be str or bytes, not float \(read the column as text"),
    (np.array([1.5, 2.5]), r"dtype S, U or object, not float64: read the column as text.*dtype=str"),
    ({"1.5": 1}, "not a dict"),
])
def test_translate_array_refuses_what_holds_no_texts(texts, message):
    with pytest.raises(TypeError, match=message):
        fraclit.translate_array(texts)


@pytest.mark.parametrize("mode, bound, message", [
    ("fast", None, "method must be one of"), ("bounded", None, "needs max_denominator"),
    ("exact", 10, "for method='bounded' only"), ("default", 10, "for method='bounded' only"),
    ("continued-fraction", 10, "for method='bounded' only"),
])
def test_translate_array_refuses_a_mode_and_bound_that_disagree(mode, bound, message):
    with pytest.raises(ValueError, match=message):
        fraclit.translate_array(["1"], mode, bound)


def test_translate_array_threads_must_be_positive():
    with pytest.raises(ValueError, match="threads"):
        fraclit.translate_array(["1"], threads=0)


def test_version_is_the_one_project_sets(source_dir):
    found = re.search(r"project\(\s*fraclit\s+VERSION\s+(\d+\.\d+\.\d+)", (source_dir / "CMakeLists.txt").read_text())
    assert fraclit.__version__ == found.group(1)
    assert fraclit._core.header_version == fraclit.__version__


def test_the_fractions_are_made_without_calling_fraction_again():
    # The module checks at import that filling Fraction's slots gives what
    # Fraction(n, d) gives; on this Python it must be the fast way.
    assert fraclit._core.fast_fractions


def test_help_reads_well():
    page = pydoc.render_doc(fraclit, renderer=pydoc.plaintext)
    options = '*, syntax="strict", decimal_separator=".", thousands=None, mixed=None) -> Fraction'
    for name in (f"translate(text, {options}", f"exact(text, {options}",
                 f"approximate(text, max_denominator, {options}", "translate_array(texts", "lowest terms",
                 "OUT_OF_RANGE", "MISSING"):
        assert name in page, name
    for function in (fraclit.translate, fraclit.exact, fraclit.approximate, fraclit.translate_array,
                     fraclit.dask.translate_column, fraclit.pandas.translate_series):
        assert len(function.__doc__) > 200


def stub_names(path):
    tree = ast.parse(path.read_text(), str(path))
    return {node.target.id if isinstance(node, ast.AnnAssign) else node.name
            for node in tree.body
            if isinstance(node, (ast.FunctionDef, ast.AnnAssign, ast.ClassDef))}


def test_the_stubs_name_every_public_name(source_dir):
    package = source_dir / "python" / "fraclit"
    assert set(fraclit.__all__) <= stub_names(package / "__init__.pyi")
    compiled = {name for name in dir(fraclit._core) if not name.startswith("__")}
    assert compiled == stub_names(package / "_core.pyi")
    assert {"translate_column", "COLUMNS"} <= stub_names(package / "dask.pyi")
    public = {name for name in vars(fraclit.pandas) if not name.startswith("_")} - {"Any", "Iterable", "Optional", "np",
                                                                                   "pd", "fraclit"}
    assert public == stub_names(package / "pandas.pyi")


def test_every_type_the_stub_names_is_there_at_run_time(source_dir):
    # A type checker takes `from fraclit import Fit` from the stub; the import must work too.
    tree = ast.parse((source_dir / "python" / "fraclit" / "__init__.pyi").read_text())
    aliases = {target.id for node in tree.body if isinstance(node, ast.Assign) for target in node.targets}
    assert {"Text", "Method", "Mode", "Syntax", "DecimalSeparator", "Rounding", "Fit"} <= aliases
    assert [name for name in sorted(aliases) if not hasattr(fraclit, name)] == []


def literal_names(tree, alias):
    """The strings of `alias = Literal[...]` in a stub."""
    for node in tree.body:
        if isinstance(node, ast.Assign) and [target.id for target in node.targets] == [alias]:
            assert isinstance(node.value, ast.Subscript) and node.value.value.id == "Literal"
            return {element.value for element in node.value.slice.elts}
    raise AssertionError(f"no {alias} in the stub")


def annotations(tree, function):
    found = next(node for node in tree.body if isinstance(node, ast.FunctionDef) and node.name == function)
    arguments = found.args.args + found.args.kwonlyargs
    return {argument.arg: ast.unparse(argument.annotation) for argument in arguments}, ast.unparse(found.returns)


def test_the_stubs_name_each_method_so_that_a_type_checker_refuses_a_misspelt_one(source_dir):
    package = source_dir / "python" / "fraclit"
    tree = ast.parse((package / "__init__.pyi").read_text())
    assert literal_names(tree, "Method") == set(fraclit.METHODS) | {"default"}
    assert literal_names(tree, "Mode") == set(fraclit.MODES)
    arguments, _ = annotations(tree, "translate_array")
    assert (arguments["method"], arguments["mode"]) == ("Method", "Optional[Mode]")
    arguments, returned = annotations(ast.parse((package / "pandas.pyi").read_text()), "translate_series")
    assert (arguments["series"], arguments["method"], arguments["mode"], returned) == (
        "pd.Series", "Method", "Optional[Mode]", "pd.DataFrame")
    arguments, returned = annotations(ast.parse((package / "dask.pyi").read_text()), "translate_column")
    assert (arguments["texts"], arguments["method"], arguments["mode"], returned) == (
        "Union[dask.dataframe.Series, dask.bag.Bag]", "Method", "Optional[Mode]", "dask.dataframe.DataFrame")


@pytest.mark.parametrize("method, mode", [("continued-fraction", None), ("default", None), (None, "default"),
                                          ("exact", None), (None, "exact")])
def test_method_and_its_older_name_mode_give_the_same_translation(method, mode):
    texts = ["0.333333333", "2.5e-2", "x"]
    arguments = {"mode": mode} if method is None else {"method": method}
    expected = fraclit.translate_array(texts, "exact" if "exact" in (method, mode) else "continued-fraction")
    for got, want in zip(fraclit.translate_array(texts, **arguments), expected):
        assert np.array_equal(got, want)


def test_method_and_mode_together_are_refused():
    with pytest.raises(ValueError, match="not both"):
        fraclit.translate_array(["1"], "exact", mode="exact")


def test_the_docstrings_examples_hold():
    examples = 0
    for function in (fraclit.translate, fraclit.exact, fraclit.approximate):
        for call, result in re.findall(r"(\w+\(\"[^\"]*\"(?:, \d+)?\)) is (Fraction\([-\d, ]+\))",
                                       " ".join(function.__doc__.split())):
            assert eval(f"fraclit.{call}") == eval(result), call
            examples += 1
    assert examples >= 4
