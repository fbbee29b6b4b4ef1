#!/usr/bin/env bash
# A user on a Debian without sudo, or whom sudo refuses, is told in one line how to install as
# root, before apt or the build is started; with sudo, or with nothing to install, ./dev goes on,
# and a player who declines apt's plan is not told that sudo refused.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
fake_build
export DISPLAY=:99

# command, sudo (none, lets the user in, refuses), the packages already there, what must happen:
# the game plays, the player is told to run that command of ./dev as root, or ./dev stops where
# the player declined apt's plan
cases=(
  "run none none setup-run"
  "setup-run none none setup-run"
  "test none none setup-test"
  "run refuses none setup-run"
  "setup-test refuses none setup-test"
  "run none player plays"
  "run refuses player plays"
  "run lets none plays"
  "run lets none declined"
)
for case in "${cases[@]}"; do
  read -r command sudo installed outcome <<<"$case"
  read -r -a words <<<"${command/-/ }"
  command=${words[*]}
  rm -f "$work/bin/sudo" "$work/started" "$apt/declined"
  [ "$sudo" = none ] || with_sudo
  : >"$apt/installed"
  [ "$installed" = player ] && install_player_packages
  [ "$outcome" = declined ] && touch "$apt/declined"
  : >"$apt/log"
  status=0
  FAKE_SUDO=$sudo FAKE_UID=1000 timeout 60 "$clone/dev" "${words[@]}" >"$work/out" 2>"$work/err" || status=$?
  case "$outcome" in
    setup-*)
      cat "$work/out" "$work/err"
      [ "$status" -ne 0 ] || fail "./dev $command ($sudo sudo) succeeded"
      [ "$(grep -vc "sudoers file" "$work/err")" -eq 1 ] || fail "./dev $command ($sudo sudo) did not say it in one line"
      grep -qF "su - -c '$clone/dev ${outcome/-/ }'" "$work/err" || fail "./dev $command ($sudo sudo) does not say how to install as root"
      advice="install sudo"
      [ "$sudo" = refuses ] && advice="add you to the sudo group"
      grep -qF "$advice" "$work/err" || fail "./dev $command ($sudo sudo) does not say: $advice"
      [ ! -s "$apt/log" ] || fail "./dev $command ($sudo sudo) still ran: $(cat "$apt/log")"
      [ ! -e "$clone/.cache" ] || fail "./dev $command ($sudo sudo) left files in the clone"
      ;;
    plays)
      [ "$status" -eq 0 ] || { cat "$work/out" "$work/err"; fail "./dev $command ($sudo sudo, $installed installed) failed ($status)"; }
      [ -e "$work/started" ] || fail "./dev $command ($sudo sudo, $installed installed) did not start the game"
      ;;
    declined)
      cat "$work/out" "$work/err"
      [ "$status" -ne 0 ] || fail "./dev $command went on after the player declined apt's plan"
      [ ! -e "$work/started" ] || fail "./dev $command started the game after the player declined apt's plan"
      ! grep -qF "su - -c" "$work/err" || fail "./dev $command took the declined plan for sudo's refusal"
      ;;
  esac
  if [ "$sudo" = lets ]; then grep -q '^sudo apt-get update$' "$apt/log" || fail "with sudo, apt was not run through it"; fi
done
echo "where sudo is missing or refuses, ./dev says what to do before it starts anything, in ${#cases[@]} cases"
