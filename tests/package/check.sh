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
dpkg-deb -I "$deb" | grep -q 'License: MIT' || { echo "the .deb's control doesn't name MIT" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
for installed in usr/bin/fraclit usr/bin/fraclit-translate usr/include/fraclit/number.hpp \
                 usr/share/man/man1/fraclit-translate.1.gz usr/share/man/man3/fraclit.3.gz \
                 usr/share/doc/fraclit/copyright usr/share/man/man7/fraclit-sql.7.gz \
                 usr/lib/postgresql/15/lib/fraclit.so usr/share/postgresql/15/extension/fraclit.control; do
    [[ -e "$work/root/$installed" ]] || { echo "not in the .deb: $installed" >&2; exit 1; }
done
# The SQL extensions: PostgreSQL's install script of this version, and the
# SQLite module loaded by the sqlite3 shell straight from the unpacked .deb.
version=$(sed -n 's/^project(fraclit VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[[ -e "$work/root/usr/share/postgresql/15/extension/fraclit--$version.sql" ]] ||
    { echo "not in the .deb: the PostgreSQL install script fraclit--$version.sql" >&2; exit 1; }
sqlite_module=$(ls "$work"/root/usr/lib/*/libfraclit_sqlite.so)
output=$(sqlite3 :memory: ".load ${sqlite_module%.so}" "SELECT fraclit('0.75', 'exact');")
[[ "$output" == 3/4 ]] || { echo "the packaged SQLite extension gave [$output]" >&2; exit 1; }
echo "the .deb holds both SQL extensions; the SQLite one loads"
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
