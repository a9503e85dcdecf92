#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The PostgreSQL extension on a server of its own: a private copy of the
# server's tree with the extension in it, initdb and the server run as the
# postgres user (PostgreSQL refuses root) in a temporary folder, on a Unix
# socket there and no TCP, pg_regress's suite against it, and the server
# stopped and the folder removed on every way out. Without PostgreSQL it
# skips (77), unless CI=true.
# Usage: run_tests.sh <bindir> <pkglibdir> <sharedir> <fraclit.so>
#                     <folder of fraclit.control and the install script>
#                     <folder of sql/ and expected/> <output folder>
set -euo pipefail
bindir=$1 pkglibdir=$2 sharedir=$3 module=$4 generated=$5 suite=$6 output=$7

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
pg_regress=$(dirname "$(pg_config --pgxs)")/../test/regress/pg_regress
[[ -x $pg_regress ]] || skip "no pg_regress (postgresql-server-dev)"
# Run as another user than root, the server runs as that user itself.
as_server() {
    if [[ $(id -u) == 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

work=$(mktemp -d)
cleanup() {
    if [[ -e $work/data/postmaster.pid ]]; then
        as_server "$work/tree/bin/pg_ctl" -D "$work/data" -m immediate -w stop > /dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The server finds its share and library folders from its own place, by
# their paths relative to its bin folder; the copy keeps those paths under
# $work/tree, so the extension goes into the copy, never into the system.
prefix=$bindir
while [[ $sharedir/ != "$prefix"/* || $pkglibdir/ != "$prefix"/* ]]; do
    prefix=$(dirname "$prefix")
done
tree=$work/tree
mkdir -p "$tree/${bindir#"$prefix"/}" "$tree/${pkglibdir#"$prefix"/}" \
         "$tree/${sharedir#"$prefix"/}/extension"
for program in postgres initdb pg_ctl; do
    cp "$bindir/$program" "$tree/${bindir#"$prefix"/}/"
done
ln -s "$tree/${bindir#"$prefix"/}" "$tree/bin" 2> /dev/null || true
for entry in "$pkglibdir"/*; do
    ln -s "$entry" "$tree/${pkglibdir#"$prefix"/}/"
done
for entry in "$sharedir"/*; do
    [[ $(basename "$entry") == extension ]] || ln -s "$entry" "$tree/${sharedir#"$prefix"/}/"
done
for entry in "$sharedir"/extension/*; do
    ln -s "$entry" "$tree/${sharedir#"$prefix"/}/extension/"
done
cp "$module" "$tree/${pkglibdir#"$prefix"/}/fraclit.so"
cp "$generated"/fraclit.control "$generated"/fraclit--*.sql "$tree/${sharedir#"$prefix"/}/extension/"
server_bin=$tree/${bindir#"$prefix"/}

mkdir "$work/socket"
chown -R postgres: "$work" 2> /dev/null || true
as_server "$server_bin/initdb" -D "$work/data" -U postgres --auth=trust --no-sync -E UTF8 \
    --locale=C > "$work/initdb.log" 2>&1 || { cat "$work/initdb.log"; exit 1; }
as_server "$server_bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -o \
    "-c listen_addresses='' -k $work/socket -c fsync=off -c max_worker_processes=8 -c max_parallel_workers=4" \
    start > /dev/null || { cat "$work/server.log"; exit 1; }

rm -rf "$output"
mkdir -p "$output"
status=0
"$pg_regress" --bindir="$bindir" --host="$work/socket" --user=postgres --inputdir="$suite" \
    --outputdir="$output" --dbname=fraclit_regression fraclit parallel || status=$?
if ((status != 0)); then
    [[ -e $output/regression.diffs ]] && cat "$output/regression.diffs"
    tail -n 20 "$work/server.log"
fi
exit "$status"
