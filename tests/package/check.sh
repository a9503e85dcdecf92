#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what the package workflow made: lintian on the .deb, the .deb
# unpacked into a scratch folder serving the consumer project, the archive's
# contents, and every manual page rendering.
# Usage: check.sh <packages folder> <fraclit source dir>
set -euo pipefail
packages=$1
source=$2
deb=$(ls "$packages"/fraclit_*_*.deb)
archive=$(ls "$packages"/fraclit-*.tar.gz)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Errors fail; the accepted warnings are explained in cmake/package.cmake.
# No tag may be about the licence or the copyright file.
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || { echo "$lintian_output" >&2; exit 1; }
echo "$lintian_output"
if grep -Ei 'licen[cs]e|copyright' <<< "$lintian_output"; then
    echo "lintian has a licence or copyright tag" >&2
    exit 1
fi
# Read whole first: grep -q stopping at the match would end dpkg-deb by SIGPIPE,
# which pipefail takes for a failure.
control=$(dpkg-deb -I "$deb")
grep -q 'License: MIT' <<< "$control" || { echo "the .deb's control doesn't name MIT" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
for installed in usr/bin/fraclit usr/bin/fraclit-translate usr/include/fraclit/number.hpp \
                 usr/share/man/man1/fraclit-translate.1.gz usr/share/man/man3/fraclit.3.gz \
                 usr/share/doc/fraclit/copyright usr/share/man/man7/fraclit-sql.7.gz; do
    [[ -e "$work/root/$installed" ]] || { echo "not in the .deb: $installed" >&2; exit 1; }
done
# The SQL extensions: PostgreSQL's module, control file and install script of
# this version in the folders of the PostgreSQL it was built for, and the
# SQLite module loaded by the sqlite3 shell straight from the unpacked .deb.
version=$(sed -n 's/^project(fraclit VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
pg_major=$(pg_config --version | sed -n 's/^PostgreSQL \([0-9]*\).*/\1/p')
for installed in "usr/lib/postgresql/$pg_major/lib/fraclit.so" \
                 "usr/share/postgresql/$pg_major/extension/fraclit.control" \
                 "usr/share/postgresql/$pg_major/extension/fraclit--$version.sql"; do
    [[ -e "$work/root/$installed" ]] || { echo "not in the .deb: $installed" >&2; exit 1; }
done
sqlite_module=$(ls "$work"/root/usr/lib/*/libfraclit_sqlite.so)
output=$(sqlite3 :memory: ".load ${sqlite_module%.so}" "SELECT fraclit('0.75', 'exact');")
[[ "$output" == 3/4 ]] || { echo "the packaged SQLite extension gave [$output]" >&2; exit 1; }
# The packaged PostgreSQL extension on a server of its own.
source "$source/sql/postgresql/private_server.sh"
private_server_start "$(pg_config --bindir)" "$(pg_config --pkglibdir)" "$(pg_config --sharedir)" \
    "$work/root/usr/lib/postgresql/$pg_major/lib/fraclit.so" \
    "$work/root/usr/share/postgresql/$pg_major/extension"
trap 'private_server_stop; rm -rf "$work"' EXIT
output=$("$(pg_config --bindir)/psql" -X -q -At -v ON_ERROR_STOP=1 -h "$server_socket" -U postgres \
         -c "CREATE EXTENSION fraclit" -c "SELECT fraclit('0.75', 'exact')")
[[ "$output" == 3/4 ]] || { echo "the packaged PostgreSQL extension gave [$output]" >&2; exit 1; }
private_server_stop
echo "the .deb holds both SQL extensions; each loads in its engine"
cmake -S "$source/tests/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/root/usr" \
      > /dev/null
cmake --build "$work/consumer" > /dev/null
output=$("$work/consumer/app")
[[ "$output" == $'50/4\ntable ok' ]] || { echo "consumer printed [$output]" >&2; exit 1; }
echo "the unpacked .deb serves the consumer"
grep -q '^License: MIT$' "$work/root/usr/share/doc/fraclit/copyright" ||
    { echo "the unpacked copyright file doesn't name MIT" >&2; exit 1; }

listing=$(tar -tzf "$archive")
for member in bin/fraclit-translate include/fraclit/number.hpp share/man/man1/fraclit.1.gz \
              fraclit.pc libfraclit.so.0.2; do
    grep -q -- "$member" <<< "$listing" || { echo "not in the archive: $member" >&2; exit 1; }
done
echo "the archive holds the install"

for page in "$source"/man/*.[137]; do
    MANWIDTH=80 man -l "$page" > /dev/null
done
echo "every manual page renders"
