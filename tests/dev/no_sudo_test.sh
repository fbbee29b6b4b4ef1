#!/usr/bin/env bash
# A user on a Debian without sudo is told in one line how to install as root, before apt or the
# build is started; with sudo, or with nothing to install, ./dev goes on.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
fake_build
export DISPLAY=:99

# command, sudo or not, the packages already there, what must happen: the game plays, or the
# player is told to run that command of ./dev as root
cases=(
  "run no-sudo none setup-run"
  "setup-run no-sudo none setup-run"
  "test no-sudo none setup-test"
  "run no-sudo player plays"
  "run sudo none plays"
)
for case in "${cases[@]}"; do
  read -r command sudo installed outcome <<<"$case"
  read -r -a words <<<"${command/-/ }"
  command=${words[*]}
  rm -f "$work/bin/sudo" "$work/started"
  [ "$sudo" = sudo ] && with_sudo
  : >"$apt/installed"
  [ "$installed" = player ] && install_player_packages
  : >"$apt/log"
  status=0
  FAKE_UID=1000 timeout 60 "$clone/dev" "${words[@]}" >"$work/out" 2>"$work/err" || status=$?
  case "$outcome" in
    setup-*)
      cat "$work/out" "$work/err"
      [ "$status" -ne 0 ] || fail "./dev $command without sudo succeeded"
      [ "$(wc -l <"$work/err")" -eq 1 ] || fail "./dev $command without sudo did not say it in one line"
      grep -qF "su - -c '$clone/dev ${outcome/-/ }'" "$work/err" || fail "./dev $command does not say how to install as root"
      grep -qF "install sudo" "$work/err" || fail "./dev $command does not mention installing sudo"
      [ ! -s "$apt/log" ] || fail "./dev $command without sudo still ran: $(cat "$apt/log")"
      [ ! -e "$clone/.cache" ] || fail "./dev $command without sudo left files in the clone"
      ;;
    plays)
      [ "$status" -eq 0 ] || { cat "$work/out" "$work/err"; fail "./dev $command ($sudo, $installed installed) failed ($status)"; }
      [ -e "$work/started" ] || fail "./dev $command ($sudo, $installed installed) did not start the game"
      ;;
  esac
done
grep -q '^sudo apt-get update$' "$apt/log" || fail "with sudo, apt was not run through it"
echo "without sudo ./dev says what to do before it starts anything, in ${#cases[@]} cases"
