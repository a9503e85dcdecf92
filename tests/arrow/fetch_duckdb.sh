#!/bin/sh
# SPDX-License-Identifier: MIT
# Fetches DuckDB's C library, which the Arrow tests and benchmarks load as a
# real Arrow producer, and prints the path of libduckdb.so.
#
#   fetch_duckdb.sh [FOLDER]
#
# FOLDER (or $FRACLIT_DUCKDB_CACHE; by default ./duckdb) caches the package:
# a second run finds it there and fetches nothing. The library comes in the
# npm package @duckdb/node-bindings-linux-x64, fetched with `npm pack` (which
# runs none of the package's scripts and builds nothing) and unpacked with
# tar. $FRACLIT_DUCKDB_VERSION picks another version of it.
# Exit status: 0 with the path on standard output; 1 when it can't be had.
set -eu

folder=${1:-${FRACLIT_DUCKDB_CACHE:-duckdb}}
version=${FRACLIT_DUCKDB_VERSION:-2.0.0-r.1}
package=@duckdb/node-bindings-linux-x64
target=$folder/$version/package/libduckdb.so

if [ -f "$target" ]; then
    echo "$target"
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "fetch_duckdb.sh: npm is not installed" >&2
    exit 1
fi
mkdir -p "$folder/$version"
work=$(mktemp -d "$folder/$version/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && npm pack --ignore-scripts --silent "$package@$version" >/dev/null); then
    echo "fetch_duckdb.sh: npm pack $package@$version failed" >&2
    exit 1
fi
tar -xzf "$work"/*.tgz -C "$work"
if [ ! -f "$work/package/libduckdb.so" ]; then
    echo "fetch_duckdb.sh: the package holds no libduckdb.so" >&2
    exit 1
fi
# Moved into place whole, so that a run cut short leaves no half library;
# a run beside this one may have put it there meanwhile.
if [ -f "$target" ]; then
    echo "$target"
    exit 0
fi
rm -rf "$folder/$version/package"
mv "$work/package" "$folder/$version/package"
echo "$target"
