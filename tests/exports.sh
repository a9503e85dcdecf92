#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shared library exports exactly the public interface: every function and
# variable the installed headers declare, and nothing else (no internal
# stage, no pattern engine, no standard-library instantiation). Given the
# static library instead, checks that it defines every name of the interface
# (it holds the internal ones too, which only the shared library hides).
# Usage: exports.sh <libfraclit.so | libfraclit.a>
set -euo pipefail
library=$1
expected=$({ printf 'fraclit::%s\n' WHITE_SPACE approximateNumber cleanupNumber cloneString createTable \
    destroyTable doubleToFraction fitByName fitName formatMixed gcd hashCode initNumber insert \
    isMissingText lookup methodByName methodName roundingByName roundingName statusByName \
    syntaxByName syntaxName unusedOption \
    describeReason mixedSeparatorReadable reasonCode reasonWords reduceFraction remove \
    refusalReason simplifyFraction statusName stripString translate translateExact translateNumber \
    translateNumbers version
    printf 'fraclit_%s\n' approximate arrow_error_name arrow_result_schema arrow_translate \
    arrow_translate_stream arrow_translate_struct cleanup describe_reason double_to_fraction \
    fit_by_name fit_name format_mixed format_mixed_with method_by_name method_name \
    rounding_by_name rounding_name status_by_name syntax_by_name syntax_name unused_option \
    options_init options_init_sized reason_code reason_words reduce refusal_reason status_name \
    table_create table_destroy table_insert \
    table_lookup table_remove translate translate_batch translate_batch_with translate_column translate_exact translate_with \
    use_isa version; } | sort -u)
if [[ $library == *.a ]]; then
    defined=$(nm --defined-only --demangle "$library" | awk '$2 ~ /^[TDBR]$/ { $1 = ""; $2 = ""; print }' |
        sed 's/^ *//; s/(.*//' | sort -u)
    missing=$(comm -23 <(echo "$expected") <(echo "$defined"))
    if [[ -n $missing ]]; then
        printf 'not defined in the static library:\n%s\n' "$missing" >&2
        exit 1
    fi
    echo "$(wc -l <<< "$expected") public names defined in the static library"
    exit 0
fi

# Demangled names without their parameter lists, one per overload set.
exported=$(nm -D --defined-only --demangle "$library" | awk '{ $1 = ""; $2 = ""; print }' |
    sed 's/^ *//; s/(.*//' | sort -u)
if [[ "$exported" != "$expected" ]]; then
    echo "exported symbols differ from the public interface:" >&2
    diff <(echo "$expected") <(echo "$exported") >&2 || true
    exit 1
fi
echo "$(wc -l <<< "$exported") public names exported, nothing else"
