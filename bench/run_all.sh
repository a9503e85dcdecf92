#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every compared row on every corpus (typical, mixed, floatReprs, integers,
# prices; bench/literals.hpp and bench/typical_literals.py make them fresh,
# seeded), printed as one markdown table: a row per measure, a column per
# corpus, each time beside callgrind's instructions per literal.
# - translateNumber, the batch call, translateExact, the floor and GMP:
#   fraclit_bench's BM_corpus_ rows, all in one run, their repetitions in
#   random order, medians; instructions by bench/instructions.sh.
# - fraclit-translate (--quiet: the long decimals that don't fit 64 bits are
#   no diagnostics) against awk '{print $1}' on 10^6 lines: run in turns
#   over every corpus, best of $ROUNDS; instructions per line are the
#   difference of two callgrind runs of the whole process, on 2 x 10^5 and
#   10^5 lines.
# - translate_array (numpy S array, one thread, exact and default) against
#   [Fraction(s) for s in texts]: bench/corpus_python.py, in turns, best of
#   three; instructions per text the same way, on 8000 and 4000 texts.
# With TIMES=0 only the instructions are counted (they don't move with the
# machine's load); pin the timed run, e.g. `taskset -c 8,9 bash bench/run_all.sh`.
#
# Usage: bench/run_all.sh [build dir]   (build/bench, from cmake --workflow --preset bench)
# Environment: PYTHON, the interpreter with the fraclit module (.venv/bin/python
# if there is one, else /usr/bin/python3); TIMES (1); LINES (10^6);
# TEXTS (10^6); ROUNDS (9); MIN_TIME (0.2); REPETITIONS (5); RESULTS, a file
# to keep the figures in (corpus_table.py reads them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/bench}
python=${PYTHON:-$([[ -x .venv/bin/python ]] && echo .venv/bin/python || echo /usr/bin/python3)}
times=${TIMES:-1}
lines=${LINES:-1000000}
texts=${TEXTS:-1000000}
rounds=${ROUNDS:-9}
corpora=(typical mixed floatReprs integers prices)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results
: > "$results"

note() { printf '%s\n' "$*" >&2; }
record() { echo "$1 $2 $3" >> "$results"; }

# Instructions of one callgrind run of "${@:2}" (its whole process) reading $1.
instructions_of() {
    local input=$1 out
    shift
    out=$(mktemp "$work/callgrind.XXXXXX")
    PYTHONHASHSEED=0 valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
        < "$input" > /dev/null 2>&1
    awk '/^totals:/ { print $2; exit }' "$out"
}

# (instructions of "${@:2}" reading $1.big) - (reading $1.small), per extra line.
per_extra_line() {
    local input=$1 small big
    shift
    small=$(instructions_of "$input.small" "$@")
    big=$(instructions_of "$input.big" "$@")
    awk -v a="$small" -v b="$big" 'BEGIN { printf "%.1f", (b - a) / 100000 }'
}

# --- the library's rows --------------------------------------------------
note "callgrind: the library's rows on each corpus"
for corpus in "${corpora[@]}"; do
    while read -r row figure _; do
        [[ $figure =~ ^[0-9.]+$ ]] && record "in.$row" "$corpus" "$figure"
    done < <(bash "$here/instructions.sh" "$build/bench/fraclit_instructions" --corpus="$corpus")
done
gbench=""
if [[ $times == 1 ]]; then
    note "fraclit_bench: the BM_corpus_ rows, interleaved"
    gbench=$work/gbench.json
    "$build/bench/fraclit_bench" --benchmark_filter='^BM_corpus_' \
        --benchmark_min_time="${MIN_TIME:-0.2}" --benchmark_repetitions="${REPETITIONS:-5}" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$gbench" --benchmark_out_format=json > /dev/null 2> "$work/gbench.log" ||
        { cat "$work/gbench.log" >&2; exit 1; }
fi

# --- fraclit-translate against awk ---------------------------------------
note "fraclit-translate and awk: $lines lines of each corpus"
for corpus in "${corpora[@]}"; do
    /usr/bin/python3 "$here/typical_literals.py" --corpus="$corpus" "$work/$corpus.lines" \
        "$work/$corpus.csv" "$lines"
    rm "$work/$corpus.csv"
    # The program's output must be what it is measured producing: one line each.
    [[ $("$build/fraclit-translate" --quiet < "$work/$corpus.lines" | wc -l) -eq $lines ]]
    head -n 100000 "$work/$corpus.lines" > "$work/$corpus.lines.small"
    head -n 200000 "$work/$corpus.lines" > "$work/$corpus.lines.big"
    record in.cli "$corpus" "$(per_extra_line "$work/$corpus.lines" "$build/fraclit-translate" --quiet)"
    record in.awk "$corpus" "$(per_extra_line "$work/$corpus.lines" awk '{print $1}')"
done
if [[ $times == 1 ]]; then
    # ns per line of one run of "$@" reading $1.
    per_line_once() {
        local input=$1 start end
        shift
        start=$(date +%s%N)
        "$@" < "$input" > /dev/null
        end=$(date +%s%N)
        awk -v ns=$((end - start)) -v n="$lines" 'BEGIN { printf "%.1f", ns / n }'
    }
    declare -A best
    keep() { if [[ -z ${best[$1]:-} ]] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi; }
    for _ in $(seq "$rounds"); do
        for corpus in "${corpora[@]}"; do
            keep "cli $corpus" "$(per_line_once "$work/$corpus.lines" "$build/fraclit-translate" --quiet)"
            keep "awk $corpus" "$(per_line_once "$work/$corpus.lines" awk '{print $1}')"
        done
    done
    for corpus in "${corpora[@]}"; do
        record ns.cli "$corpus" "${best[cli $corpus]}"
        record ns.awk "$corpus" "${best[awk $corpus]}"
    done
fi

# --- the Python module ---------------------------------------------------
if "$python" -c 'import fraclit, numpy' 2> /dev/null; then
    note "Python: translate_array against Fraction(s) on each corpus"
    for corpus in "${corpora[@]}"; do
        # The three rows' runs side by side, three at a time.
        for used in 4000 8000; do
            for row in fraction exact default; do
                instructions_of /dev/null "$python" "$here/corpus_python.py" run "$corpus" 8000 \
                    "$used" "$row" > "$work/python.$row.$used" &
            done
            wait
        done
        for row in pyFraction:fraction pyExact:exact pyDefault:default; do
            record "in.${row%%:*}" "$corpus" "$(awk -v a="$(cat "$work/python.${row#*:}.4000")" \
                -v b="$(cat "$work/python.${row#*:}.8000")" 'BEGIN { printf "%.1f", (b - a) / 4000 }')"
        done
        if [[ $times == 1 ]]; then
            read -r fraction exact default < <("$python" "$here/corpus_python.py" time "$corpus" "$texts")
            record ns.pyFraction "$corpus" "${fraction#*=}"
            record ns.pyExact "$corpus" "${exact#*=}"
            record ns.pyDefault "$corpus" "${default#*=}"
        fi
    done
else
    note "no fraclit module for $python: the Python rows are left out"
fi

[[ -z ${RESULTS:-} ]] || cp "$results" "$RESULTS"
echo "Measured $(date -u +%F) by bench/run_all.sh$([[ $times == 1 ]] || echo ' (TIMES=0: instructions only)')."
echo
/usr/bin/python3 "$here/corpus_table.py" "$results" $gbench
