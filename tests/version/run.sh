#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a fraclit build into a temporary prefix and checks the CMake
# package's version rule: its own minor version is accepted, any other refused,
# and the headers' version macros agree with the library's fraclit::version().
# Usage: run.sh <fraclit build dir> <fraclit source dir> <the build's version>
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null

IFS=. read -r major minor patch <<< "$version"
probe() { # <wanted version> <folder>
    cmake -S "$source/tests/version" -B "$work/$2" -DWANTED="$1" \
          -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/$2.log" 2>&1
}

probe "$major.$minor" same-minor || { cat "$work/same-minor.log" >&2; exit 1; }
cmake --build "$work/same-minor" > /dev/null
printed=$("$work/same-minor/probe")
[[ $printed == "$version $version" ]] || { echo "the probe printed [$printed]" >&2; exit 1; }
echo "find_package(fraclit $major.$minor) accepts $version; headers and library agree"

for other in "$major.$((minor - 1))" "$major.$((minor + 1))" "$((major + 1)).0"; do
    [[ $other == *-* ]] && continue
    if probe "$other" "other-$other"; then
        echo "find_package(fraclit $other) accepted $version" >&2
        exit 1
    fi
    echo "find_package(fraclit $other) refuses $version"
done
