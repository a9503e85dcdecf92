# SPDX-License-Identifier: MIT
"""The fraclit Python package: the binding and the library's own sources,
compiled together, with the version taken from CMakeLists.txt's project()."""

import re
from pathlib import Path

import sys

try:
    from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
except ModuleNotFoundError:
    # Say what is missing, not a bare traceback: a venv made from another
    # installation's python3 doesn't see Debian's packages.
    sys.exit(f"fraclit's build needs pybind11 (and numpy to run) for {sys.executable}, which has "
             "neither: install Debian's g++ python3-dev python3-pybind11 python3-numpy and make the venv "
             "from /usr/bin/python3 with --system-site-packages, or install pybind11 and numpy into "
             "this Python")
from setuptools import setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    """(major, minor, patch) from project(fraclit VERSION x.y.z ...)."""
    text = (ROOT / "CMakeLists.txt").read_text()
    found = re.search(r"project\(\s*fraclit\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    if found is None:
        raise RuntimeError("CMakeLists.txt: no project(fraclit VERSION x.y.z)")
    return found.groups()


class BuildWithVersionHeader(build_ext):
    """Writes <fraclit/version.h> from version.h.in as CMake's configure_file
    does, into the build's own folder, before compiling."""

    def build_extensions(self):
        major, minor, patch = project_version()
        values = {"PROJECT_VERSION_MAJOR": major, "PROJECT_VERSION_MINOR": minor,
                  "PROJECT_VERSION_PATCH": patch, "PROJECT_VERSION": f"{major}.{minor}.{patch}"}
        template = (ROOT / "include" / "fraclit" / "version.h.in").read_text()
        header = re.sub(r"@(\w+)@", lambda match: values[match.group(1)], template)
        generated = Path(self.build_temp).resolve() / "generated"
        (generated / "fraclit").mkdir(parents=True, exist_ok=True)
        (generated / "fraclit" / "version.h").write_text(header)
        for extension in self.extensions:
            extension.include_dirs.insert(0, str(generated))
        super().build_extensions()


# Two compilers at once unless FRACLIT_BUILD_JOBS says otherwise.
ParallelCompile("FRACLIT_BUILD_JOBS", default=2).install()

# Every unit of the library (src/*.cpp, so a new one needs no change here) and
# the binding's own.
library_sources = sorted(str(path.relative_to(ROOT)) for path in (ROOT / "src").glob("*.cpp"))
binding_sources = sorted(str(path.relative_to(ROOT)) for path in (ROOT / "python" / "src").glob("*.cpp"))

# A changed header or version rebuilds the module.
headers = sorted(str(path.relative_to(ROOT)) for pattern in ("include/fraclit/*", "src/*.hpp", "python/src/*.hpp")
                 for path in ROOT.glob(pattern))

core = Pybind11Extension(
    "fraclit._core",
    binding_sources + library_sources,
    include_dirs=["include", "src"],
    depends=headers + ["CMakeLists.txt"],
    cxx_std=20,
    # The continued fraction rounds every operation by itself: no fused
    # multiply-add anywhere in the library.
    extra_compile_args=["-ffp-contract=off", "-O2"],
)

setup(
    version=".".join(project_version()),
    packages=["fraclit"],
    package_dir={"": "python"},
    package_data={"fraclit": ["py.typed", "*.pyi"]},
    ext_modules=[core],
    cmdclass={"build_ext": BuildWithVersionHeader},
    zip_safe=False,
)
