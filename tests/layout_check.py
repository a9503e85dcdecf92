#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The library's layers point down only.

Each folder of src/ is a layer, listed below from the lowest; a unit may
include headers of its own layer and of the layers before it, never of one
after it. src/shared/ holds what the programs and the extensions share and is
no part of the library: no library unit includes it. Every folder of src/ is
named here, so a new one must be given its place.
"""

import pathlib
import re
import sys

LAYERS = ["platform", "text", "table", "arithmetic", "pattern", "reader", "kernels", "methods",
          "interface"]
OUTSIDE_THE_LIBRARY = ["shared"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer_of(path, src):
    return path.relative_to(src).parts[0]


def main(root):
    src = pathlib.Path(root) / "src"
    faults = []
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    for stray in sorted(folders - set(LAYERS) - set(OUTSIDE_THE_LIBRARY)):
        faults.append(f"src/{stray}/ is no layer: give it a place in tests/layout_check.py")
    for loose in sorted(p.name for p in src.iterdir() if p.is_file()):
        faults.append(f"src/{loose} lies outside every layer's folder")
    for unit in sorted(src.rglob("*")):
        if unit.suffix not in (".cpp", ".hpp", ".h") or not unit.is_file():
            continue
        own = layer_of(unit, src)
        for name in INCLUDE.findall(unit.read_text(encoding="utf-8")):
            target = (unit.parent / name) if (unit.parent / name).exists() else src / name
            if not target.exists():
                faults.append(f"{unit.relative_to(root)}: \"{name}\" is not a header of src/")
                continue
            theirs = layer_of(target.resolve(), src.resolve())
            if own in OUTSIDE_THE_LIBRARY:
                continue
            if theirs in OUTSIDE_THE_LIBRARY:
                faults.append(f"{unit.relative_to(root)}: the library includes src/{theirs}/")
            elif LAYERS.index(theirs) > LAYERS.index(own):
                faults.append(f"{unit.relative_to(root)} ({own}) includes \"{name}\", "
                              f"of the higher layer {theirs}")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(LAYERS)} layers checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
