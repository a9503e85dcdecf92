#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What configuring promises:
# - without GoogleTest the library and the programs are still configured,
#   and the tests are said to be off;
# - this build uses one Python: every test that runs one runs FRACLIT_PYTHON,
#   the Python the module is built for.
# Usage: configure_check.sh <fraclit source dir> <this build's dir>
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! output=$(cmake -S "$source" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
                    -DFRACLIT_BUILD_PYTHON=OFF -DFRACLIT_BUILD_BENCHMARKS=OFF 2>&1); then
    printf 'configuring without GoogleTest failed:\n%s\n' "$output" >&2
    exit 1
fi
grep -q "the tests are off" <<< "$output" || {
    printf 'configuring without GoogleTest did not say that the tests are off:\n%s\n' "$output" >&2
    exit 1
}
targets=$(cmake --build "$work/build" --target help)
for target in fraclit fraclit_cli fraclit_translate_cli; do
    grep -qw "$target" <<< "$targets" || { echo "without GoogleTest, no target $target" >&2; exit 1; }
done
echo "without GoogleTest: library and programs configured, tests off"

python=$(sed -n 's/^FRACLIT_PYTHON:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n "$python" ]] || { echo "no FRACLIT_PYTHON in $build/CMakeCache.txt" >&2; exit 1; }
# Every test that runs a Python runs this one.
ctest --test-dir "$build" --show-only=json-v1 | "$python" -c '
import json, os, sys
python = sys.argv[1]
tests = json.load(sys.stdin)["tests"]
others = {test["command"][0] for test in tests if test.get("command")
          and os.path.basename(test["command"][0]).startswith("python")
          and test["command"][0] != python}
ran = sum(1 for test in tests if test.get("command") and test["command"][0] == python)
if others or ran == 0:
    sys.exit(f"tests run {sorted(others)} beside {python} ({ran} with it)")
print(f"one Python: {python}, for {ran} tests")
' "$python"
