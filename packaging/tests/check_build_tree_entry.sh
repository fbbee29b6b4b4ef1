#!/usr/bin/env bash
# The build tree's desktop entry, which ./dev run lists among the player's applications: valid,
# starting this build's program, with the clone's icon.
set -euo pipefail
entry=$1 program=$2

fail() { echo "FAIL: $*"; exit 1; }
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }

"$(dirname "$0")/validate_desktop_entry.sh" "$entry"
[ "$(key Exec)" = "$program" ] || fail "Exec=$(key Exec), but the build's program is $program"
[ "$(key TryExec)" = "$program" ] || fail "TryExec=$(key TryExec), but the build's program is $program"
icon=$(key Icon)
[[ $icon == /* && $(file -b "$icon") == SVG* ]] || fail "Icon=$icon is not the full path of an SVG"
echo "$entry starts $program"
