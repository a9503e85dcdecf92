#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The PostgreSQL extension on a server of its own (private_server.sh):
# pg_regress's suite against it (fdw's across it and a second server), the
# number types against Python
# (number_check.py), then the README's PostgreSQL lines as written, each in a
# database of its own, the server stopped and its folder
# removed on every way out. Without PostgreSQL it skips (77), unless CI=true.
# Usage: run_tests.sh <bindir> <pkglibdir> <sharedir> <fraclit.so>
#                     <folder of fraclit.control and the install script>
#                     <folder of sql/ and expected/> <output folder> <README.md>
#                     <pg_regress>
set -euo pipefail
bindir=$1 pkglibdir=$2 sharedir=$3 module=$4 generated=$5 suite=$6 output=$7 readme=$8
pg_regress=$9

skip() {
    echo "skipped: $*"
    if [[ ${CI:-} == true ]]; then
        echo "CI=true: the PostgreSQL test must run" >&2
        exit 1
    fi
    exit 77
}

[[ -x $bindir/postgres && -x $bindir/initdb && -x $bindir/pg_ctl && -x $bindir/psql ]] ||
    skip "no PostgreSQL server in $bindir"
command -v runuser > /dev/null || skip "no runuser"
id -u postgres > /dev/null 2>&1 || skip "no postgres user"
[[ -x $pg_regress ]] || skip "no pg_regress (postgresql-server-dev)"
source "$(dirname "$0")/private_server.sh"
private_server_start "$bindir" "$pkglibdir" "$sharedir" "$module" "$generated"
# A second server, which fdw's tests reach through postgres_fdw.
private_server_add remote
export FRACLIT_REMOTE_SOCKET=$added_socket

rm -rf "$output"
mkdir -p "$output"
status=0
"$pg_regress" --bindir="$bindir" --host="$server_socket" --user=postgres --inputdir="$suite" \
    --outputdir="$output" --dbname=fraclit_regression fraclit parallel fdw || status=$?
if ((status != 0)); then
    [[ -e $output/regression.diffs ]] && cat "$output/regression.diffs"
    tail -n 20 "$server_work/data.log" "$server_work/data-remote.log"
    exit "$status"
fi

psql=("$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$server_socket" -U postgres)
"${psql[@]}" -d postgres -c "CREATE DATABASE fraclit_numbers"
python3 "$(dirname "$0")/number_check.py" "${psql[@]}" -d fraclit_numbers -At -F '|'
"${psql[@]}" -d postgres -c "CREATE DATABASE fraclit_readme"
python3 "$(dirname "$0")/../readme_check.py" "$readme" PostgreSQL "${psql[@]}" -d fraclit_readme \
    -At -F ', '
