#!/usr/bin/env bash
# Runs every benchmark of a build and ends with a short table: what, value, unit, goal.
#   bench/run_all.sh BUILD_DIR [extra Google Benchmark flags, e.g. --benchmark_filter=Race]
# ./run bench calls it as bench/run_all.sh build/release. Besides downroll_bench, every
# bench/*_bench.sh script is run with BUILD_DIR and adds the rows it prints (what|value|unit|goal).
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR [benchmark flags]}
shift
here=$(cd "$(dirname "$0")" && pwd)
bench="$build/downroll_bench"
[ -x "$bench" ] || { echo "run_all.sh: no $bench (build the downroll_bench target first)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$bench" --benchmark_out="$out/results.json" --benchmark_out_format=json "$@"

# The Google Benchmark rows: benchmark | what | field (a counter, or real_time) | unit | goal.
# A benchmark missing from the run (filtered out) shows no row; one that failed shows "error".
rows='BM_RaceFrame|race frame, logic + physics, median|median_us|us/frame|<= 100
BM_RaceFrame|race frame, logic + physics, 90th percentile|p90_us|us/frame|-
BM_LevelHeadless|level 2 played headless|x_real_time|x real time|>= 300
BM_RaceStep|physics step, six wheels and fifty pickups|real_time|us/step|-
BM_GroundRays|six ground rays|real_time|us|-
BM_PrefsWrite|one saved-entry write (SQLite, synchronous)|real_time|us/write|-'

# The results as "benchmark field value" lines (the name up to its first '/').
awk '
    /"name":/ { n = $0; sub(/.*"name": "/, "", n); sub(/[\/"].*/, "", n); skip = 0 }
    /"error_occurred": true/ { skip = 1; bad[n] = 1 }
    /^ *"[a-z0-9_]+": -?[0-9.eE+-]+,?$/ {
        k = $0; sub(/^ *"/, "", k); sub(/".*/, "", k)
        v = $0; sub(/.*: /, "", v); sub(/,$/, "", v)
        if (n != "" && !skip) print n, k, v
    }
    END { for (b in bad) print b, "error", 1 }
' "$out/results.json" > "$out/values"

: > "$out/table"
while IFS='|' read -r name what field unit goal; do
    value=$(awk -v n="$name" -v f="$field" '$1 == n && $2 == f { v = $3 } END { print v }' "$out/values")
    if [ -z "$value" ]; then
        grep -q "^$name error" "$out/values" && echo "$what|error|$unit|$goal" >> "$out/table"
        continue
    fi
    echo "$what|$(printf '%.1f' "$value")|$unit|$goal" >> "$out/table"
done <<< "$rows"

for script in "$here"/*_bench.sh; do
    [ -x "$script" ] || continue
    echo "== $(basename "$script")"
    "$script" "$build" >> "$out/table" || echo "$(basename "$script")|error|-|-" >> "$out/table"
done

echo
printf '%-48s %12s  %-12s %-8s %s\n' "what" "value" "unit" "goal" ""
printf '%-48s %12s  %-12s %-8s %s\n' "----" "-----" "----" "----" ""
while IFS='|' read -r what value unit goal; do
    verdict=$(awk -v v="$value" -v g="$goal" 'BEGIN {
        split(g, p, " ")
        if (v !~ /^-?[0-9.]+$/) print ""
        else if (p[1] == "<=") print (v + 0 <= p[2] + 0) ? "met" : "MISSED"
        else if (p[1] == ">=") print (v + 0 >= p[2] + 0) ? "met" : "MISSED"
        else print ""
    }')
    [[ "$value" =~ ^-?[0-9]+(\.[0-9]+)?$ ]] && value=$(printf '%.1f' "$value")
    printf '%-48s %12s  %-12s %-8s %s\n' "$what" "$value" "$unit" "$goal" "$verdict"
done < "$out/table"
