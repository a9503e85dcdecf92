#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fraclit-translate as a whole process on 10^6 typical lines: whole lines
# against `awk '{print $1}'` and a Python one-liner printing Fraction(line);
# field mode on a 4-field CSV of the same literals (one field translated)
# against whole lines. Prints nanoseconds per line: the best of fifteen runs
# taken in turns with the rows it is compared with, and of five for Python.
# Usage: bench/translate_cli.sh [path of fraclit-translate]
set -euo pipefail
program=${1:-build/bench/fraclit-translate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same shapes as the Google Benchmark corpus, and a 4-field CSV holding
# the same literals (trimmed) in its third field.
/usr/bin/python3 "$(dirname "$0")/typical_literals.py" "$work/lines" "$work/rows.csv"

# One run of "$@" reading $input, in nanoseconds per line (10^6 lines).
per_line_once() {
    local input=$1 start end
    shift
    start=$(date +%s%N)
    "$@" < "$input" > /dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

# The best of five runs of "$@" reading $input.
per_line() {
    local best="" ns
    for _ in 1 2 3 4 5; do
        ns=$(per_line_once "$@")
        if [[ -z $best || $ns -lt $best ]]; then best=$ns; fi
    done
    echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The program's output must be what it is measured producing: one line each.
[[ $("$program" < "$work/lines" | wc -l) -eq 1000000 ]]
[[ $("$program" --field=3 -d, < "$work/rows.csv" | wc -l) -eq 1000000 ]]

# The rows compared are run in turns, fifteen rounds of one run each, so that
# a change in the machine's load between them falls on both sides; each
# row's figure is its best run.
best() { if [[ -z $1 || $2 -lt $1 ]]; then echo "$2"; else echo "$1"; fi; }
ours="" awk_="" fields="" exact=""
for _ in $(seq 15); do
    ours=$(best "$ours" "$(per_line_once "$work/lines" "$program")")
    awk_=$(best "$awk_" "$(per_line_once "$work/lines" awk '{print $1}')")
    fields=$(best "$fields" "$(per_line_once "$work/rows.csv" "$program" --field=3 -d,)")
    exact=$(best "$exact" "$(per_line_once "$work/lines" "$program" --exact --quiet)")
done
python=$(per_line "$work/lines" /usr/bin/python3 -c 'import sys
from fractions import Fraction
for line in sys.stdin:
    print(Fraction(line))')
echo "fraclit-translate, whole lines:     $ours ns per line"
echo "awk '{print \$1}':                   $awk_ ns per line  (ours / awk: $(ratio "$ours" "$awk_") x)"
echo "fraclit-translate --field=3 -d,:    $fields ns per line  (field / whole: $(ratio "$fields" "$ours") x)"
echo "fraclit-translate --exact:          $exact ns per line"
echo "python3 Fraction:                   $python ns per line  (python / ours: $(ratio "$python" "$ours") x)"
