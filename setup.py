# SPDX-License-Identifier: MIT
"""The fraclit Python package. The module fraclit._core is built by the
project's own CMake description (CMakeLists.txt, which adds python/), with its
one list of sources and one set of flags, so the module pip installs is the
module ctest tests. The version is the one project() sets in CMakeLists.txt."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

try:
    import pybind11  # noqa: F401  (CMake finds it through this Python)
except ModuleNotFoundError:
    # Say what is missing, not a bare traceback: a venv made from another
    # installation's python3 doesn't see Debian's packages.
    sys.exit(f"fraclit's build needs pybind11 (and numpy to run) for {sys.executable}, which has "
             "neither: install Debian's g++ python3-dev python3-pybind11 python3-numpy and make the venv "
             "from /usr/bin/python3 with --system-site-packages, or install pybind11 and numpy into "
             "this Python")
from setuptools import Extension, setup  # noqa: E402
from setuptools.command.build_ext import build_ext  # noqa: E402

ROOT = Path(__file__).resolve().parent


def project_version():
    """(major, minor, patch) from project(fraclit VERSION x.y.z ...)."""
    text = (ROOT / "CMakeLists.txt").read_text()
    found = re.search(r"project\(\s*fraclit\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    if found is None:
        raise RuntimeError("CMakeLists.txt: no project(fraclit VERSION x.y.z)")
    return found.groups()


class CMakeExtension(Extension):
    """A module CMake builds: setuptools compiles no source of it."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


def build_jobs(requested):
    """build_ext's --parallel when given, else CMAKE_BUILD_PARALLEL_LEVEL (which
    cmake --build reads itself), else every core this process may use."""
    if requested:
        return str(requested)
    if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
        return os.environ["CMAKE_BUILD_PARALLEL_LEVEL"]
    return str(len(os.sched_getaffinity(0)))


class CMakeBuild(build_ext):
    """Configures the project for the module alone (no tests, benchmarks or
    install rules) in build_ext's temporary folder, builds the module's
    target, and copies the module to where setuptools packs it."""

    def build_extension(self, ext):
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir),
                        "-DCMAKE_BUILD_TYPE=Release",
                        "-DFRACLIT_BUILD_TESTS=OFF", "-DFRACLIT_BUILD_BENCHMARKS=OFF",
                        "-DFRACLIT_BUILD_SQL=OFF",
                        "-DFRACLIT_INSTALL=OFF", "-DFRACLIT_BUILD_PYTHON=ON", "-DFRACLIT_REQUIRE_PYTHON=ON",
                        f"-DFRACLIT_PYTHON={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", ext.target,
                        "--parallel", build_jobs(self.parallel)], check=True)
        (built,) = (build_dir / "python" / "fraclit").glob("_core.*.so")
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


setup(
    version=".".join(project_version()),
    packages=["fraclit"],
    package_dir={"": "python"},
    package_data={"fraclit": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("fraclit._core", target="fraclit_python")],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
