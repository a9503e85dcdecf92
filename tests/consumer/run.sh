#!/usr/bin/env bash
# Installs a fraclit build into a temporary prefix and builds the consumer
# against it three ways: find_package, pkg-config and add_subdirectory.
# Usage: run.sh <fraclit build dir> <fraclit source dir>
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$'50/4\ntable ok'
check() {
    local output
    output=$("$1")
    if [[ "$output" != "$expected" ]]; then
        printf '%s printed [%s], expected [%s]\n' "$1" "$output" "$expected" >&2
        exit 1
    fi
    echo "$1: ok"
}

cmake --install "$build" --prefix "$work/prefix" > /dev/null
# lib, lib64 or a multiarch folder: whatever the build's GNUInstallDirs chose.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
pkgconfig="$work/prefix/${libdir:-lib}/pkgconfig"
for installed in bin/fraclit include/fraclit/number.hpp include/fraclit/string.hpp \
                 include/fraclit/hashmap.hpp; do
    [[ -e "$work/prefix/$installed" ]] || { echo "not installed: $installed" >&2; exit 1; }
done

cmake -S "$source/tests/consumer" -B "$work/with-package" -DCMAKE_PREFIX_PATH="$work/prefix" \
      > /dev/null
cmake --build "$work/with-package" > /dev/null
check "$work/with-package/app"

# The installed headers promise C++17; build this one at that level.
c++ -std=c++17 "$source/tests/consumer/app.cpp" \
    $(PKG_CONFIG_PATH="$pkgconfig" pkg-config --cflags --libs fraclit) -o "$work/with-pkg-config"
check "$work/with-pkg-config"

cmake -S "$source/tests/consumer" -B "$work/with-subdirectory" \
      -DFRACLIT_SOURCE_DIR="$source" > /dev/null
cmake --build "$work/with-subdirectory" > /dev/null
check "$work/with-subdirectory/app"
