#!/usr/bin/env bash
# Generates the game's sound effects into assets/sounds/ with sox (Debian package `sox`:
# apt-get install sox) and awk. The WAVs are committed; run this again only to change a sound.
# Every clip is 16-bit PCM mono at 44.1 kHz, starts and ends at silence (the loops excepted,
# whose end runs straight into their start), and all share one loudness with their peaks
# kept under -1 dBFS.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "make_sounds: sox is missing (apt-get install sox)"; exit 2; }

out=assets/sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
# -R: repeatable, so the filters and the reverb come out the same on every run.
S=(sox -R -D)
FMT=(-r 44100 -c 1 -b 16)

# The voices are drawn sample by sample in awk, where sox's synth has no decaying envelopes
# or gliding phase; sox then filters them. The noise is our own generator, so every awk gives
# the same samples.
LIB='
function rnd() { seed = (seed * 16807) % 2147483647; return seed / 1073741823.5 - 1 }
# A quarter-sine rise over a, then an exponential fall with time constant d.
function env(t, a, d) { if (t < 0) return 0; if (t < a) return sin(t / a * 1.5707963); return exp(-(t - a) / d) }
# A bell tone: carrier f, modulator at r times f, its index i0 falling with time constant di.
function fm(t, f, r, i0, di) { return sin(6.2831853 * f * t + i0 * exp(-t / di) * sin(6.2831853 * f * r * t)) }
BEGIN {
    fs = 44100; seed = 20261225; n = int(len * fs + 0.5)
    printf "; Sample Rate %d\n; Channels 1\n", fs
    for (i = 0; i < n; i++) { t = i / fs; printf "%.6f %.7f\n", t, sample(t) }
}'
render() {  # NAME SECONDS AWK_SAMPLE_FUNCTION [SOX_EFFECTS...]
    local name=$1 len=$2 prog=$3
    shift 3
    awk -v len="$len" "$prog
$LIB" >"$tmp/$name.dat"
    "${S[@]}" "$tmp/$name.dat" "${FMT[@]}" "$tmp/$name.wav" "$@"
}

# pop: a round bubble, its pitch dropping fast, with a faint lip of noise at the front.
render pop 0.17 '
function sample(t,   f, a, x) {
    f = 170 + 650 * exp(-t / 0.02); ph += 6.2831853 * f / fs
    a = env(t, 0.002, 0.035)
    x = sin(ph) + 0.2 * sin(2 * ph)
    if (t > 0.14) a *= (0.17 - t) / 0.03
    return 0.8 * a * x + 0.08 * env(t, 0.0005, 0.003) * rnd()
}' lowpass 2800

# success: a rising arpeggio of bright chimes; the top note rings on with its octave.
render success 0.98 '
function note(t, f, d) {
    if (t < 0) return 0
    return env(t, 0.003, d) * (sin(6.2831853 * f * t) + 0.45 * sin(12.566371 * f * t) * exp(-t / 0.15) \
        + 0.2 * sin(18.849556 * f * t) * exp(-t / 0.07) + 0.1 * sin(26.389378 * f * t) * exp(-t / 0.04))
}
function sample(t,   x) {
    x = note(t, 523.25, 0.18) + note(t - 0.075, 659.25, 0.18) + note(t - 0.15, 783.99, 0.2)
    x += 1.2 * note(t - 0.225, 1046.5, 0.3) + 0.3 * note(t - 0.245, 2093, 0.16)
    if (t > 0.8) x *= (0.98 - t) / 0.18
    return 0.3 * x
}' reverb 25 50 40 highpass 150 lowpass 9000

# fail: a soft two-step drop, the second sliding down and wobbling as it fades.
render fail 0.85 '
function tone(p) { return sin(p) + 0.11 * sin(3 * p) + 0.04 * sin(5 * p) }
function sample(t,   f, a) {
    if (t < 0.2) { f = 392; a = env(t, 0.012, 1) * (t > 0.17 ? (0.2 - t) / 0.03 : 1) }
    else { u = t - 0.22; f = 330 * exp(-0.55 * (u > 0 ? u : 0)) * (1 + 0.012 * sin(6.2831853 * 6 * u) * (u > 0 ? u * 2 : 0))
           a = env(u, 0.015, 0.45); if (t > 0.7) a *= (0.85 - t) / 0.15 }
    ph += 6.2831853 * f / fs
    return 0.5 * a * tone(ph)
}' lowpass 1800

# collect: two quick high bells and a few glints of sparkle above them.
render collect 0.42 '
function glint(t, f) { return env(t, 0.001, 0.018) * sin(6.2831853 * f * t) }
function sample(t,   x) {
    x = env(t, 0.002, 0.06) * fm(t, 1318.5, 2, 0.8, 0.05) + env(t - 0.06, 0.002, 0.11) * fm(t - 0.06, 1975.5, 2, 0.8, 0.06)
    x += 0.3 * (glint(t - 0.09, 4186) + glint(t - 0.13, 5274) + glint(t - 0.17, 3951) + glint(t - 0.22, 6272) + glint(t - 0.27, 4699))
    if (t > 0.36) x *= (0.42 - t) / 0.06
    return 0.4 * x
}' echo 0.8 0.7 45 0.25

# firecracker: one sharp bang with a thump under it, then a spray of crackles over a sizzle.
render firecracker 0.8 '
function sample(t,   x, k, w) {
    w = rnd()
    x = env(t - 0.002, 0.0006, 0.03) * w + 0.7 * env(t - 0.002, 0.001, 0.06) * sin(ph)
    ph += 6.2831853 * (55 + 110 * exp(-t / 0.03)) / fs
    for (k = 1; k <= 16; k++) x += ca[k] * env(t - ct[k], 0.0004, 0.008) * w
    x += 0.06 * env(t - 0.04, 0.06, 0.2) * w
    if (t > 0.68) x *= (0.8 - t) / 0.12
    return 0.5 * x
}
BEGIN {
    split("0.058 0.081 0.097 0.121 0.139 0.168 0.186 0.214 0.243 0.262 0.297 0.331 0.368 0.41 0.462 0.53", ct, " ")
    split("0.8 0.55 0.7 0.5 0.65 0.45 0.6 0.4 0.5 0.35 0.45 0.3 0.35 0.25 0.25 0.2", ca, " ")
}' highpass 120 lowpass 5000 compand 0.001,0.08 6:-30,-20,-10,-8,0,-6 -3 reverb 20 50 30

# repeat: bright ticks on an even beat, up and back down a chord, so the loop runs on
# without a seam: every tick starts from silence and dies away before the next.
render repeat 1.2 '
function sample(t,   k, u, x) {
    k = int(t / 0.15); u = t - k * 0.15
    x = env(u, 0.0015, 0.028) * (sin(6.2831853 * fk[k % 4 + 1] * u) + 0.3 * sin(6.2831853 * 2.76 * fk[k % 4 + 1] * u) * exp(-u / 0.01))
    if (u > 0.13) x *= (0.15 - u) / 0.02
    return 0.6 * x
}
BEGIN { split("1046.5 1318.5 1568 1318.5", fk, " ") }'

# roll: a low rumble of filtered noise for the wheel on the track; its end is crossfaded into
# its start so it loops forever without a seam.
render rollraw 2.4 '
function sample(t,   w) {
    w = rnd(); b = 0.985 * b + 0.12 * w
    return 0.25 * b * (1 + 0.25 * sin(6.2831853 * 3 * t)) + 0.03 * w
}' lowpass 700 lowpass 1400 highpass 50
"${S[@]}" "$tmp/rollraw.wav" "$tmp/rollhead.wav" trim 0 0.4 fade q 0.4
"${S[@]}" "$tmp/rollraw.wav" "$tmp/rolltail.wav" trim 2.0 0.4 fade q 0 0.4 0.4
"${S[@]}" -m -v 1 "$tmp/rollhead.wav" -v 1 "$tmp/rolltail.wav" "$tmp/rollseam.wav"
"${S[@]}" "$tmp/rollraw.wav" "$tmp/rollmid.wav" trim 0.4 1.6
"${S[@]}" "$tmp/rollseam.wav" "$tmp/rollmid.wav" "$tmp/roll.wav"


# Loudness in dB: the loudest tenth of a second after a K-weighting filter (a high shelf and
# a low cut, as the ear weighs), so short and long effects are matched by the moment the
# player hears most.
loudness() {
    sox "$1" -t dat - highpass 38 0.5q treble 4 1500 0.707q 2>/dev/null | awk '
        /^;/ { next }
        { x[n++] = $2 * $2 }
        END {
            w = 4410; s = 0; best = 0
            for (i = 0; i < n + w; i++) { s += (i < n ? x[i] : 0) - (i >= w ? x[i - w] : 0); if (s > best) best = s }
            printf "%.3f\n", -0.691 + 10 * log(best / w) / log(10)
        }'
}
peak_db() { sox "$1" -n stats 2>&1 | awk '/Pk lev dB/ {print $4}'; }

# One loudness for all: the loudest that every clip can reach with its peak at -1 dBFS.
names=(repeat success fail collect firecracker pop roll)
target=0
for n in "${names[@]}"; do
    l=$(loudness "$tmp/$n.wav")
    p=$(peak_db "$tmp/$n.wav")
    target=$(awk -v t="$target" -v l="$l" -v p="$p" 'BEGIN { r = l - 1 - p; print (r < t ? r : t) }')
    echo "$n $l" >>"$tmp/loudness.txt"
done
while read -r n l; do
    "${S[@]}" "$tmp/$n.wav" "${FMT[@]}" "$out/$n.wav" vol "$(awk -v t="$target" -v l="$l" 'BEGIN { print t - l }')" dB
done <"$tmp/loudness.txt"
echo "make_sounds: wrote ${#names[@]} clips to $out at $(printf '%.1f' "$target") dB loudness"
