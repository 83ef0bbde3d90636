#!/usr/bin/env bash
# The instructions level 2 takes headless with the autopilot, counted by callgrind: the one
# figure the shared host does not move, so a change for speed shows in it run for run. It is
# the same every run, so it runs once.
#   bench/instructions_bench.sh BUILD_DIR    prints one row: what|median|min-max|unit|aim
set -euo pipefail
build=${1:?usage: instructions_bench.sh BUILD_DIR}
what="level 2 played headless, instructions (callgrind)"
if ! command -v valgrind >/dev/null; then
    echo "$what|no valgrind|-|million|-"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/out" "$build/downroll" --headless --autoplay --levels 2-2 \
    --data-dir "$work/data" > /dev/null 2>&1 || { echo "$what|error|-|million|-"; exit 0; }
refs=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/out")
[ -n "$refs" ] || { echo "$what|error|-|million|-"; exit 0; }
m=$(awk -v r="$refs" 'BEGIN { printf "%.1f", r / 1e6 }')
echo "$what|$m|$m-$m|million|-"
