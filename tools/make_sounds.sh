#!/usr/bin/env bash
# Generates the game's sound effects into assets/sounds/ with sox (Debian package `sox`).
# The WAVs are committed; run this again only to change a sound. Every clip is 16-bit PCM
# mono at 44.1 kHz and all share one loudness (RMS), with their peaks kept under -1 dBFS.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "make_sounds: sox is missing (apt-get install sox)"; exit 2; }

out=assets/sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
# -R: repeatable, so noise and dither come out the same on every run.
S=(sox -R -D)
FMT=(-r 44100 -c 1 -b 16)

calc() { awk "BEGIN { print $1 }"; }

# One decaying sine with its octave: NAME FREQ SECONDS
bell() {
    "${S[@]}" -n "${FMT[@]}" "$tmp/$1.wav" synth "$3" sine "$2" synth "$3" sine mix "$(calc "$2 * 2")" \
        vol 0.5 fade q 0.004 "$3" "$(calc "$3 - 0.01")"
}

# repeat: a soft rolling hum that loops without a seam. Each tone and the tremolo fit a whole
# number of cycles into 1.2 s, so the last sample leads straight back into the first; the
# second period is kept, after the filter has settled.
"${S[@]}" -n "${FMT[@]}" "$tmp/repeat.wav" synth 2.4 sine 110 synth 2.4 sine mix 165 synth 2.4 sine mix 220 \
    tremolo 2.5 35 trim 1.2 1.2

# success: a rising major arpeggio that rings out, bright on top.
bell s1 523.25 0.45
bell s2 659.25 0.45
bell s3 783.99 0.45
bell s4 1046.5 0.55
"${S[@]}" -m "$tmp/s1.wav" "|sox $tmp/s2.wav -p pad 0.08" "|sox $tmp/s3.wav -p pad 0.16" \
    "|sox $tmp/s4.wav -p pad 0.24" "${FMT[@]}" "$tmp/success.wav"

# fail: a soft tone falling a fifth and fading, low-passed so it never bites.
"${S[@]}" -n "${FMT[@]}" "$tmp/fail.wav" synth 0.7 triangle 392-220 synth 0.7 sine mix 196-110 \
    lowpass 1200 fade q 0.02 0.7 0.4

# collect: two quick high blips with a shimmer of echo.
bell c1 1318.5 0.12
bell c2 1975.5 0.2
"${S[@]}" -m "$tmp/c1.wav" "|sox $tmp/c2.wav -p pad 0.06 0.1" "${FMT[@]}" "$tmp/collect.wav" \
    echo 0.8 0.6 40 0.3

# firecracker: a handful of short noise cracks at uneven times, dulled so they pop, not hiss.
crack() {  # NAME SECONDS_BEFORE
    "${S[@]}" -n "${FMT[@]}" "$tmp/$1.wav" synth 0.06 whitenoise fade q 0.001 0.06 0.05 pad "$2"
}
crack k1 0
crack k2 0.07
crack k3 0.12
crack k4 0.21
crack k5 0.26
crack k6 0.38
"${S[@]}" -m "$tmp"/k[1-6].wav "${FMT[@]}" "$tmp/firecracker.wav" lowpass 3500 highpass 120 pad 0 0.12

# pop: a short sine dropping in pitch, like a soft bubble.
"${S[@]}" -n "${FMT[@]}" "$tmp/pop.wav" synth 0.09 sine 700-180 fade q 0.003 0.09 0.06 lowpass 2500 pad 0 0.03

# One loudness for all: the RMS that the most peaky clip can reach with its peak at -1 dBFS.
names=(repeat success fail collect firecracker pop)
peak_limit=0.89
target=1
for n in "${names[@]}"; do
    stats=$(sox "$tmp/$n.wav" -n stat 2>&1)
    rms=$(awk '/RMS     amplitude/ {print $3}' <<<"$stats")
    peak=$(awk '/Maximum amplitude/ {m=$3} /Minimum amplitude/ {x=-$3} END {print (m > x ? m : x)}' <<<"$stats")
    target=$(calc "($rms * $peak_limit / $peak < $target) ? $rms * $peak_limit / $peak : $target")
    echo "$n $rms" >>"$tmp/rms.txt"
done
while read -r n rms; do
    "${S[@]}" "$tmp/$n.wav" "${FMT[@]}" "$out/$n.wav" vol "$(calc "$target / $rms")"
done <"$tmp/rms.txt"
echo "make_sounds: wrote ${#names[@]} clips to $out at RMS $(printf '%.3f' "$target")"
