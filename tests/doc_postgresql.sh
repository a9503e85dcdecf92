#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The documents' SQL blocks in PostgreSQL: a private server with the
# extension (sql/postgresql/private_server.sh), each block in a database of
# its own, the server stopped and its folder removed on every way out.
# Without PostgreSQL it skips (77), unless CI=true.
# Usage: doc_postgresql.sh <bindir> <pkglibdir> <sharedir> <fraclit.so>
#                          <folder of fraclit.control and the install script>
#                          <python> <doc_examples.py> <document>...
set -euo pipefail
bindir=$1 pkglibdir=$2 sharedir=$3 module=$4 generated=$5 python=$6 examples=$7
shift 7

skip() {
    echo "skipped: $*"
    if [[ ${CI:-} == true ]]; then
        echo "CI=true: the PostgreSQL examples must run" >&2
        exit 1
    fi
    exit 77
}

[[ -x $bindir/postgres && -x $bindir/initdb && -x $bindir/pg_ctl && -x $bindir/psql ]] ||
    skip "no PostgreSQL server in $bindir"
if [[ $(id -u) == 0 ]]; then
    command -v runuser > /dev/null || skip "no runuser"
    id -u postgres > /dev/null 2>&1 || skip "no postgres user"
fi
source "$(dirname "$0")/../sql/postgresql/private_server.sh"
private_server_start "$bindir" "$pkglibdir" "$sharedir" "$module" "$generated"
"$python" "$examples" postgresql \
    --psql "$bindir/psql -X -q -v ON_ERROR_STOP=1 -h $server_socket -U postgres" "$@"
