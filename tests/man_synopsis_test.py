# SPDX-License-Identifier: MIT
"""The headers are the reference for the interface; fraclit(3) summarises it.
Every function the installed headers declare must appear in the manual page's
SYNOPSIS with the same return type, name and parameter types (parameter names
may differ), and every type and variable they declare must be named there.

Usage: man_synopsis_test.py <include/fraclit directory> <fraclit.3>
Exits 1 and lists what the synopsis lacks."""

import re
import shlex
import sys
from pathlib import Path

DECORATIONS = re.compile(r"\[\[nodiscard\]\]|\bFRACLIT_EXPORT\b|\bFRACLIT_NOEXCEPT\b|\bnoexcept\b|"
                         r"\bconstexpr\b|\binline\b|\bstatic\b")


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("#"))


def parameter_type(parameter):
    """A parameter's type without its name or default: "const char* text" is
    "const char*"."""
    parameter = parameter.split("=", 1)[0].strip()
    named = re.fullmatch(r"(.*?[\s*&])\s*([A-Za-z_]\w*)", parameter)
    if named and named.group(1).strip() not in ("", "const", "unsigned", "signed", "struct"):
        parameter = named.group(1)
    return parameter


def signature(return_and_name, parameters):
    """One spelling per signature: spaces dropped, names of parameters too."""
    found = re.fullmatch(r"(.*?)\b((?:operator\s*\W+)|[A-Za-z_]\w*)\s*", return_and_name.strip())
    if found is None:
        return None
    returned, name = found.groups()
    types = [parameter_type(p) for p in parameters.split(",") if p.strip()]
    if types == ["void"]:
        types = []
    spelled = f"{returned}|{name}({','.join(types)})"
    return re.sub(r"\s+", "", spelled)


def header_declarations(text):
    """The functions, the type names and the variable names one header
    declares."""
    text = DECORATIONS.sub(" ", without_comments(text))
    functions = {}
    # Declarations and inline definitions alike: a return type and name, a
    # parameter list without nested parentheses, then ";" or a body.
    for found in re.finditer(r"([\w:<>=!\*&\s]+?)\(([^()]*)\)\s*(?:;|\{)", text):
        lines = found.group(1).strip().split("\n")
        head = lines[-1]
        # A return type on a line of its own, the name on the next.
        if len(lines) > 1 and len(head.split()) == 1 and lines[-2].strip() and \
                not lines[-2].rstrip().endswith((";", "{", "}", ",")):
            head = lines[-2].strip() + " " + head
        if re.match(r"^(return|if|while|for|switch|sizeof)\b", head) or not head:
            continue
        if len(head.split()) < 2 and "operator" not in head:
            continue
        key = signature(head, found.group(2))
        if key:
            functions[key] = " ".join(found.group(0).split())
    types = set(re.findall(r"\b(?:struct|enum\s+class|enum)\s+([A-Za-z_]\w*)\s*(?::\s*\w+\s*)?\{", text))
    types |= set(re.findall(r"\btypedef\s+[^;{}]*?(?:\{[^}]*\})?\s*([A-Za-z_]\w*)\s*;", text, re.S))
    variables = set(re.findall(r"\bextern\s+[^;(){}\"]*?\b([A-Za-z_]\w*)\s*;", text))
    return functions, types | variables


def synopsis_text(page):
    """The SYNOPSIS section as the reader sees it, one line per request."""
    section = re.search(r"^\.SH SYNOPSIS\n(.*?)^\.SH ", page, re.S | re.M).group(1)
    lines = []
    for line in section.splitlines():
        request = re.match(r"^\.(B|BI|I|IB|BR|RB|IR|RI)\s+(.*)$", line)
        if request is None:
            continue
        words = shlex.split(request.group(2).replace("\\-", "-"))
        if words and not words[0].startswith("#"):
            # \(dq is troff's double quote, as in a default argument's text.
            lines.append("".join(words).replace("\\(dq", '"'))
    return " ".join(lines)


def synopsis_declarations(text):
    functions = set()
    for found in re.finditer(r"([\w:<>=!\*&\s]+?)\(([^()]*)\)\s*;", text):
        key = signature(found.group(1).strip(), found.group(2))
        if key:
            functions.add(key)
    return functions


def main(include_dir, page_path):
    synopsis = synopsis_text(Path(page_path).read_text())
    documented = synopsis_declarations(synopsis)
    missing = []
    for header in sorted(Path(include_dir).iterdir()):
        if not re.search(r"\.(h|hpp)(\.in)?$", header.name):
            continue
        functions, types = header_declarations(header.read_text())
        for key, written in sorted(functions.items()):
            if key not in documented:
                missing.append(f"{header.name}: {written}")
        for name in sorted(types):
            if not re.search(rf"\b{re.escape(name)}\b", synopsis):
                missing.append(f"{header.name}: {name}")
    if missing:
        print(f"{page_path}: the SYNOPSIS lacks what the headers declare:")
        for line in missing:
            print(f"  {line}")
        return 1
    print(f"{page_path}: the SYNOPSIS holds every declaration of {include_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
