#!/usr/bin/env bash
# The renderer's figures on Mesa's software renderer held to two threads on two CPUs:
# frames drawn per second in a six-racer level mid-race at two window sizes, the time from
# launch to the first drawn frame and to the first interactive screen, and peak memory.
#   bench/render_bench.sh BUILD_DIR     (prints table rows: what|value|unit|goal)
set -euo pipefail
bin="${1:?usage: render_bench.sh BUILD_DIR}/downroll"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0,1)
export LP_NUM_THREADS=2

field() { sed -n "s/.*\"$2\":\([0-9.]*\).*/\1/p" "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in 540x960 1280x720; do
    DOWNROLL_STARTUP_REPORT="$work/race.json" DOWNROLL_FPS_AFTER=6 "${pin[@]}" "$bin" --headless --window "$size" \
        --data-dir "$work/race-$size" --script "$here/render_race.json" >/dev/null 2>&1
    fps=$(field "$work/race.json" draw_fps)
    goal=">= 240"
    [ "$size" = 1280x720 ] && goal=">= 120"
    echo "frames drawn mid-race at $size|$fps|fps|$goal"
    [ "$size" = 540x960 ] && echo "peak memory mid-race at 540x960|$(field "$work/race.json" peak_rss_mb)|MB|<= 100"
done

# Launch to the first frame and the first screen a player can tap, in a real window on the
# offscreen video driver (no display needed); the median of five launches.
for i in 1 2 3 4 5; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DOWNROLL_STARTUP_REPORT="$work/launch-$i.json" DOWNROLL_STARTUP_QUIT=1 \
        "${pin[@]}" timeout 30 "$bin" --window 540x960 --data-dir "$work/launch-$i" >/dev/null 2>&1 || true
done
first=$(for i in 1 2 3 4 5; do field "$work/launch-$i.json" first_frame_ms; done | median)
ready=$(for i in 1 2 3 4 5; do field "$work/launch-$i.json" first_interactive_ms; done | median)
echo "launch to the first drawn frame|$first|ms|-"
echo "launch to the first interactive screen|$ready|ms|<= 150"
