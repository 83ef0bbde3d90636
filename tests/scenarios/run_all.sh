#!/usr/bin/env bash
# Plays every scenario script headless in a fresh data folder and checks its trace
# against <name>.expect.jsonl when there is one; then the campaign with the autopilot.
set -uo pipefail
bin=${1:?usage: run_all.sh path/to/downroll}
here=$(cd "$(dirname "$0")" && pwd)
check=$(dirname "$bin")/trace_check
work=$(mktemp -d)
busy=
trap 'rm -rf "$work"; [ -z "$busy" ] || kill "$busy" 2>/dev/null' EXIT
passed=0 failed=0
for script in "$here"/*.json; do
    case "$script" in *.expect.jsonl) continue ;; esac
    name=$(basename "$script" .json)
    data="$work/$name"
    mkdir -p "$data"
    if "$bin" --headless --data-dir "$data" --script "$script" --trace "$data/trace.jsonl" 2>"$data/stderr"; then
        if [ -f "$here/$name.expect.jsonl" ] && ! "$check" "$data/trace.jsonl" "$here/$name.expect.jsonl" >/dev/null; then
            "$check" "$data/trace.jsonl" "$here/$name.expect.jsonl"
            echo "scenario $name: FAILED"; failed=$((failed + 1)); continue
        fi
        echo "scenario $name: passed"; passed=$((passed + 1))
    else
        tail -n 3 "$data/stderr"
        echo "scenario $name: FAILED"; failed=$((failed + 1))
    fi
done
# same_trace LABEL A B: a check passes when the runs A and B left the same trace, byte for byte.
same_trace() {
    if cmp -s "$work/$2/trace.jsonl" "$work/$3/trace.jsonl"; then
        echo "scenario $1: passed"; passed=$((passed + 1))
    else
        diff "$work/$2/trace.jsonl" "$work/$3/trace.jsonl" | head -n 5
        echo "scenario $1: FAILED"; failed=$((failed + 1))
    fi
}
# cycle RUN [COMMAND...]: the level-cycle script into $work/RUN, through COMMAND when one is given.
cycle() {
    local run=$1; shift
    mkdir -p "$work/$run"
    "$@" "$bin" --headless --data-dir "$work/$run" --script "$here/level_cycle.json" \
        --trace "$work/$run/trace.jsonl" >/dev/null 2>&1
}
# The same seed and script give the same trace.
cycle repeat-a
cycle repeat-b
same_trace reproducible repeat-a repeat-b
# ... at any speed: once more on one CPU that a busy loop shares, so every frame runs late.
cpu=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[,-].*//')
pin=()
[ -n "$cpu" ] && pin=(taskset -c "$cpu")
( while :; do :; done ) &
busy=$!
[ -n "$cpu" ] && taskset -pc "$cpu" "$busy" >/dev/null
cycle repeat-slow "${pin[@]}" nice -n 5
kill "$busy"; wait "$busy" 2>/dev/null; busy=
same_trace "reproducible when slowed down" repeat-a repeat-slow
# ... and on any machine: once more with the C library's maths picking the routines of a CPU
# without fused multiply-adds or AVX2 (sinf, cosf and the like have one kind for each).
cycle repeat-plain-cpu env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA
same_trace "reproducible on a CPU without FMA or AVX2" repeat-a repeat-plain-cpu

# ... and whether or not frames are drawn: a run that will draw none (no screenshot) skips
# what only changes the picture, and must play the same game as one that runs it.
mkdir -p "$work/drawn"
"$bin" --headless --data-dir "$work/drawn" --script "$here/race_without_steering.json" \
    --trace "$work/drawn/trace.jsonl" --screenshot "$work/drawn/first.png" --at-frame 1 >/dev/null 2>&1
same_trace "the same whether or not frames are drawn" race_without_steering drawn

# The whole campaign, played by the autopilot: every level must end in a win or a fail.
levels=$(grep -o '"level_[0-9]*\.json"' "$here/../../assets/levels/campaign.json" | wc -l)
if "$bin" --headless --autoplay --levels "1-$levels" --report "$work/campaign.json" >"$work/campaign.txt" 2>&1; then
    tail -n 1 "$work/campaign.txt"
    echo "scenario campaign: passed"; passed=$((passed + 1))
else
    grep -v '^hey$' "$work/campaign.txt" | tail -n 15
    echo "scenario campaign: FAILED"; failed=$((failed + 1))
fi
# Every level twice from a first run's state (the autopilot, and a player who never steers),
# each outcome checked against what its level file expects.
if "$bin" --headless --level-report >"$work/levels.txt" 2>&1; then
    tail -n 1 "$work/levels.txt"
    echo "scenario level expectations: passed"; passed=$((passed + 1))
else
    grep -v '^|' "$work/levels.txt" | tail -n 25
    echo "scenario level expectations: FAILED"; failed=$((failed + 1))
fi
echo "scenarios: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
