# SPDX-License-Identifier: MIT
"""Shared by the Python tests: a skip fails under CI=true (CI installs every
package these tests need, so a skip there hides a missing one), and the
paths ctest passes in."""

import os
from pathlib import Path

import pytest

IN_CI = os.environ.get("CI") == "true"


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if IN_CI and report.skipped:
        report.outcome = "failed"
        report.longrepr = f"skipped under CI=true: {report.longrepr}"


@pytest.hookimpl(hookwrapper=True)
def pytest_make_collect_report(collector):
    # A whole module skipped, as importorskip at its top does.
    outcome = yield
    report = outcome.get_result()
    if IN_CI and report.skipped:
        report.outcome = "failed"
        report.longrepr = f"skipped under CI=true: {report.longrepr}"


def _path_from(variable):
    value = os.environ.get(variable)
    if not value:
        pytest.skip(f"{variable} is not set (ctest sets it)")
    return Path(value)


@pytest.fixture(scope="session")
def translate_program():
    """fraclit-translate of this build: the C++ library's results."""
    return _path_from("FRACLIT_TRANSLATE")


@pytest.fixture(scope="session")
def source_dir():
    """The source tree's root, two folders above this one."""
    return Path(__file__).resolve().parents[2]
