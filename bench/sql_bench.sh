#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The SQL extensions against the engines' own decimal readers, side by side in
# one run, on typical literals whose exact fraction fits (the shapes of
# typical_literals.py):
#   PostgreSQL, 10^6 rows, serial: sum(fraclit_numerator(t, 'exact')) against
#     sum(t::numeric) (the target: at most 1.0x), and a few more for context;
#   SQLite, 200k rows in memory: fraclit(t, 'exact') against the shell's
#     decimal(t), and CAST(t AS REAL).
# Prints milliseconds per query, best of five rounds (the queries of a round
# interleaved), and the ratios.
# Usage: bench/sql_bench.sh [build folder with the two modules, build/bench]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/bench}
sqlite_module=$build/sql/libfraclit_sqlite.so
pg_module=$build/sql/fraclit.so
for file in "$sqlite_module" "$pg_module"; do
    [[ -e $file ]] || { echo "no $file: build it first (cmake --workflow --preset bench)" >&2; exit 1; }
done
bindir=$(pg_config --bindir)

source "$here/../sql/postgresql/private_server.sh"
private_server_start "$bindir" "$(pg_config --pkglibdir)" "$(pg_config --sharedir)" \
    "$pg_module" "$build/sql/postgresql"
scratch=$server_work/scratch
mkdir "$scratch"

# The literals, one per line: typical ones whose exact lowest terms fit, so
# that the exact query sums them all.
/usr/bin/python3 - "$scratch" "$here" << 'PYTHON'
import sys
from fractions import Fraction
sys.path.insert(0, sys.argv[2])
from typical_literals import typical_literals

def fits(text):
    value = Fraction(text.strip())
    return -2**63 <= value.numerator < 2**63 and value.denominator < 2**64

literals = [t for t in typical_literals(1_200_000, 20261224) if fits(t)][:1_000_000]
assert len(literals) == 1_000_000
with open(sys.argv[1] + "/literals", "w") as lines:
    lines.write("\n".join(literals) + "\n")
with open(sys.argv[1] + "/sqlite.sql", "w") as sql:
    sql.write("CREATE TABLE literals(t TEXT);\nBEGIN;\n")
    sql.writelines(f"INSERT INTO literals VALUES ('{t}');\n" for t in literals[:200_000])
    sql.write("COMMIT;\n")
PYTHON

psql_run() {
    "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$server_socket" -U postgres -d postgres "$@"
}
psql_run -c "CREATE EXTENSION fraclit" -c "CREATE TABLE literals (t text)" \
         -c "\\copy literals FROM '$scratch/literals'" -c "VACUUM ANALYZE literals"

# The best of five rounds of each query: the "Time:" lines of \timing, in
# the order the queries ran.
best_times() { # <count of queries> <file of times>
    awk -v n="$1" '{ i = (NR - 1) % n; if (!(i in best) || $1 < best[i]) best[i] = $1 }
                   END { for (i = 0; i < n; i++) printf "%.0f\n", best[i] }' "$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

pg_queries=(
    "SELECT sum(fraclit_numerator(t, 'exact')) FROM literals"
    "SELECT sum(t::numeric) FROM literals"
    "SELECT sum(fraclit_numerator(t)) FROM literals"
    "SELECT sum(t::float8) FROM literals"
    "SELECT sum(fraclit_denominator(t, 'exact')) FROM literals"
    "SELECT count(fraclit(t, 'exact')) FROM literals"
    "SELECT count(t) FROM literals"
)
{
    echo "SET max_parallel_workers_per_gather = 0;"
    echo "SELECT count(fraclit(t, 'exact')), sum(t::numeric) FROM literals;" # warm the cache
    echo "\\timing on"
    for _ in 1 2 3 4 5; do
        for query in "${pg_queries[@]}"; do echo "$query;"; done
    done
} > "$scratch/pg.sql"
psql_run -f "$scratch/pg.sql" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' > "$scratch/pg.times"
mapfile -t pg < <(best_times "${#pg_queries[@]}" "$scratch/pg.times")

sqlite_queries=(
    "SELECT sum(length(fraclit(t, 'exact'))) FROM literals"
    "SELECT sum(length(decimal(t))) FROM literals"
    "SELECT sum(CAST(t AS REAL)) FROM literals"
    "SELECT sum(fraclit_numerator(t, 'exact')) FROM literals"
    "SELECT sum(length(t)) FROM literals"
)
{
    echo ".load ${sqlite_module%.so}"
    echo ".read $scratch/sqlite.sql"
    echo ".timer on"
    for _ in 1 2 3 4 5; do
        for query in "${sqlite_queries[@]}"; do echo "$query;"; done
    done
} > "$scratch/sqlite.script"
sqlite3 :memory: < "$scratch/sqlite.script" |
    sed -n 's/^Run Time: real \([0-9.]*\).*/\1/p' | awk '{ print $1 * 1000 }' > "$scratch/sqlite.times"
mapfile -t lite < <(best_times "${#sqlite_queries[@]}" "$scratch/sqlite.times")

echo "PostgreSQL $("$bindir/postgres" --version | awk '{print $3}'), 10^6 rows, serial (ms, best of 5):"
for i in "${!pg_queries[@]}"; do
    printf '  %6s  %s\n' "${pg[i]}" "${pg_queries[i]}"
done
echo "  fraclit_numerator(t, 'exact') / t::numeric: $(ratio "${pg[0]}" "${pg[1]}")x (target <= 1.0x)"
echo "SQLite $(sqlite3 --version | awk '{print $1}'), 200k rows in memory (ms, best of 5):"
for i in "${!sqlite_queries[@]}"; do
    printf '  %6s  %s\n' "${lite[i]}" "${sqlite_queries[i]}"
done
echo "  fraclit(t, 'exact') / decimal(t): $(ratio "${lite[0]}" "${lite[1]}")x (target <= 1.0x)"
echo "  fraclit(t, 'exact') / CAST(t AS REAL): $(ratio "${lite[0]}" "${lite[2]}")x"
