#!/usr/bin/env bash
# ./dev run lists the build among the player's own applications, so that the desktop names the
# window and shows its icon; it writes nowhere else, keeps an entry it did not write, and leaves
# none beside an installed game's, which it would hide.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
fake_build
install_player_packages
export DISPLAY=:0
name=io.github.zindrav.ZindraV.desktop
home_entry=$HOME/.local/share/applications/$name

run_dev() {
  env "$@" timeout 60 "$clone/dev" run >"$work/out" 2>&1 || { cat "$work/out"; fail "./dev run failed"; }
}
user_files() { (cd "$work" && find home data system -type f 2>/dev/null | LC_ALL=C sort); }

# The first run writes the entry in the user's data folder, and nothing else anywhere.
run_dev
[ "$(user_files)" = "home/.local/share/applications/$name" ] || fail "./dev run wrote other files: $(user_files)"
"$(dirname "$0")/../../packaging/tests/validate_desktop_entry.sh" "$home_entry"
grep -qx "Exec=$clone/build/play/program/zindrav" "$home_entry" || fail "the entry does not start the build's program"
grep -qF "$home_entry" "$work/out" || fail "./dev run does not name the entry it wrote"
cp "$home_entry" "$work/first"
run_dev
cmp -s "$home_entry" "$work/first" || fail "a second run changed the entry"
! grep -qF "$home_entry" "$work/out" || fail "a second run says again that it wrote the entry"

# XDG_DATA_HOME names the user's data folder when it is a full path, and only then.
rm -rf "$HOME/.local"
run_dev XDG_DATA_HOME="$work/data"
[ "$(user_files)" = "data/applications/$name" ] || fail "with XDG_DATA_HOME, ./dev run wrote $(user_files)"
rm -rf "$work/data"
run_dev XDG_DATA_HOME=data
[ "$(user_files)" = "home/.local/share/applications/$name" ] || fail "with a relative XDG_DATA_HOME, ./dev run wrote $(user_files)"

# An entry of the player's own stays as it is.
printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n' >"$home_entry"
cp "$home_entry" "$work/mine"
run_dev
cmp -s "$home_entry" "$work/mine" || fail "./dev run replaced the player's own entry"

# Beside an installed game's entry the build's would hide it: ./dev run removes its own.
rm "$home_entry"
run_dev
mkdir -p "$work/system/applications"
cp "$work/first" "$work/system/applications/$name"
run_dev XDG_DATA_DIRS="$work/system"
[ ! -e "$home_entry" ] || fail "./dev run left its entry beside the installed game's"
grep -qF "$work/system/applications/$name" "$work/out" || fail "./dev run does not say why it removed its entry"
run_dev XDG_DATA_DIRS="$work/system"
[ ! -e "$home_entry" ] || fail "./dev run wrote an entry beside the installed game's"
echo "./dev run's desktop entry: written, kept, moved by XDG_DATA_HOME and left out beside an installed game"
