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
# sets server_work (the temporary folder) and server_socket (for psql -h);
# the server's log is $server_work/data.log.

# Runs a command as the postgres user when this is root.
as_server() {
    if [[ $(id -u) == 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Stops every server of the folder (the first and any private_server_add
# started) and removes the folder.
private_server_stop() {
    local data
    if [[ -n ${server_work:-} ]]; then
        for data in "$server_work"/data "$server_work"/data-*; do
            if [[ -e $data/postmaster.pid ]]; then
                as_server "$server_bin/pg_ctl" -D "$data" -m immediate -w stop \
                    > /dev/null 2>&1 || true
            fi
        done
        rm -rf "$server_work"
    fi
}

# initdb into <data>, then a server on it listening on the socket folder
# <socket> alone; its log is <data>.log.
private_server_run() {
    local data=$1 socket=$2
    mkdir "$socket"
    if [[ $(id -u) == 0 ]]; then
        chown -R postgres: "$server_work"
    fi
    as_server "$server_bin/initdb" -D "$data" -U postgres --auth=trust --no-sync \
        -E UTF8 --locale=C > "$data.initdb.log" 2>&1 ||
        { cat "$data.initdb.log"; return 1; }
    as_server "$server_bin/pg_ctl" -D "$data" -l "$data.log" -w -o \
        "-c listen_addresses='' -k $socket -c fsync=off -c max_worker_processes=8 -c max_parallel_workers=4" \
        start > /dev/null || { cat "$data.log"; return 1; }
}

# private_server_add <name>: one more server of the same programs and
# extension, in the same folder (stopped with the first), for tests across
# servers; sets added_socket (for psql -h).
private_server_add() {
    added_socket=$server_work/socket-$1
    private_server_run "$server_work/data-$1" "$added_socket"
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
    private_server_run "$server_work/data" "$server_socket"
}
