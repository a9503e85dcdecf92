# SPDX-License-Identifier: MIT
"""One rule for a test whose package is missing: it skips, except under
CI=true, where it fails (CI installs every package the tests need, so a skip
there hides a missing one). conftest.py gives pytest's tests the rule; the
scripts ctest runs on their own that skip for a missing package follow it
too. Each runs here without its package: Python without its site packages
(-S) has none of Debian's."""

import os
import subprocess
import sys

import pytest

# The scripts that skip (status 77) when a package is missing, and that
# package.
SCRIPTS = {"bounds_hypothesis_test.py": "hypothesis"}


@pytest.mark.parametrize("ci, status", [(None, 77), ("true", 1), ("false", 77)])
@pytest.mark.parametrize("script", list(SCRIPTS))
def test_a_script_without_its_package_skips_but_fails_under_ci(source_dir, translate_program, script, ci,
                                                               status):
    environment = {name: value for name, value in os.environ.items() if name != "CI"}
    if ci is not None:
        environment["CI"] = ci
    check = subprocess.run([sys.executable, "-S", "-c", f"import {SCRIPTS[script]}"], env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    assert check.returncode != 0, f"{SCRIPTS[script]} is importable without the site packages"
    done = subprocess.run([sys.executable, "-S", str(source_dir / "tests" / script), str(translate_program)],
                          env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          check=False, timeout=60)
    assert done.returncode == status, done.stdout + done.stderr
    assert SCRIPTS[script] in done.stdout
