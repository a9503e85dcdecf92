#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a fraclit build into a temporary prefix and builds the consumers
# against it three ways: find_package, pkg-config and add_subdirectory; the
# C++ one (tests/consumer) and the C one (tests/consumer_c, C99 alone).
# Usage: run.sh <fraclit build dir> <fraclit source dir>
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check <program> [expected output]: the C++ consumer's output by default.
check() {
    local output expected=${2:-$'50/4\ntable ok'}
    output=$("$1")
    if [[ "$output" != "$expected" ]]; then
        printf '%s printed [%s], expected [%s]\n' "$1" "$output" "$expected" >&2
        exit 1
    fi
    echo "$1: ok"
}
c_expected=$'50/4\nc ok'

cmake --install "$build" --prefix "$work/prefix" > /dev/null
# lib, lib64 or a multiarch folder: whatever the build's GNUInstallDirs chose.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
pkgconfig="$work/prefix/${libdir:-lib}/pkgconfig"
for installed in bin/fraclit include/fraclit/number.hpp include/fraclit/string.hpp \
                 include/fraclit/hashmap.hpp include/fraclit/fraclit.h include/fraclit/version.h; do
    [[ -e "$work/prefix/$installed" ]] || { echo "not installed: $installed" >&2; exit 1; }
done

# The installed programs run from the prefix, a shared library found through
# their RUNPATH.
translated=$("$work/prefix/bin/fraclit-translate" 1.25)
[[ "$translated" == "5/4" ]] || { echo "installed fraclit-translate printed [$translated]" >&2; exit 1; }

cmake -S "$source/tests/consumer" -B "$work/with-package" -DCMAKE_PREFIX_PATH="$work/prefix" \
      > /dev/null
cmake --build "$work/with-package" > /dev/null
check "$work/with-package/app"

# The installed headers promise C++17; build this one at that level.
# The RUNPATH finds a shared libfraclit in the install's library folder.
c++ -std=c++17 "$source/tests/consumer/app.cpp" \
    $(PKG_CONFIG_PATH="$pkgconfig" pkg-config --cflags --libs fraclit) \
    -Wl,-rpath,"$work/prefix/${libdir:-lib}" -o "$work/with-pkg-config"
check "$work/with-pkg-config"

# The static library is position-independent: it links into a shared object.
if [[ -e "$work/prefix/${libdir:-lib}/libfraclit.a" ]]; then
    cat > "$work/plugin.cpp" <<'CPP'
#include <fraclit/number.hpp>
extern "C" long long pluginNumerator() { return fraclit::translateNumber("1.25e1").numerator; }
CPP
    c++ -std=c++17 -shared -fPIC -I"$work/prefix/include" "$work/plugin.cpp" \
        "$work/prefix/${libdir:-lib}/libfraclit.a" -o "$work/plugin.so"
    echo "libfraclit.a links into a shared object"
fi

# The C consumer: a project of C alone through the CMake package, and the C
# compiler through pkg-config: its plain --libs links a static-only install
# too (its .pc carries the C++ runtime in Libs), and --static links as well.
cmake -S "$source/tests/consumer_c" -B "$work/c-with-package" -DCMAKE_PREFIX_PATH="$work/prefix" \
      > /dev/null
cmake --build "$work/c-with-package" > /dev/null
check "$work/c-with-package/app" "$c_expected"

for static in "" --static; do
    cc -std=c99 -Wall -Wextra -Werror -pedantic "$source/tests/consumer_c/app.c" \
        $(PKG_CONFIG_PATH="$pkgconfig" pkg-config --cflags --libs $static fraclit) \
        -Wl,-rpath,"$work/prefix/${libdir:-lib}" -o "$work/c-with-pkg-config$static"
    check "$work/c-with-pkg-config$static" "$c_expected"
done

cmake -S "$source/tests/consumer_c" -B "$work/c-with-subdirectory" \
      -DFRACLIT_SOURCE_DIR="$source" > /dev/null
cmake --build "$work/c-with-subdirectory" > /dev/null
check "$work/c-with-subdirectory/app" "$c_expected"

cmake -S "$source/tests/consumer" -B "$work/with-subdirectory" \
      -DFRACLIT_SOURCE_DIR="$source" > /dev/null
cmake --build "$work/with-subdirectory" > /dev/null
check "$work/with-subdirectory/app"
