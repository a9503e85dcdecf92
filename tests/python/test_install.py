# SPDX-License-Identifier: MIT
"""Installing as a Python user does, offline: the README's install lines in a
fresh virtual environment over a copy of the tree, its Python example run
there, then a wheel and an sdist made from the same tree."""

import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import zipfile

import pytest

# The tree as a fresh clone has it, without this build's or an earlier pip
# build's leftovers.
TREE = ["CMakeLists.txt", "pyproject.toml", "setup.py", "MANIFEST.in", "README.md", "cmake", "include", "src",
        "programs", "python"]
LEFTOVERS = shutil.ignore_patterns("*.egg-info", "__pycache__", "*.so", "build", ".venv")


def readme_section(source_dir, title):
    text = (source_dir / "README.md").read_text()
    start = text.index(f"\n## {title}\n")
    end = text.index("\n## ", start + 1)
    return text[start:end]


def blocks(section, language):
    return re.findall(rf"```{language}\n(.*?)```", section, re.S)


@pytest.fixture(scope="module")
def tree(source_dir, tmp_path_factory):
    copy = tmp_path_factory.mktemp("install") / "fraclit"
    copy.mkdir()
    for name in TREE:
        source = source_dir / name
        if source.is_dir():
            shutil.copytree(source, copy / name, ignore=LEFTOVERS)
        else:
            shutil.copy2(source, copy / name)
    return copy


def offline_environment():
    environment = {key: value for key, value in os.environ.items() if not key.startswith("PYTHON")}
    # No index at all: a build that needed anything from outside would fail.
    environment.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_NO_INPUT="1")
    return environment


def run(command, cwd, **options):
    done = subprocess.run(command, cwd=cwd, env=offline_environment(), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, check=False, **options)
    assert done.returncode == 0, f"{command}:\n{done.stdout[-4000:]}"
    return done.stdout


@pytest.fixture(scope="module")
def installed(source_dir, tree):
    """The README's install lines, run as written from the tree's root."""
    (install_lines,) = [block for block in blocks(readme_section(source_dir, "Install"), "sh")
                        if "pip install" in block]
    run(["bash", "-euo", "pipefail", "-c", install_lines], cwd=tree)
    return tree / ".venv" / "bin" / "python"


def test_the_readme_example_prints_what_its_comments_say(source_dir, installed, tmp_path):
    example = blocks(readme_section(source_dir, "Examples"), "py")[0]
    expected = [line.split("# ", 1)[1].strip() for line in example.splitlines() if line.startswith("print(")]
    printed = run([str(installed), "-c", example], cwd=tmp_path)
    assert [line.strip() for line in printed.splitlines()] == expected


def test_the_installed_package_is_the_venvs_and_complete(source_dir, installed, tree, tmp_path):
    report = run([str(installed), "-c", "import fraclit, fraclit.dask, os; "
                  "print(os.path.dirname(fraclit.__file__)); print(fraclit.__version__); "
                  "print(sorted(os.listdir(os.path.dirname(fraclit.__file__))))"], cwd=tmp_path)
    location, version, files = report.splitlines()
    assert location.startswith(str(tree / ".venv"))
    project = re.search(r"project\(\s*fraclit\s+VERSION\s+(\S+)", (source_dir / "CMakeLists.txt").read_text())
    assert version == project.group(1)
    for name in ("__init__.py", "__init__.pyi", "_core.pyi", "dask.py", "dask.pyi", "pandas.py", "pandas.pyi",
                 "py.typed"):
        assert f"'{name}'" in files
    assert "_core.cpython" in files


def test_pip_wheel_makes_a_wheel_of_the_module(installed, tree):
    run([str(installed), "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "-w", "dist", "."], cwd=tree)
    (wheel,) = (tree / "dist").glob("fraclit-*.whl")
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        metadata = next(archive.read(name).decode() for name in names if name.endswith("METADATA"))
    assert any(re.fullmatch(r"fraclit/_core\.cpython-.*\.so", name) for name in names)
    assert {"fraclit/__init__.py", "fraclit/__init__.pyi", "fraclit/py.typed"} <= set(names)
    assert re.search(r"^Version: \d+\.\d+\.\d+$", metadata, re.M)


def test_an_sdist_holds_what_the_build_needs(installed, tree):
    run([str(installed), "-c", "from setuptools import build_meta; build_meta.build_sdist('sdist')"], cwd=tree)
    (sdist,) = (tree / "sdist").glob("fraclit-*.tar.gz")
    with tarfile.open(sdist) as archive:
        names = {name.split("/", 1)[1] for name in archive.getnames() if "/" in name}
    assert {"CMakeLists.txt", "setup.py", "pyproject.toml", "include/fraclit/version.h.in",
            "include/fraclit/number.hpp", "src/methods/translate.cpp", "python/src/module.cpp",
            "python/fraclit/__init__.py", "python/fraclit/py.typed", "python/CMakeLists.txt",
            "src/pattern/parser.cpp"} <= names


def test_the_pip_built_module_translates_as_this_builds(installed, tmp_path):
    # pip's build (through CMake, Release) and this one give the same
    # results, bit for bit, in every mode.
    import fraclit
    from literals import corpus

    texts = corpus(3000, seed=5)
    (tmp_path / "texts.json").write_text(json.dumps(texts))
    script = ("import json, fraclit; texts = json.load(open('texts.json')); "
              "print(json.dumps([[a.tolist() for a in fraclit.translate_array(texts, mode, bound)] "
              "for mode, bound in (('default', None), ('exact', None), ('bounded', 12345))]))")
    theirs = json.loads(run([str(installed), "-c", script], cwd=tmp_path))
    ours = [[a.tolist() for a in fraclit.translate_array(texts, mode, bound)]
            for mode, bound in (("default", None), ("exact", None), ("bounded", 12345))]
    assert theirs == ours


def test_a_python_without_pybind11_is_told_which_packages_the_build_needs(tree):
    # -S: without site-packages, as a venv made from another installation's
    # python3 is.
    done = subprocess.run([sys.executable, "-S", "setup.py", "--version"], cwd=tree, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, check=False)
    assert done.returncode == 1
    assert "needs pybind11" in done.stderr and "python3-pybind11 python3-numpy" in done.stderr
    assert "Traceback" not in done.stderr
