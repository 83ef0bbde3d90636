#!/usr/bin/env bash
# Checks that every C++ file git tracks, but for the libraries kept in third_party, is formatted
# as .clang-format says (clang-format 14: other versions lay some lines out differently). Prints
# one line per file that is not, and exits 1 if there is any; 2 when clang-format 14 is missing.
#   tools/check_format.sh          check
#   tools/check_format.sh --fix    format those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case "${1:-}" in
    "") ;;
    --fix) fix=1 ;;
    *) echo "check_format.sh: unknown option $1 (expected --fix)" >&2; exit 2 ;;
esac
fmt=$(command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
    echo "check_format.sh: clang-format-14 is missing (apt-get install -y clang-format-14)" >&2
    exit 2
fi
# Files in parallel batches; each file that would change is echoed whole, one line.
unformatted=$(git ls-files -z '*.cpp' '*.h' ':!third_party' |
    xargs -0 -P "$(nproc)" -n 16 sh -c \
        'for f; do "$0" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$fmt" |
    sort)
[ -z "$unformatted" ] && exit 0
if [ "$fix" = 1 ]; then
    printf '%s\n' "$unformatted" | tr '\n' '\0' | xargs -0 "$fmt" --style=file -i
    printf '%s\n' "$unformatted" | sed 's/$/: formatted/'
    exit 0
fi
printf '%s\n' "$unformatted" | sed 's/$/: not formatted (tools\/check_format.sh --fix formats it)/'
exit 1
