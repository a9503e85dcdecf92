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

# The same shapes as the Google Benchmark corpus, and a 4-field CSV holding
# the same literals (trimmed) in its third field.
/usr/bin/python3 "$(dirname "$0")/typical_literals.py" "$work/lines" "$work/rows.csv"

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
