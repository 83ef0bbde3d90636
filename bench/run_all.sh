#!/usr/bin/env bash
# Runs every benchmark of a build several times and ends with a table: what, median, the
# range over the repeats (min-max), unit, aim, and whether the median meets the aim.
#   bench/run_all.sh BUILD_DIR [extra Google Benchmark flags, e.g. --benchmark_filter=Race]
# ./run bench calls it as bench/run_all.sh build/release. BENCH_REPEATS (default 3) sets the
# repeats; BENCH_CPU (default 2) the one CPU the single-core figures run on. Besides
# downroll_bench, every bench/*_bench.sh script is run with BUILD_DIR and adds the rows it
# prints (what|median|min-max|unit|aim).
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR [benchmark flags]}
shift
here=$(cd "$(dirname "$0")" && pwd)
bench="$build/downroll_bench"
[ -x "$bench" ] || { echo "run_all.sh: no $bench (build the downroll_bench target first)" >&2; exit 2; }
export BENCH_REPEATS=${BENCH_REPEATS:-3}
export BENCH_CPU=${BENCH_CPU:-2}
source "$here/stats.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The machine is shared: one pinned core, and several whole runs rather than one.
for r in $(seq "$BENCH_REPEATS"); do
    pin "$BENCH_CPU" "$bench" --benchmark_out="$out/results-$r.json" --benchmark_out_format=json "$@"
done

# The Google Benchmark rows: benchmark | what | field (a counter, or real_time) | unit | aim.
# A benchmark missing from the run (filtered out) shows no row; one that failed shows "error".
rows='BM_RaceFrame|race frame, logic + physics, six racers (median)|median_us|us/frame|<= 20
BM_RaceFrame|race frame, logic + physics (90th percentile)|p90_us|us/frame|-
BM_LevelHeadless|level 2 played headless|x_real_time|x real time|>= 1000
BM_RaceStep|physics step, six wheels and fifty pickups|real_time|us/step|-
BM_GroundRays|six ground rays|real_time|us|-
BM_PrefsWrite|one saved-entry write (SQLite, committed to its WAL)|real_time|us/write|-'

# The results as "benchmark field value" lines (the name up to its first '/'), one file a run.
for r in $(seq "$BENCH_REPEATS"); do
    awk '
        /"name":/ { n = $0; sub(/.*"name": "/, "", n); sub(/[\/"].*/, "", n); skip = 0 }
        /"error_occurred": true/ { skip = 1; bad[n] = 1 }
        /^ *"[a-z0-9_]+": -?[0-9.eE+-]+,?$/ {
            k = $0; sub(/^ *"/, "", k); sub(/".*/, "", k)
            v = $0; sub(/.*: /, "", v); sub(/,$/, "", v)
            if (n != "" && !skip) print n, k, v
        }
        END { for (b in bad) print b, "error", 1 }
    ' "$out/results-$r.json" > "$out/values-$r"
done

: > "$out/table"
while IFS='|' read -r name what field unit goal; do
    values=$(for r in $(seq "$BENCH_REPEATS"); do
        awk -v n="$name" -v f="$field" '$1 == n && $2 == f { v = $3 } END { if (v != "") print v }' "$out/values-$r"
    done)
    if [ -z "$values" ]; then
        cat "$out"/values-* | grep -q "^$name error" && echo "$what|error|-|$unit|$goal" >> "$out/table"
        continue
    fi
    echo "$what|$(stats <<< "$values")|$unit|$goal" >> "$out/table"
done <<< "$rows"

# Every six-racer level of the campaign (those with a ranking), the slowest of them.
levels=$(grep -o '"level_[0-9]*\.json"' "$here/../assets/levels/campaign.json" | wc -l)
slowest=$(for r in $(seq "$BENCH_REPEATS"); do
    rm -rf "$out/campaign"
    pin "$BENCH_CPU" "$build/downroll" --headless --autoplay --levels "1-$levels" --data-dir "$out/campaign" \
        --report "$out/campaign.json" > /dev/null 2>&1 || continue
    # The report is indented JSON with each level's fields in name order, wall_seconds last.
    awk '
        /"game_seconds":/ { g = $2 + 0 }
        /"place":/ { ranked = ($2 !~ /null/) }
        /"wall_seconds":/ { w = $2 + 0; if (ranked && w > 0 && (min == "" || g / w < min)) min = g / w }
        END { if (min != "") print min }
    ' "$out/campaign.json"
done)
if [ -n "$slowest" ]; then
    echo "slowest six-racer level of the campaign headless|$(stats <<< "$slowest")|x real time|>= 1000" >> "$out/table"
else
    echo "slowest six-racer level of the campaign headless|error|-|x real time|>= 1000" >> "$out/table"
fi

for script in "$here"/*_bench.sh; do
    [ -x "$script" ] || continue
    echo "== $(basename "$script")"
    "$script" "$build" >> "$out/table" || echo "$(basename "$script")|error|-|-|-" >> "$out/table"
done

echo
printf '%-52s %10s  %-22s %-12s %-8s %s\n' "what" "median" "min-max" "unit" "aim" ""
printf '%-52s %10s  %-22s %-12s %-8s %s\n' "----" "------" "-------" "----" "---" ""
while IFS='|' read -r what value range unit goal; do
    verdict=$(awk -v v="$value" -v g="$goal" 'BEGIN {
        split(g, p, " ")
        if (v !~ /^-?[0-9.]+$/) print ""
        else if (p[1] == "<=") print (v + 0 <= p[2] + 0) ? "met" : "MISSED"
        else if (p[1] == ">=") print (v + 0 >= p[2] + 0) ? "met" : "MISSED"
        else print ""
    }')
    printf '%-52s %10s  %-22s %-12s %-8s %s\n' "$what" "$value" "$range" "$unit" "$goal" "$verdict"
done < "$out/table"
