# SPDX-License-Identifier: MIT
"""The words of the options come from one table, the module's: the package's
Literal types and constants are made of it, the stubs' Literal types say the
same words, and each word the table holds is taken where its keyword is (and
a word it doesn't hold refused) by translate_array and the scalar calls; and
the stubs give the Python functions the parameters they have."""

import ast
import importlib
import inspect
import typing

import pytest

import fraclit

# Each Literal type of the package: the module's words it is made of, and how
# a word is given to translate_array and (where one takes it) a scalar call.
TYPES = {
    "Method": (tuple(fraclit._core.METHODS) + ("default",),
               lambda word: fraclit.translate_array(["1.5"], word, **{"bounded": {"max_denominator": 9},
                                                                      "grid": {"denominator": 4}}.get(word, {})),
               None),
    "Mode": (tuple(fraclit._core.MODES),
             lambda word: fraclit.translate_array(["1.5"], mode=word, max_denominator=9 if word == "bounded" else None),
             None),
    "Syntax": (tuple(fraclit._core.SYNTAXES), lambda word: fraclit.translate_array(["1.5"], syntax=word),
               lambda word: fraclit.exact("1.5", syntax=word)),
    "DecimalSeparator": (fraclit._core.DECIMAL_SEPARATORS,
                         lambda word: fraclit.translate_array(["1"], decimal_separator=word),
                         lambda word: fraclit.translate("1", decimal_separator=word)),
    "Rounding": (fraclit._core.ROUNDINGS,
                 lambda word: fraclit.translate_array(["1.5"], "grid", denominator=4, rounding=word),
                 lambda word: fraclit.grid("1.5", 4, rounding=word)),
    "Fit": (fraclit._core.FITS, lambda word: fraclit.translate_array(["1.5"], "bounded", fit=word),
            lambda word: fraclit.approximate("1.5", fit=word)),
    "MissingChoice": (fraclit._core.MISSING_CHOICES, lambda word: fraclit.translate_array([" "], missing=word),
                      None),
    # The full stop groups under the decimal comma, which it may not be.
    "Thousands": (fraclit._core.THOUSANDS,
                  lambda word: fraclit.translate_array(["1"], thousands=word,
                                                       decimal_separator="," if word == "." else "."),
                  lambda word: fraclit.exact("1", thousands=word, decimal_separator="," if word == "." else ".")),
}


def stub_literals():
    """Each `Name = Literal[...]` of the package's stub, with its words."""
    path = fraclit.__file__.replace("__init__.py", "__init__.pyi")
    with open(path) as stub:
        tree = ast.parse(stub.read(), path)
    literals = {}
    for node in tree.body:
        value = node.value if isinstance(node, (ast.Assign, ast.AnnAssign)) else None
        if isinstance(value, ast.Subscript) and getattr(value.value, "id", None) == "Literal":
            elements = value.slice.elts if isinstance(value.slice, ast.Tuple) else [value.slice]
            target = node.targets[0] if isinstance(node, ast.Assign) else node.target
            literals[target.id] = tuple(element.value for element in elements)
    return literals


def test_the_stubs_literal_types_say_the_modules_words():
    assert stub_literals() == {name: words for name, (words, _, _) in TYPES.items()}


def test_the_packages_literal_types_are_the_modules_words():
    runtime = {name: typing.get_args(value) for name, value in vars(fraclit).items()
               if typing.get_origin(value) is typing.Literal}
    assert runtime == {name: words for name, (words, _, _) in TYPES.items()}


def test_the_packages_constants_are_the_modules():
    for name in ("METHODS", "MODES", "SYNTAXES", "STATUS_NAMES"):
        assert getattr(fraclit, name) == getattr(fraclit._core, name), name
    assert fraclit.STATUS_NAMES[fraclit.OUT_OF_RANGE] == "out-of-range"
    assert [fraclit.STATUS_NAMES[status] for status in (fraclit.OK, fraclit.INVALID, fraclit.MISSING)] == [
        "ok", "invalid", "missing"]
    assert fraclit.METHODS == {"continued-fraction": 0, "exact": 1, "bounded": 2, "grid": 3}


def test_the_modules_words_are_the_librarys_names():
    # The library's table, as fraclit-translate and the SQL functions read it
    # too: fit=None is the library's "none", which the module doesn't take.
    assert fraclit._core.SYNTAXES == {"strict": 0, "python": 1}
    assert fraclit._core.ROUNDINGS == ("half-even", "half-up", "down", "up", "toward-zero")
    assert fraclit._core.FITS == ("int32", "uint32", "int16")
    assert fraclit._core.STATUS_NAMES == ("ok", "invalid", "out-of-range", "out-of-memory", "missing")
    with pytest.raises(ValueError, match="fit must be"):
        fraclit.approximate("1.5", fit="none")


@pytest.mark.parametrize("name", list(TYPES))
def test_every_word_of_the_table_is_taken_and_no_other(name):
    words, batch, scalar = TYPES[name]
    for call in filter(None, (batch, scalar)):
        for word in words:
            call(word)
        for other in [word for word in (words[0].upper(), words[0] + " ", "", 1) if word not in words]:
            with pytest.raises(ValueError, match=r"must be (one of )?'"):
                call(other)


def stub_parameters(stub, function):
    """A function's parameters in a stub: (name, kind) in order."""
    path = fraclit.__file__.replace("__init__.py", stub)
    with open(path) as text:
        tree = ast.parse(text.read(), path)
    found = next(node for node in tree.body if isinstance(node, ast.FunctionDef) and node.name == function)
    return ([(argument.arg, "POSITIONAL_OR_KEYWORD") for argument in found.args.args]
            + [(argument.arg, "KEYWORD_ONLY") for argument in found.args.kwonlyargs])


@pytest.mark.parametrize("module, stub, function", [
    ("fraclit", "__init__.pyi", "translate_array"),
    ("fraclit.pandas", "pandas.pyi", "translate_series"),
    ("fraclit.pandas", "pandas.pyi", "frame_of"),
    ("fraclit.dask", "dask.pyi", "translate_column"),
])
def test_the_stubs_give_each_python_function_its_parameters(module, stub, function):
    pytest.importorskip("pandas")
    if module == "fraclit.dask":
        pytest.importorskip("dask.dataframe")
    signature = inspect.signature(getattr(importlib.import_module(module), function))
    assert stub_parameters(stub, function) == [(name, parameter.kind.name)
                                               for name, parameter in signature.parameters.items()]
