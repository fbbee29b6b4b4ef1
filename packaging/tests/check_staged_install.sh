#!/usr/bin/env bash
# Installs the build tree into a staging directory and checks what lands there: exactly the expected
# files, and an entry, metadata, icons and program that refer to one another by the same names.
set -euo pipefail
cmake=$1 build=$2 stage=$3 expected=$4 app_id=$5 version=$6

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null

diff -u <(grep -v '^#' "$expected" | LC_ALL=C sort) \
        <(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "installed files differ from $expected (- expected, + installed)"

cd "$stage/usr"
entry=share/applications/$app_id.desktop
[ -f "$entry" ] || fail "no desktop entry named $app_id.desktop"
# A key of the entry's main group, not of its actions.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$entry"; }

# Started by its full path, which must be where the program was installed.
exec_path=$(key Exec)
[ "$exec_path" = /usr/games/zindrav ] || fail "Exec=$exec_path, but the program is installed as /usr/games/zindrav"
program=${exec_path##*/}
[ -x "games/$program" ] || fail "Exec=$exec_path is not an installed program"
# Each action starts the same program.
while read -r action_exec; do
  [ "${action_exec%% *}" = "$exec_path" ] || fail "an action's Exec=$action_exec starts another program than $exec_path"
done < <(sed -n '/^\[Desktop Action /,$ s/^Exec=//p' "$entry")
# The shell matches the running window to its entry by the name the program announces.
grep -qF "$app_id" "games/$program" || fail "games/$program does not announce itself as $app_id"
[ "$(key StartupWMClass)" = "$program" ] || fail "StartupWMClass is not $program, the window class Qt gives it"

icon=$(key Icon)
[ "$icon" = "$app_id" ] || fail "Icon=$icon, but the icons are installed as $app_id"
for size in 16 24 32 48 64; do
  png=share/icons/hicolor/${size}x${size}/apps/$icon.png
  kind=$(file -b "$png")
  [[ $kind == "PNG image data, $size x $size,"* ]] || fail "$png is not a $size x $size PNG: $kind"
done
[[ $(file -b "share/icons/hicolor/scalable/apps/$icon.svg") == SVG* ]] || fail "the scalable icon is not an SVG"

metainfo=share/metainfo/$app_id.metainfo.xml
grep -qF "<id>$app_id</id>" "$metainfo" || fail "$metainfo does not carry the id $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "$metainfo does not launch $app_id.desktop"
# Software centres show the release notes of the version the project builds.
grep -qF "<release version=\"$version\"" "$metainfo" || fail "$metainfo has no release $version"
echo "staged install matches $expected"
