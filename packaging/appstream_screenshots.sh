#!/usr/bin/env bash
# Copies the screen tour's pictures that the AppStream metainfo shows into resources/desktop/screenshots.
# Usage: packaging/appstream_screenshots.sh <directory the tour wrote, e.g. screenshots>
set -euo pipefail
tour=${1:?the screen tour\'s output directory}
here=$(cd "$(dirname "$0")/.." && pwd)
metainfo="$here/resources/desktop/app.olva.Olva.metainfo.xml"
target="$here/resources/desktop/screenshots"
mkdir -p "$target"
grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed -e 's|</image>||' -e 's|.*/||' | while read -r name; do
  cp "$tour/$name" "$target/$name"
done
