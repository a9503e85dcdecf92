#!/usr/bin/env bash
# The shared library exports exactly the public interface: every function and
# variable the installed headers declare, and nothing else (no internal
# stage, no pattern engine, no standard-library instantiation).
# Usage: exports.sh <libfraclit.so>
set -euo pipefail
library=$1
expected=$({ printf 'fraclit::%s\n' WHITE_SPACE approximateNumber cleanupNumber cloneString createTable \
    destroyTable doubleToFraction gcd hashCode initNumber insert lookup reduceFraction remove \
    simplifyFraction statusName stripString translateExact translateNumber translateNumbers \
    version
    printf 'fraclit_%s\n' approximate double_to_fraction reduce status_name table_create \
    table_destroy table_insert table_lookup table_remove translate translate_batch \
    translate_exact version; } | sort -u)
# Demangled names without their parameter lists, one per overload set.
exported=$(nm -D --defined-only --demangle "$library" | awk '{ $1 = ""; $2 = ""; print }' |
    sed 's/^ *//; s/(.*//' | sort -u)
if [[ "$exported" != "$expected" ]]; then
    echo "exported symbols differ from the public interface:" >&2
    diff <(echo "$expected") <(echo "$exported") >&2 || true
    exit 1
fi
echo "$(wc -l <<< "$exported") public names exported, nothing else"
