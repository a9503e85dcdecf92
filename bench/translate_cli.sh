#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fraclit-translate as a whole process on 10^6 typical lines: whole lines
# against `awk '{print $1}'` and a Python one-liner printing Fraction(line);
# field mode on a 4-field CSV of the same literals (one field translated)
# against whole lines. Prints nanoseconds per line, best of five runs.
# Usage: bench/translate_cli.sh [path of fraclit-translate]
set -euo pipefail
program=${1:-build/bench/fraclit-translate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same shapes as the Google Benchmark corpus: short integers, decimals with
# 1 to 12 fraction digits, exponents, signs and surrounding spaces. The CSV
# holds the same literals (trimmed) in its third field.
/usr/bin/python3 - "$work/lines" "$work/rows.csv" <<'PY'
import random, sys
random.seed(20261222)
def digits(n):
    return "".join(random.choice("0123456789") for _ in range(n))
with open(sys.argv[1], "w") as lines, open(sys.argv[2], "w") as rows:
    for i in range(1_000_000):
        shape = random.randrange(4)
        space = "  " if random.randrange(4) == 0 else ""
        text = "-" if random.randrange(3) == 0 else ""
        if shape == 0:
            text += digits(random.randint(1, 4))
        elif shape == 1:
            text += digits(random.randint(1, 4)) + "." + digits(random.randint(1, 12))
        elif shape == 2:
            text += digits(1) + "." + digits(random.randint(1, 12)) + "e" + str(random.randint(-12, 12))
        else:
            text += "." + digits(random.randint(1, 12))
        lines.write(space + text + "\n")
        rows.write(f"{i},item-{random.randrange(10**6)},{text},{random.choice('ABCDE')}\n")
PY

# The best of five runs of "$@" reading $input, in nanoseconds per line.
per_line() {
    local input=$1 best=""
    shift
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" < "$input" > /dev/null
        end=$(date +%s%N)
        local ns=$(((end - start) / 1000000))
        if [[ -z $best || $ns -lt $best ]]; then best=$ns; fi
    done
    echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The program's output must be what it is measured producing: one line each.
[[ $("$program" < "$work/lines" | wc -l) -eq 1000000 ]]
[[ $("$program" --field=3 -d, < "$work/rows.csv" | wc -l) -eq 1000000 ]]

ours=$(per_line "$work/lines" "$program")
awk_=$(per_line "$work/lines" awk '{print $1}')
fields=$(per_line "$work/rows.csv" "$program" --field=3 -d,)
exact=$(per_line "$work/lines" "$program" --exact --quiet)
python=$(per_line "$work/lines" /usr/bin/python3 -c 'import sys
from fractions import Fraction
for line in sys.stdin:
    print(Fraction(line))')
echo "fraclit-translate, whole lines:     $ours ns per line"
echo "awk '{print \$1}':                   $awk_ ns per line  (ours / awk: $(ratio "$ours" "$awk_") x)"
echo "fraclit-translate --field=3 -d,:    $fields ns per line  (field / whole: $(ratio "$fields" "$ours") x)"
echo "fraclit-translate --exact:          $exact ns per line"
echo "python3 Fraction:                   $python ns per line  (python / ours: $(ratio "$python" "$ours") x)"
