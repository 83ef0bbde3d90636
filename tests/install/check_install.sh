#!/usr/bin/env bash
# Installs the built game into a fresh prefix and plays from another directory: the installed
# binary must find the installed assets (never the source tree's), and the desktop entry and
# the AppStream metainfo must pass their validators.
set -uo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "install: $1: FAILED"; failed=1; }

desktop-file-validate "$src"/dist/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$src"/dist/*.metainfo.xml >"$work/appstream.txt" 2>&1 \
    || { cat "$work/appstream.txt"; fail "appstreamcli validate"; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in bin/downroll share/downroll/tuning.json share/applications/org.downroll.Downroll.desktop \
         share/metainfo/org.downroll.Downroll.metainfo.xml share/icons/hicolor/256x256/apps/downroll.png \
         share/icons/hicolor/48x48/apps/downroll.png; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
mkdir -p "$work/elsewhere"
( cd "$work/elsewhere" && "$prefix/bin/downroll" --headless --autoplay --levels 1-2 --data-dir "$work/data" >/dev/null ) \
    || fail "the installed game plays from another directory"
"$prefix/bin/downroll" --version | grep -q '^downroll [0-9]' || fail "downroll --version"
# The installed assets, not the source tree's: a broken installed tuning file must be what it reports.
echo '{' >"$prefix/share/downroll/tuning.json"
out=$("$prefix/bin/downroll" --headless --seconds 1 --data-dir "$work/data" 2>&1)
case "$out" in *"$prefix/share/downroll"*) ;; *) echo "$out"; fail "the installed binary reads the installed assets" ;; esac
[ $failed -eq 0 ] && echo "install: passed"
exit $failed
