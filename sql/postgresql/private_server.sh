# SPDX-License-Identifier: MIT
# Sourced by the PostgreSQL test and benchmark: a PostgreSQL server of their
# own, with the extension, that touches nothing of the system's. The server's
# programs are copied into a temporary tree that keeps their paths relative
# to each other (the server finds its share and library folders from its own
# place that way), the system's files linked beside them and the extension's
# copied in. initdb and the server run as the postgres user (PostgreSQL
# refuses root), on a Unix socket in the temporary folder and no TCP; the
# exit trap stops the server and removes the folder.
#
# private_server_start <bindir> <pkglibdir> <sharedir> <fraclit.so>
#                      <folder of fraclit.control and the install script>
# sets server_work (the temporary folder) and server_socket (for psql -h).

# Runs a command as the postgres user when this is root.
as_server() {
    if [[ $(id -u) == 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

private_server_stop() {
    if [[ -n ${server_work:-} ]]; then
        if [[ -e $server_work/data/postmaster.pid ]]; then
            as_server "$server_bin/pg_ctl" -D "$server_work/data" -m immediate -w stop \
                > /dev/null 2>&1 || true
        fi
        rm -rf "$server_work"
    fi
}

private_server_start() {
    local bindir=$1 pkglibdir=$2 sharedir=$3 module=$4 generated=$5
    server_work=$(mktemp -d)
    trap private_server_stop EXIT
    trap 'exit 1' INT TERM HUP
    local prefix=$bindir
    while [[ $sharedir/ != "$prefix"/* || $pkglibdir/ != "$prefix"/* ]]; do
        prefix=$(dirname "$prefix")
    done
    local tree=$server_work/tree entry program
    server_bin=$tree/${bindir#"$prefix"/}
    local server_lib=$tree/${pkglibdir#"$prefix"/} server_share=$tree/${sharedir#"$prefix"/}
    mkdir -p "$server_bin" "$server_lib" "$server_share/extension"
    for program in postgres initdb pg_ctl; do
        cp "$bindir/$program" "$server_bin/"
    done
    for entry in "$pkglibdir"/*; do
        ln -s "$entry" "$server_lib/"
    done
    for entry in "$sharedir"/*; do
        [[ $(basename "$entry") == extension ]] || ln -s "$entry" "$server_share/"
    done
    for entry in "$sharedir"/extension/*; do
        ln -s "$entry" "$server_share/extension/"
    done
    cp "$module" "$server_lib/fraclit.so"
    cp "$generated"/fraclit.control "$generated"/fraclit--*.sql "$server_share/extension/"

    server_socket=$server_work/socket
    mkdir "$server_socket"
    if [[ $(id -u) == 0 ]]; then
        chown -R postgres: "$server_work"
    fi
    as_server "$server_bin/initdb" -D "$server_work/data" -U postgres --auth=trust --no-sync \
        -E UTF8 --locale=C > "$server_work/initdb.log" 2>&1 ||
        { cat "$server_work/initdb.log"; return 1; }
    as_server "$server_bin/pg_ctl" -D "$server_work/data" -l "$server_work/server.log" -w -o \
        "-c listen_addresses='' -k $server_socket -c fsync=off -c max_worker_processes=8 -c max_parallel_workers=4" \
        start > /dev/null || { cat "$server_work/server.log"; return 1; }
}
