#!/usr/bin/env bash
# The committed assets must be exactly what the tools make: every picture, sound and icon is made
# anew in a temporary folder and compared byte for byte, and no file may be missing on either side.
#   check_remade_assets.sh MAKE_PICTURES MAKE_SOUNDS ASSETS_DIR
set -euo pipefail
make_pictures=$1 make_sounds=$2 assets=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_pictures" "$work/pictures" "$work/icon" >/dev/null
"$make_sounds" "$work/sounds"

status=0
for folder in pictures sounds icon; do
  diff --recursive --brief "$assets/$folder" "$work/$folder" || status=1
done
if [ "$status" -ne 0 ]; then
  echo "FAIL: the tools no longer make the committed assets; if the change is meant, run"
  echo "  $make_pictures $assets/pictures $assets/icon && $make_sounds $assets/sounds"
  exit 1
fi
echo "$(find "$work" -type f | wc -l) assets remade, all identical to the committed ones"
