#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per literal of the main rows, counted by callgrind over one
# pass of a corpus's literals (after a warm one): a figure that does not
# drift with the machine's load. Needs valgrind. The corpus is the typical
# one unless --corpus names another (typical, mixed, floatReprs, integers,
# prices; see bench/literals.hpp).
# Usage: bench/instructions.sh [path of fraclit_instructions] [--corpus=NAME] [ROW...]
set -euo pipefail
program=${1:-build/bench/bench/fraclit_instructions}
shift || true
corpus=typical
if [[ ${1:-} == --corpus=* ]]; then
    corpus=${1#--corpus=}
    shift
fi
rows=("$@")
if [[ ${#rows[@]} -eq 0 ]]; then
    rows=(translateNumber translateNumbers translateExact floor gmp)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for row in "${rows[@]}"; do
    if ! count=$(valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$work/$row.out" "$program" "$row" "$corpus" 2> "$work/$row.log"); then
        echo "$row: not available in this build"
        continue
    fi
    total=$(awk '/^totals:/ { print $2; exit }' "$work/$row.out")
    awk -v row="$row" -v total="$total" -v count="$count" \
        'BEGIN { printf "%-18s %8.1f instructions per literal\n", row, total / count }'
done
