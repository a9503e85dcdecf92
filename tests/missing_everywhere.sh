#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# missing_everywhere_test.py with a private PostgreSQL server of its own
# (sql/postgresql/private_server.sh) where PostgreSQL is there, the server
# stopped and its folder removed on every way out.
# Usage: missing_everywhere.sh <python> <test script> <bindir> <pkglibdir>
#            <sharedir> <fraclit.so> <folder of fraclit.control> -- <arguments>
set -euo pipefail
python=$1 script=$2 bindir=$3 pkglibdir=$4 sharedir=$5 module=$6 generated=$7
shift 7
[[ ${1:-} == -- ]] && shift

psql=()
if [[ -x $bindir/postgres && -x $bindir/initdb && -x $bindir/pg_ctl && -x $bindir/psql ]] &&
    { [[ $(id -u) != 0 ]] || id -u postgres > /dev/null 2>&1; }; then
    source "$(dirname "$0")/../sql/postgresql/private_server.sh"
    private_server_start "$bindir" "$pkglibdir" "$sharedir" "$module" "$generated"
    psql=(--psql "$bindir/psql -X -q -v ON_ERROR_STOP=1 -h $server_socket -U postgres")
fi
"$python" "$script" "$@" "${psql[@]}"
