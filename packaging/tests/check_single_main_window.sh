#!/usr/bin/env bash
# Every desktop entry of the game says it has one window: GNOME then offers no "New Window" on its
# app menu, which would start a second game beside the first.
set -euo pipefail
for entry in "$@"; do
  value=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^SingleMainWindow=//p' "$entry")
  [ "$value" = true ] || { echo "FAIL: $entry has SingleMainWindow=${value:-(none)}"; exit 1; }
done
echo "$# entries say SingleMainWindow=true"
