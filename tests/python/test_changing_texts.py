# SPDX-License-Identifier: MIT
"""Texts that change while translate_array reads them: an element whose
missing-value check runs Python code (its __class__ property) that empties
the list, replaces elements or drops the last reference to them. The call
reads what the texts were when it started, and nothing it reads is freed
under it (the sanitize workflow runs this file under AddressSanitizer)."""

import numpy as np
import pytest

import fraclit


def element_running(action, claimed):
    """An element that isn't a text: asking its __class__ (as the
    missing-value check does) runs action() and answers `claimed`."""

    class Meddling:
        @property
        def __class__(self):
            action()
            return claimed

    return Meddling()


def texts_of(count=1000, at=3):
    return [f"{i}.5" for i in range(count)], at


def clear(texts):
    texts.clear()


def replace_all(texts):
    texts[:] = [str(i) for i in range(len(texts))]


def drop_each(texts):
    for i in range(len(texts)):
        texts[i] = None


# What the element's code does to the texts, and the containers it does it in.
ACTIONS = {"clears the list": clear, "replaces every element": replace_all, "drops every element": drop_each}


# What the element claims to be: not a missing value (the module's TypeError
# names it), or a numpy float, which the check then asks numpy about (numpy's
# TypeError: it can't tell).
CLAIMS = {int: r"texts\[{at}\] must be str or bytes, not Meddling", np.float64: "isnan"}


@pytest.mark.parametrize("action", list(ACTIONS))
@pytest.mark.parametrize("claimed", list(CLAIMS))
@pytest.mark.parametrize("count, threads", [(1000, 1), (70_000, 4)])
def test_a_list_changed_by_an_elements_check_is_read_as_it_was(action, claimed, count, threads):
    texts, at = texts_of(count)
    texts[at] = element_running(lambda: ACTIONS[action](texts), claimed)
    with pytest.raises(TypeError, match=CLAIMS[claimed].format(at=at)):
        fraclit.translate_array(texts, "exact", threads=threads)


def missing_element_running(action):
    """A numpy float NaN whose check (numpy's isnan, through the ufunc
    override) runs action() first."""

    class MeddlingNaN(np.float32):
        def __array_ufunc__(self, ufunc, method, *inputs, **kwargs):
            action()
            return np.True_

    return MeddlingNaN(np.nan)


@pytest.mark.parametrize("action", list(ACTIONS))
@pytest.mark.parametrize("count, threads", [(1000, 1), (70_000, 4)])
def test_a_list_changed_by_a_missing_elements_check_gives_the_texts_it_had(action, count, threads):
    texts, at = texts_of(count)
    expected = fraclit.translate_array(texts[:at] + [None] + texts[at + 1:], "exact")
    texts[at] = missing_element_running(lambda: ACTIONS[action](texts))
    got = fraclit.translate_array(texts, "exact", threads=threads)
    assert got[2][at] == fraclit.MISSING
    for result, wanted in zip(got, expected):
        assert np.array_equal(result, wanted)


@pytest.mark.parametrize("action", ["replaces every element", "drops every element"])
def test_an_object_array_changed_by_an_elements_check_is_read_as_it_was(action):
    texts = np.array([f"{i}.25" for i in range(2000)], dtype=object)

    def meddle():
        for i in range(len(texts)):
            texts[i] = None if action == "drops every element" else str(i)

    texts[5] = element_running(meddle, int)
    with pytest.raises(TypeError, match=r"texts\[5\] must be str or bytes, not Meddling"):
        fraclit.translate_array(texts, "exact", threads=1)
