#!/usr/bin/env bash
# A clone may lie under a folder with spaces or a shell's special characters in its name: the
# build tree's entry must still pass desktop-file-validate and start the program it names through
# GLib's launcher, as GNOME starts it.
set -euo pipefail
cmake=$1 template=$2 work=$3
tests=$(dirname "$0")

fail() { echo "FAIL: $*"; exit 1; }

folders=(
  'plain'
  'My Games'
  "it's \"quoted\""
  'cost $HOME `id` and \back\slash'
  'semi;colon (1) & <2> | ~ * ? #'
)

rm -rf "$work"
# CMake takes a backslash in a file's name for a separator, so the entries lie elsewhere.
mkdir -p "$work/entries"
count=0
for folder in "${folders[@]}"; do
  count=$((count + 1))
  dir=$work/$folder
  mkdir -p "$dir"
  printf '#!/bin/sh\necho started >"$(dirname "$0")/started"\n' >"$dir/zindrav"
  chmod +x "$dir/zindrav"
  entry=$work/entries/$count.desktop
  "$cmake" -DTEMPLATE="$template" -DOUTPUT="$entry" -DPROGRAM="$dir/zindrav" -DICON="$dir/icon.svg" \
    -P "$tests/write_desktop_entry.cmake"
  "$tests/validate_desktop_entry.sh" "$entry" || fail "the entry for '$folder' is not valid"
  timeout 20 gio launch "$entry" || fail "GLib cannot launch the entry for '$folder': $(grep '^Exec=' "$entry")"
  for _ in $(seq 100); do
    [ -e "$dir/started" ] && break
    sleep 0.1
  done
  [ -e "$dir/started" ] || fail "the entry for '$folder' did not start $dir/zindrav: $(grep '^Exec=' "$entry")"
done
echo "entries under ${#folders[@]} folder names start their program"
