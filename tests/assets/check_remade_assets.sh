#!/usr/bin/env bash
# The committed assets must be exactly what the tools make: every picture, sound, icon and font is
# made anew in a temporary folder and compared byte for byte, and no file may be missing on either
# side.
#   check_remade_assets.sh MAKE_PICTURES MAKE_SOUNDS STREAK_TEXT SOURCE_FONT ASSETS_DIR
set -euo pipefail
make_pictures=$1 make_sounds=$2 streak_text=$3 source_font=$4 assets=$5
tools=$(cd "$(dirname "$0")/../../tools" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_pictures" "$work/pictures" "$work/icon" >/dev/null
"$make_sounds" "$work/sounds"
mkdir "$work/fonts"
"$tools/make_fonts/make_streak_face.py" "$streak_text" "$source_font" "$work/fonts/streak_face.ttf"

status=0
for folder in pictures sounds icon; do
  diff --recursive --brief "$assets/$folder" "$work/$folder" || status=1
done
# The font's folder also holds its licence and notes.
cmp "$assets/fonts/streak_face.ttf" "$work/fonts/streak_face.ttf" || status=1
if [ "$status" -ne 0 ]; then
  echo "FAIL: the tools no longer make the committed assets; if the change is meant, run"
  echo "  $make_pictures $assets/pictures $assets/icon && $make_sounds $assets/sounds &&"
  echo "  $tools/make_fonts/make_streak_face.py $streak_text $source_font $assets/fonts/streak_face.ttf"
  exit 1
fi
echo "$(find "$work" -type f | wc -l) assets remade, all identical to the committed ones"
