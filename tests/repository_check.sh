#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a release needs of the tree itself: every source, header,
# script, CMake and manual-page file carries the SPDX licence line in its first
# lines, and CHANGELOG.md's newest version is the one project() sets.
# Usage: repository_check.sh <fraclit source dir>
set -euo pipefail
cd "$1"

# The files that carry the line: code, build and configuration files and the
# Markdown documents, not data (fuzz seeds, CMakePresets.json, which JSON
# gives no comment for, the licence and the Debian changelog and copyright).
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    files=$(git ls-files)
else
    files=$(find . -type f ! -path './build/*' ! -path './.git/*' | sed 's|^\./||')
fi
files=$(grep -E '(\.(c|cpp|hpp|h|in|py|pyi|sh|cmake|toml|sql|map|md|out|1|3|7)|CMakeLists\.txt|^\.ci/run|\.gitignore|^\.clang-format|^\.editorconfig|^packaging/triggers)$' <<< "$files" |
    grep -v '^fuzz/corpus/' || true)

missing=0
while IFS= read -r file; do
    [[ -n $file ]] || continue
    # The first two lines: a shebang may come first.
    if ! head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "no SPDX-License-Identifier line at the top: $file" >&2
        missing=1
    fi
done <<< "$files"

project_version=$(sed -n 's/^project(fraclit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(sed -n 's/^## \[\([0-9][0-9.]*\)\].*/\1/p' CHANGELOG.md | head -n 1)
if [[ -z $project_version || $project_version != "$changelog_version" ]]; then
    echo "CHANGELOG.md's newest version [$changelog_version] is not project()'s [$project_version]" >&2
    missing=1
fi

((missing == 0)) && echo "$(wc -l <<< "$files") files carry the licence line; version $project_version"
exit "$missing"
