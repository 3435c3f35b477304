#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that every file is where a Linux desktop looks
# for it, and that the menu entry and the AppStream metainfo pass the freedesktop validators.
# usage: desktop_install_test.sh <build directory>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

id=app.olva.Olva
expected=(
  "bin/olva"
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
[ -x "$prefix/bin/olva" ] || fail "bin/olva is not executable"

# Each PNG is a real image of the size its folder names.
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  info="$(file -b "$png")"
  [[ "$info" == "PNG image data, ${size/x/ x }, "* ]] || fail "$png is '$info', not a ${size} PNG"
done

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

# The entry starts the installed program and names the installed icon; the metainfo launches the entry.
grep -qx "Exec=olva" "$desktop" || fail "the entry does not start olva"
grep -qx "Icon=$id" "$desktop" || fail "the entry does not name the icon $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
for lang in ar de el es fr it pt ru; do
  grep -q "^Comment\[$lang\]=" "$desktop" || fail "the entry has no comment in $lang"
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "metainfo has no summary in $lang"
done

exit $((failures > 0))
