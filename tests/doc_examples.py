#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the examples of README.md and docs/*.md, by the language of each
fenced block, so that no document can drift from the code (CONTRIBUTING.md,
"The documents' examples", says what each kind of block must hold).

Usage:
  doc_examples.py commands --bin DIR [--pythonpath DIR] [--shared-object SO] --work DIR DOC...
      console blocks against the programs in DIR, and Python blocks with the
      module on DIR's path (skipped without --pythonpath), in document order
  doc_examples.py cpp --compiler CXX --include DIR... --library LIB --work DIR DOC...
  doc_examples.py c --compiler CC --include DIR... --library LIB [--static] --work DIR DOC...
      run blocks compiled and run; declaration blocks compared with the headers
      (those in each --include folder's fraclit/)
  doc_examples.py sqlite --sqlite3 PROGRAM --module SO DOC...
  doc_examples.py postgresql --psql 'COMMAND LINE' DOC...
      SQL blocks in one engine (PostgreSQL: each in a database of its own)
Exits 1 and names every block that failed."""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from man_synopsis_test import (DECORATIONS, header_declarations,  # noqa: E402
                               signature, without_comments)

failures = []


def fail(block, message):
    failures.append(f"{block.where}: {message}")


class Block:
    def __init__(self, document, line, language, marker, text):
        self.document, self.line, self.language = document, line, language
        self.marker, self.text = marker, text
        self.where = f"{document.name}:{line} ({language})"


def blocks_of(path):
    """Every fenced block of a Markdown file, with the comment line
    (<!-- ... -->) right before it, if any."""
    found, previous, inside = [], "", None
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if inside is not None:
            if line == "```":
                found.append(Block(Path(path), inside[0], inside[1], inside[2], "".join(inside[3])))
                inside, previous = None, line
            else:
                inside[3].append(line + "\n")
            continue
        fence = re.fullmatch(r"```(\S*)", line)
        if fence:
            marker = previous if re.fullmatch(r"<!--.*-->", previous) else ""
            inside = (number, fence.group(1), marker.strip("<!-> "), [])
        elif line.strip():
            previous = line.strip()
    return found


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                          **options)


# Console and Python blocks, in document order, in one scratch folder per
# document.

def console_block(block, environment, folder):
    for example in re.split(r"^\$ ", block.text, flags=re.M)[1:]:
        lines = example.split("\n")
        command = lines.pop(0)
        while lines and lines[0].startswith("> "):
            command += "\n" + lines.pop(0)[2:]
        expected = "\n".join(lines).encode()
        done = run(["bash", "-c", command], cwd=folder, env=environment, timeout=120)
        if done.stdout + done.stderr != expected:
            fail(block, f"{command[:60]!r} gives {done.stdout + done.stderr!r}, "
                        f"the document says {expected!r}")


def python_block(block, environment, folder, python):
    done = run([python, "-c", block.text], cwd=folder, env=environment, timeout=300)
    if done.returncode != 0:
        fail(block, f"status {done.returncode}: {done.stderr.decode()[-3000:]}")
        return
    prints = [line for line in block.text.splitlines() if line.startswith("print(")]
    if prints and all("  # " in line for line in prints):
        expected = [line.split("  # ", 1)[1].strip() for line in prints]
        printed = [line.strip() for line in done.stdout.decode().splitlines()]
        if printed != expected:
            fail(block, f"prints {printed}, its comments say {expected}")


def commands(arguments):
    environment = dict(os.environ)
    environment["PATH"] = f"{Path(arguments.bin).resolve()}:{environment['PATH']}"
    environment["LC_ALL"] = "C.UTF-8"
    if arguments.pythonpath:
        environment["PYTHONPATH"] = str(Path(arguments.pythonpath).resolve())
    if arguments.shared_object:
        # ctypes blocks load the library by its SONAME.
        libraries = Path(arguments.work) / "shared"
        libraries.mkdir(parents=True, exist_ok=True)
        link = libraries / "libfraclit.so.0.2"
        if link.is_symlink() or link.exists():
            link.unlink()
        link.symlink_to(Path(arguments.shared_object).resolve())
        environment["LD_LIBRARY_PATH"] = str(libraries)
    ran = {"console": 0, "python": 0}
    for document in arguments.documents:
        folder = Path(arguments.work) / Path(document).stem
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for block in blocks_of(document):
            if block.language == "console":
                console_block(block, environment, folder)
                ran["console"] += 1
            elif block.language in ("py", "python"):
                # ctypes needs the shared object alone, any other block the module.
                ctypes = "ctypes.CDLL" in block.text
                needs = arguments.shared_object if ctypes else arguments.pythonpath
                if not needs:
                    print(f"{block.where}: skipped, this build has no module or shared object")
                    continue
                python_block(block, environment, folder, sys.executable)
                ran["python"] += 1
    return ran


# C and C++ blocks.

def normal(text):
    """One spelling of a declaration: no comments or decorations, no blanks
    but those between two words."""
    text = DECORATIONS.sub(" ", without_comments(text))
    text = re.sub(r"\s+", " ", text).strip()
    return re.sub(r"\s*([^\w\s])\s*", r"\1", text)


def split_top_level(text):
    """Declarations end at a ';' outside braces."""
    parts, depth, current = [], 0, ""
    for character in text:
        current += character
        if character == "{":
            depth += 1
        elif character == "}":
            depth -= 1
        elif character == ";" and depth == 0:
            parts.append(current[:-1].strip())
            current = ""
    if current.strip():
        parts.append(current.strip())
    return [part for part in parts if part]


AGGREGATE = re.compile(r"(?:typedef\s+)?(struct|enum\s+class|enum)\s+(\w+)\s*(:\s*\w+)?\s*"
                       r"\{(.*)\}\s*(\w+)?", re.S)
HEADER_AGGREGATE = re.compile(r"\b(struct|enum\s+class|enum)\s+(\w+)\s*(:\s*\w+)?\s*\{([^{}]*)\}")


def members(kind, body):
    if kind == "struct":
        return [normal(field.split("=", 1)[0]) for field in body.split(";") if field.strip()]
    return [item.split("=", 1)[0].strip() for item in body.split(",") if item.strip()]


def header_model(folders):
    """The functions, aggregates (with their members), type names and extern
    variables that the headers of `folders` declare."""
    functions, names, aggregates, variables = set(), set(), {}, set()
    headers = sorted(header for folder in folders if folder.is_dir() for header in folder.iterdir())
    for header in headers:
        if not re.search(r"\.(h|hpp)$", header.name):
            continue
        text = header.read_text()
        # Multi-line macros go whole, continuation lines and all.
        text = re.sub(r"^#[^\n]*?(\\\n[^\n]*?)*\n", "\n", text, flags=re.M)
        found, types = header_declarations(text)
        functions |= set(found)
        names |= types
        plain = DECORATIONS.sub(" ", without_comments(text))
        for match in HEADER_AGGREGATE.finditer(plain):
            kind = re.sub(r"\s+", " ", match.group(1))
            underlying = normal(match.group(3) or "")
            aggregates[match.group(2)] = (kind, underlying, members(kind, match.group(4)))
        variables |= {normal(found) for found in re.findall(r"\bextern\s+[^;(){}\"]*?;", plain)}
    return functions, names, aggregates, variables


def check_declarations(block, model):
    functions, names, aggregates, variables = model
    for declaration in split_top_level(without_comments(block.text)):
        aggregate = AGGREGATE.fullmatch(declaration)
        if aggregate:
            kind = re.sub(r"\s+", " ", aggregate.group(1))
            name = aggregate.group(2)
            written = (kind, normal(aggregate.group(3) or ""), members(kind, aggregate.group(4)))
            if aggregates.get(name) != written:
                fail(block, f"{kind} {name} is {written}, the headers have {aggregates.get(name)}")
        elif re.fullmatch(r"(struct|enum\s+class|enum)\s+\w+", declaration):
            if declaration.split()[-1] not in names:
                fail(block, f"the headers declare no {declaration}")
        elif declaration.startswith("extern"):
            if normal(declaration + ";") not in variables:
                fail(block, f"the headers declare no variable {declaration}")
        else:
            plain = DECORATIONS.sub(" ", declaration)
            found = re.fullmatch(r"(.*?)\((.*)\)\s*(?:const)?", plain, re.S)
            key = found and signature(found.group(1), found.group(2))
            if key not in functions:
                fail(block, f"the headers declare no {' '.join(declaration.split())}")


def compile_and_run(block, command, program):
    done = run(command)
    if done.returncode != 0:
        fail(block, f"doesn't compile:\n{done.stderr.decode()[-3000:]}")
        return
    done = run([str(program)], timeout=60)
    if done.returncode != 0:
        fail(block, f"ran with status {done.returncode}: {done.stderr.decode()[-1000:]}")


def compiled(arguments, language):
    work = Path(arguments.work)
    work.mkdir(parents=True, exist_ok=True)
    model = header_model([Path(folder) / "fraclit" for folder in arguments.include])
    includes = [f"-I{folder}" for folder in arguments.include]
    library_dir = Path(arguments.library).resolve().parent
    ran = {"run": 0, "declarations": 0}
    cpp_includes, cpp_functions = [], []
    for document in arguments.documents:
        for index, block in enumerate(blocks_of(document)):
            if block.language != language:
                continue
            if block.marker == "declarations":
                check_declarations(block, model)
                ran["declarations"] += 1
                continue
            ran["run"] += 1
            if language == "c":
                if "int main(" not in block.text:
                    fail(block, "a C block has main, or follows <!-- declarations -->")
                    continue
                stem = work / f"doc_c_{Path(document).stem}_{index}"
                stem.with_suffix(".c").write_text(block.text)
                extra = ["-lstdc++", "-lm"] if arguments.static else []
                command = [arguments.compiler, "-std=c99", "-Wall", "-Wextra", "-Werror",
                           "-pedantic", *includes, str(stem.with_suffix(".c")), arguments.library,
                           *extra, f"-Wl,-rpath,{library_dir}", "-o", str(stem)]
                compile_and_run(block, command, stem)
            else:
                lines = block.text.splitlines(keepends=True)
                cpp_includes += [line for line in lines if line.startswith("#include")]
                body = "".join(line for line in lines if not line.startswith("#include"))
                name = f"block_{len(cpp_functions)}"
                cpp_functions.append((block, f"static void {name}() {{\n{body}}}\n"))
    if cpp_functions:
        stem = work / "doc_cpp_examples"
        calls = "".join(f"    block_{i}();\n" for i in range(len(cpp_functions)))
        source = ("#include <cstdint>\n" + "".join(dict.fromkeys(cpp_includes)) + "\n" +
                  "".join(text for _, text in cpp_functions) +
                  f"\nint main() {{\n{calls}    return 0;\n}}\n")
        stem.with_suffix(".cpp").write_text(source)
        # Examples may leave a result unused; every other warning fails.
        compile_and_run(cpp_functions[0][0],
                        [arguments.compiler, "-std=c++17", "-Wall", "-Werror",
                         "-Wno-unused-variable", "-Wno-unused-but-set-variable", *includes,
                         str(stem.with_suffix(".cpp")), arguments.library,
                         f"-Wl,-rpath,{library_dir}", "-o", str(stem)], stem)
    return ran


# SQL blocks.

def sql_blocks(documents, engine):
    for document in documents:
        for block in blocks_of(document):
            if block.language == "sql" and block.marker in ("", engine):
                yield block


def expected_lines(sql):
    return [line.split("  -- ", 1)[1] for line in sql.splitlines() if "  -- " in line]


def check_sql(block, done):
    printed = done.stdout.decode().splitlines()
    if done.returncode != 0 or printed != expected_lines(block.text):
        fail(block, f"prints {printed} (status {done.returncode}: {done.stderr.decode()[-1000:]}), "
                    f"its comments say {expected_lines(block.text)}")


def sqlite(arguments):
    environment = dict(os.environ, LD_LIBRARY_PATH=str(Path(arguments.module).resolve().parent))
    ran = 0
    for block in sql_blocks(arguments.documents, "sqlite"):
        sql = block.text if block.marker == "sqlite" else ".load libfraclit_sqlite\n" + block.text
        done = run([arguments.sqlite3, "-batch", "-bail", "-separator", ", ", ":memory:"],
                   input=sql.encode(), env=environment, timeout=60)
        check_sql(block, done)
        ran += 1
    return {"sql": ran}


def postgresql(arguments):
    ran = 0
    for index, block in enumerate(sql_blocks(arguments.documents, "postgresql")):
        database = f"doc_example_{index}"
        done = run([*arguments.psql, "-d", "postgres", "-c", f"CREATE DATABASE {database}"],
                   timeout=60)
        if done.returncode != 0:
            fail(block, f"no database: {done.stderr.decode()}")
            continue
        sql = block.text
        if block.marker != "postgresql":
            sql = "CREATE EXTENSION fraclit;\n" + sql
        done = run([*arguments.psql, "-d", database, "-At", "-F", ", "], input=sql.encode(),
                   timeout=60)
        check_sql(block, done)
        ran += 1
    return {"sql": ran}


def main():
    parser = argparse.ArgumentParser()
    kinds = parser.add_subparsers(dest="kind", required=True)
    kind = kinds.add_parser("commands")
    kind.add_argument("--bin", required=True)
    kind.add_argument("--pythonpath")
    kind.add_argument("--shared-object")
    kind.add_argument("--work", required=True)
    for name in ("cpp", "c"):
        kind = kinds.add_parser(name)
        kind.add_argument("--compiler", required=True)
        kind.add_argument("--include", action="append", required=True)
        kind.add_argument("--library", required=True)
        kind.add_argument("--static", action="store_true")
        kind.add_argument("--work", required=True)
    kind = kinds.add_parser("sqlite")
    kind.add_argument("--sqlite3", required=True)
    kind.add_argument("--module", required=True)
    kind = kinds.add_parser("postgresql")
    kind.add_argument("--psql", type=shlex.split, required=True,
                      help="the psql command line, as one text")
    for kind in kinds.choices.values():
        kind.add_argument("documents", nargs="+")
    arguments = parser.parse_args()
    if arguments.kind == "commands":
        ran = commands(arguments)
    elif arguments.kind in ("cpp", "c"):
        ran = compiled(arguments, arguments.kind)
    else:
        ran = sqlite(arguments) if arguments.kind == "sqlite" else postgresql(arguments)
    for failure in failures:
        print(failure)
    print(f"{arguments.kind}: blocks {ran}, {len(failures)} failure(s)")
    if not any(ran.values()):
        print("no block of this kind in the documents")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
