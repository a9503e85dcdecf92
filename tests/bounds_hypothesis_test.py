# SPDX-License-Identifier: MIT
"""fraclit-translate --max-numerator/--max-denominator and --fit against a
search written here with Python's limit_denominator, on literals and bounds
that hypothesis draws (bounds up to 2^64 - 1).

The search: for x > 0 and bounds M (numerator) and D (denominator), every
fraction with a denominator up to D1 = min(D, floor(M / x)) has a numerator
the bound allows on either side of x, so the closest of them is
Fraction(x).limit_denominator(D1); every allowed fraction with a larger
denominator lies below x, the largest of them M / (D1 + 1). The closest of
the two is the answer (by symmetry for x < 0). Ties are the C++ tests'
business: here a result must keep to the bounds and be exactly as close as
the search's.

Usage: bounds_hypothesis_test.py <path of fraclit-translate>
Exits with 77 (skipped) when the hypothesis module is missing, and fails
instead under CI=true, as the Python tests' skips do there (CI installs every
package the tests need, so a skip there hides a missing one).
"""

import os
import subprocess
import sys
from fractions import Fraction

try:
    from hypothesis import given, settings, strategies as st, HealthCheck
except ImportError:
    print("the hypothesis module is missing (Debian's python3-hypothesis)")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

PROGRAM = sys.argv[1]
LIMIT = 2**63
FITS = {"int32": (2**31 - 1, 2**31, 2**31 - 1), "uint32": (2**32 - 1, 0, 2**32 - 1),
        "int16": (2**15 - 1, 2**15, 2**15 - 1)}


def closest_distance(x, max_denominator, max_numerator):
    """The distance of the closest allowed fraction; None when |x| > M."""
    magnitude = abs(x)
    if magnitude > max_numerator:
        return None
    if magnitude == 0:
        return Fraction(0)
    d1 = min(max_denominator, max_numerator * magnitude.denominator // magnitude.numerator)
    best = abs(magnitude - magnitude.limit_denominator(d1))
    if d1 < max_denominator:
        best = min(best, magnitude - Fraction(max_numerator, d1 + 1))
    return best


literals = st.builds(
    lambda sign, whole, fraction, exponent: sign + whole + ("." + fraction if fraction else "") +
    (f"e{exponent}" if exponent is not None else ""),
    st.sampled_from(["", "-"]),
    st.text("0123456789", min_size=1, max_size=20),
    st.text("0123456789", max_size=70),
    st.none() | st.integers(-30, 20))

big_bounds = st.integers(1, 2**64 - 1) | st.integers(1, 2**16) | st.sampled_from(
    [1, 2, 2**31 - 1, 2**32 - 1, 2**53, 2**63 - 1, 2**63, 2**64 - 1])


def translate(arguments, corpus):
    run = subprocess.run([PROGRAM, "--invalid=ignore"] + arguments,
                         input="\n".join(corpus).encode() + b"\n", stdout=subprocess.PIPE,
                         check=True)
    return run.stdout.decode().split("\n")[:-1]


def check(corpus, rows, bounds_of):
    assert len(rows) == len(corpus)
    for text, row in zip(corpus, rows):
        x = Fraction(text)
        max_denominator, max_numerator = bounds_of(x)
        want = closest_distance(x, max_denominator, max_numerator)
        if want is None:
            assert row == "out-of-range", (text, row)
            continue
        numerator, denominator = map(int, row.split("/"))
        assert abs(numerator) <= max_numerator and 1 <= denominator <= max_denominator, (text, row)
        assert abs(x - Fraction(numerator, denominator)) == want, (text, row)


@settings(max_examples=150, deadline=None, database=None, suppress_health_check=list(HealthCheck))
@given(st.lists(literals, min_size=1, max_size=40), big_bounds, big_bounds)
def test_both_bounds(corpus, max_denominator, max_numerator):
    rows = translate([f"--max-denominator={max_denominator}", f"--max-numerator={max_numerator}"],
                     corpus)
    # Numerators beyond int64 are never allowed.
    check(corpus, rows,
          lambda x: (max_denominator, min(max_numerator, LIMIT if x < 0 else LIMIT - 1)))


@settings(max_examples=100, deadline=None, database=None, suppress_health_check=list(HealthCheck))
@given(st.lists(literals, min_size=1, max_size=40), st.sampled_from(sorted(FITS)))
def test_fit(corpus, fit):
    positive, negative, denominator = FITS[fit]
    rows = translate([f"--fit={fit}"], corpus)
    for text, row in zip(corpus, rows):
        if fit == "uint32" and Fraction(text) < 0:
            assert row == "out-of-range", (text, row)
    kept = [(text, row) for text, row in zip(corpus, rows)
            if not (fit == "uint32" and Fraction(text) < 0)]
    check([text for text, _ in kept], [row for _, row in kept],
          lambda x: (denominator, negative if x < 0 else positive))


if __name__ == "__main__":
    test_both_bounds()
    test_fit()
    print("both bounds and the fits agree with the search")
