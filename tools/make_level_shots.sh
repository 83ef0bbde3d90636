#!/usr/bin/env bash
# One mid-race picture of every campaign level (docs/levels/NN.png, 540x960), played by the
# autopilot headless through an offscreen GL context, and a contact sheet of them all.
#   make_level_shots.sh path/to/downroll path/to/contact_sheet [OUTPUT_DIR]
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sheet=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${3:-$here/../docs/levels}" && cd "${3:-$here/../docs/levels}" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
count=$(grep -o '"level_[0-9]*\.json"' "$here/../assets/levels/campaign.json" | wc -l)
# About twenty seconds into the race (the loading cover and the start take the first two);
# the tutorial is shorter, so halfway through it.
shot() {
    local n frame=1300; n=$(printf %02d "$1")
    [ "$1" -eq 1 ] && frame=700
    "$bin" --headless --autoplay --levels "$1-$1" --data-dir "$data/$n" --window 540x960 \
        --screenshot "$out/$n.png" --at-frame "$frame" >/dev/null 2>"$data/$n.log" \
        || { tail -n 5 "$data/$n.log"; return 1; }
    echo "shots: level $n"
}
export -f shot; export bin out data
seq 1 "$count" | xargs -P 4 -I{} bash -c 'shot {}'
pictures=()
for n in $(seq 1 "$count"); do pictures+=("$out/$(printf %02d "$n").png"); done
"$sheet" "$out/contact_sheet.png" 5 2 "${pictures[@]}"
