#!/usr/bin/env bash
# Regenerates the screenshots in docs/screenshots/ by playing tools/shots/*.json headless
# through an offscreen GL context (no display needed).
#   make_shots.sh path/to/downroll [OUTPUT_DIR]
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${2:-$here/../docs/screenshots}" && cd "${2:-$here/../docs/screenshots}" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$out"
for script in "$here"/shots/*.json; do
    name=$(basename "$script" .json)
    echo "shots: $name"
    "$bin" --headless --window 540x960 --data-dir "$data/$name" --script "$script" >/dev/null 2>"$data/$name.log" \
        || { tail -n 5 "$data/$name.log"; exit 1; }
done
ls -1 "$out"/*.png
