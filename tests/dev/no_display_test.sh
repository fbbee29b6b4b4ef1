#!/usr/bin/env bash
# Without a desktop session (ssh, a text console, su -), ./dev run says that the game needs one
# and how to start it from one; in a session it starts the game.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
fake_build
install_player_packages

# the session's variables, and whether the game must start
cases=(
  "- no"
  "DISPLAY=:0 yes"
  "WAYLAND_DISPLAY=wayland-0 yes"
  "DISPLAY=:0,WAYLAND_DISPLAY=wayland-0 yes"
)
for case in "${cases[@]}"; do
  read -r variables starts <<<"$case"
  session=()
  [ "$variables" = - ] || IFS=, read -r -a session <<<"$variables"
  rm -f "$work/started"
  status=0
  env "${session[@]}" timeout 60 "$clone/dev" run >"$work/out" 2>"$work/err" || status=$?
  if [ "$starts" = yes ]; then
    if [ "$status" -ne 0 ] || [ ! -e "$work/started" ]; then
      cat "$work/out" "$work/err"
      fail "with $variables the game did not start"
    fi
  else
    cat "$work/err"
    [ "$status" -ne 0 ] || fail "without a session ./dev run succeeded"
    [ ! -e "$work/started" ] || fail "without a session ./dev run started the game"
    grep -q "needs a desktop session" "$work/err" || fail "./dev run does not say that the game needs a desktop session"
    grep -q "Log in to your desktop, open a terminal there and run ./dev run again" "$work/err" ||
      fail "./dev run does not say how to start the game from a session"
    ! grep -qi xvfb "$work/out" "$work/err" || fail "./dev run points at xvfb-run, which shows the player nothing"
  fi
done
echo "./dev run in ${#cases[@]} sessions"
