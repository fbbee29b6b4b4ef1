#!/usr/bin/env bash
# ./dev run on a player's GNOME desktop: apt, asked for the player's package list, must remove
# nothing and install no sound server. The desktop is simulated: the dpkg status of a fresh
# task-gnome-desktop install (recommends included, as the installer does) made from apt's own plan.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
apt_on() { apt-get -s -o Dir::State::status="$1" -o Debug::NoLocking=1 "${@:2}"; }

: >"$work/empty"
apt_on "$work/empty" -o APT::Install-Recommends=true install task-gnome-desktop >"$work/desktop.plan" ||
  fail "apt cannot plan a GNOME desktop; run 'apt-get update' first"
mapfile -t desktop < <(awk '$1 == "Inst" { sub(/^\(/, "", $3); print $2 "=" $3 }' "$work/desktop.plan")
[ ${#desktop[@]} -gt 500 ] || fail "the desktop has only ${#desktop[@]} packages"
apt-cache show "${desktop[@]}" 2>/dev/null |
  awk '/^Package:/ { print; print "Status: install ok installed"; next } { print }' >"$work/status"
grep -qx 'Package: pipewire-pulse' "$work/status" || fail "the simulated desktop has no pipewire-pulse"

# The fixture must show the fault it guards against: PulseAudio there removes the desktop.
apt_on "$work/status" install pulseaudio >"$work/pulseaudio.plan" || true
grep -q '^Remv gnome-core ' "$work/pulseaudio.plan" ||
  fail "on the simulated desktop, installing pulseaudio does not remove gnome-core"

mapfile -t player < <("$dev" packages run)
[ ${#player[@]} -gt 0 ] || fail "./dev packages run lists nothing"
apt_on "$work/status" install --no-install-recommends --no-remove "${player[@]}" >"$work/player.plan" ||
  { cat "$work/player.plan"; fail "apt refuses the player's packages without removals"; }
! grep -E '^Remv ' "$work/player.plan" || fail "the player's packages remove the above"
! grep -E '^Inst (pulseaudio|pipewire|wireplumber|weston|openbox|mutter|xvfb|clang|libclang-rt)' "$work/player.plan" ||
  fail "the player's packages install test servers or tools (above)"
echo "player's packages on a GNOME desktop of ${#desktop[@]} packages:" \
     "$(grep -c '^Inst ' "$work/player.plan") to install, none removed"
