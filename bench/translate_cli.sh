#!/usr/bin/env bash
# fraclit-translate as a whole process on 10^6 typical lines, against a Python
# one-liner printing Fraction(line) for each. Prints nanoseconds per line.
# Usage: bench/translate_cli.sh [path of fraclit-translate]
set -euo pipefail
program=${1:-build/bench/fraclit-translate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same shapes as the Google Benchmark corpus: short integers, decimals with
# 1 to 12 fraction digits, exponents, signs and surrounding spaces.
python3 - "$work/lines" <<'PY'
import random, sys
random.seed(20261222)
def digits(n):
    return "".join(random.choice("0123456789") for _ in range(n))
with open(sys.argv[1], "w") as out:
    for _ in range(1_000_000):
        shape = random.randrange(4)
        text = "  " if random.randrange(4) == 0 else ""
        text += "-" if random.randrange(3) == 0 else ""
        if shape == 0:
            text += digits(random.randint(1, 4))
        elif shape == 1:
            text += digits(random.randint(1, 4)) + "." + digits(random.randint(1, 12))
        elif shape == 2:
            text += digits(1) + "." + digits(random.randint(1, 12)) + "e" + str(random.randint(-12, 12))
        else:
            text += "." + digits(random.randint(1, 12))
        out.write(text + "\n")
PY

# The best of three runs, in nanoseconds per line.
per_line() {
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        "$@" < "$work/lines" > /dev/null
        end=$(date +%s%N)
        local ns=$(((end - start) / 1000000))
        if [[ -z $best || $ns -lt $best ]]; then best=$ns; fi
    done
    echo "$best"
}

ours=$(per_line "$program")
python=$(per_line python3 -c 'import sys
from fractions import Fraction
for line in sys.stdin:
    print(Fraction(line))')
echo "fraclit-translate: $ours ns per line"
echo "python3 Fraction:  $python ns per line"
echo "ratio: $(awk -v a="$python" -v b="$ours" 'BEGIN { printf "%.1f", a / b }') x"
