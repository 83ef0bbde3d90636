#!/usr/bin/env bash
# The renderer's figures on Mesa's software renderer held to two threads on two CPUs:
# frames drawn per second in a six-racer level mid-race at two sizes offscreen and at
# 1280x720 in a window on Xvfb, private memory (RssAnon) mid-race offscreen and in the window,
# the driver's own floor for such a window, and the time from launch to the first drawn frame
# and to the first interactive screen. Each figure is the median of BENCH_REPEATS runs (default 3), with
# their range.
#   bench/render_bench.sh BUILD_DIR     (prints table rows: what|median|min-max|unit|aim)
set -euo pipefail
bin="${1:?usage: render_bench.sh BUILD_DIR}/downroll"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stats.sh"
repeats=${BENCH_REPEATS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=2

field() { sed -n "s/.*\"$2\":\([0-9.]*\).*/\1/p" "$1"; }

# The race is drawn offscreen (frames read back as a screenshot would be), as fast as it goes.
for size in 540x960 1280x720; do
    for r in $(seq "$repeats"); do
        rm -rf "$work/race"
        DOWNROLL_STARTUP_REPORT="$work/race-$size-$r.json" DOWNROLL_FPS_AFTER=6 pin 0,1 "$bin" --headless \
            --window "$size" --data-dir "$work/race" --script "$here/render_race.json" >/dev/null 2>&1 || true
    done
    fps=$(for r in $(seq "$repeats"); do field "$work/race-$size-$r.json" draw_fps; done | stats)
    goal=">= 450"
    [ "$size" = 1280x720 ] && goal=">= 250"
    echo "frames drawn mid-race at $size|$fps|fps|$goal"
done
rss=$(for r in $(seq "$repeats"); do field "$work/race-1280x720-$r.json" rss_anon_mb; done | stats)
echo "private memory (RssAnon) mid-race at 1280x720|$rss|MB|<= 30"

# The same race in a real window on a virtual X display (Xvfb), every frame presented: the
# window plays the script at the real frame time, unpaced and without waiting for the screen.
# Only the game is pinned; the X server runs where the system puts it.
if command -v Xvfb >/dev/null; then
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(head -n 1 "$work/display")"
    for r in $(seq "$repeats"); do
        rm -rf "$work/race"
        DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DOWNROLL_STARTUP_REPORT="$work/window-$r.json" \
            DOWNROLL_FPS_AFTER=6 pin 0,1 timeout 120 "$bin" --window 1280x720 --data-dir "$work/race" \
            --no-pause-on-focus-loss --script "$here/render_race.json" >/dev/null 2>&1 || true
    done
    fps=$(for r in $(seq "$repeats"); do field "$work/window-$r.json" draw_fps; done | stats)
    rss=$(for r in $(seq "$repeats"); do field "$work/window-$r.json" rss_anon_mb; done | stats)
    echo "frames drawn mid-race at 1280x720 in a window (Xvfb)|$fps|fps|>= 250"
    echo "private memory (RssAnon) mid-race in a window (Xvfb)|$rss|MB|<= 30"
    # What the driver alone takes for such a window with one shader and one triangle: the
    # part of the row above that is not the game's to cut.
    floor_bin="$(dirname "$bin")/gl_memory_floor"
    if [ -x "$floor_bin" ]; then
        floor=$(for r in $(seq "$repeats"); do
            DISPLAY=$display SDL_VIDEODRIVER=x11 pin 0,1 timeout 30 "$floor_bin" 1280x720 2>/dev/null |
                sed -n 's/.*"rss_anon_mb": *\([0-9.]*\).*/\1/p'
        done | stats)
        echo "the same for a bare window drawing one triangle (the driver's floor)|$floor|MB|-"
    fi
else
    echo "frames drawn mid-race at 1280x720 in a window|no Xvfb|-|fps|>= 250"
    echo "private memory (RssAnon) mid-race in a window|no Xvfb|-|MB|<= 30"
fi

# Launch to the first frame and the first screen a player can tap, in a real window on the
# offscreen video driver (no display needed); five launches.
for i in 1 2 3 4 5; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DOWNROLL_STARTUP_REPORT="$work/launch-$i.json" DOWNROLL_STARTUP_QUIT=1 \
        pin 0,1 timeout 30 "$bin" --window 540x960 --data-dir "$work/launch-$i" >/dev/null 2>&1 || true
done
first=$(for i in 1 2 3 4 5; do field "$work/launch-$i.json" first_frame_ms; done | stats)
ready=$(for i in 1 2 3 4 5; do field "$work/launch-$i.json" first_interactive_ms; done | stats)
echo "launch to the first drawn frame|$first|ms|-"
echo "launch to the first interactive screen|$ready|ms|<= 150"
