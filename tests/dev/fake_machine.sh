# shellcheck shell=bash
# A clone holding ./dev, on a machine of stand-ins for apt, dpkg, sudo, id and the build, for the
# tests of ./dev. Source it with the paths of dev and cmake; it sets:
#   clone   the clone's folder, with dev in it
#   apt     the stand-ins' state: installed (one package a line), depends ("PACKAGE DEPENDENCY"),
#           meanwhile (what another program installs while apt waits), declined (if there, the
#           player answers no to apt's plan), log (the calls), locks
#   PATH    the stand-ins first, then the machine's commands without sudo
# A test adds sudo with with_sudo (FAKE_SUDO=refuses makes it refuse the user) and plays another
# user with FAKE_UID.
dev_script=$1 real_cmake=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

clone=$work/clone
apt=$work/apt
mkdir -p "$clone" "$apt/lists" "$apt/archives" "$apt/dpkg" "$work/bin" "$work/home"
cp "$dev_script" "$clone/dev"
touch "$apt/installed" "$apt/depends" "$apt/meanwhile" "$apt/log" \
      "$apt/lists/lock" "$apt/archives/lock" "$apt/dpkg/lock-frontend"

# The machine's commands, less sudo: a player's Debian installed with a root password has none.
for dir in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
  for command in "$dir"/*; do
    name=${command##*/}
    [ "$name" = sudo ] || [ -e "$work/bin/$name" ] || ln -s "$command" "$work/bin/$name"
  done
done
for fake in "$(dirname "${BASH_SOURCE[0]}")"/fakes/*; do
  ln -sf "$(realpath "$fake")" "$work/bin/${fake##*/}"
done
rm -f "$work/bin/sudo"
with_sudo() { ln -sf "$(realpath "$(dirname "${BASH_SOURCE[0]}")/sudo_stand_in")" "$work/bin/sudo"; }

export PATH=$work/bin FAKE_APT=$apt HOME=$work/home
export -n XDG_DATA_HOME XDG_DATA_DIRS DISPLAY WAYLAND_DISPLAY CI

# What the build leaves for ./dev run: the program (which says that it started) and the build
# tree's desktop entry, written from the committed template.
fake_build() {
  local play=$clone/build/play
  mkdir -p "$play/program" "$play/packaging/build_tree"
  printf '#!/bin/sh\necho started >"%s/started"\n' "$work" >"$play/program/zindrav"
  chmod +x "$play/program/zindrav"
  "$real_cmake" -DTEMPLATE="$(dirname "$dev_script")/packaging/io.github.zindrav.ZindraV.desktop.in" \
    -DOUTPUT="$play/packaging/build_tree/io.github.zindrav.ZindraV.desktop" \
    -DPROGRAM="$play/program/zindrav" -DICON="$(dirname "$dev_script")/assets/icon/icon.svg" \
    -P "$(dirname "$dev_script")/packaging/tests/write_desktop_entry.cmake"
}

# Every package ./dev run asks for is installed, so that it only builds and starts.
install_player_packages() { "$clone/dev" packages run >"$apt/installed"; }

# Holds a lock as apt and dpkg do (fcntl), under a program name, until the release file appears (or
# a minute has passed); prints its id.
hold_lock() {
  local file=$1 name=$2 release=$3
  ln -sf /usr/bin/python3 "$work/$name"
  "$work/$name" -c 'import fcntl, os, sys, time
f = open(sys.argv[1], "w")
fcntl.lockf(f, fcntl.LOCK_EX)
print(flush=True)
deadline = time.monotonic() + 60
while not os.path.exists(sys.argv[2]) and time.monotonic() < deadline:
    time.sleep(0.05)' "$file" "$release" >"$work/held" &
  local pid=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && break; sleep 0.1; done
  [ -s "$work/held" ] || fail "$name could not take $file"
  rm -f "$work/held"
  echo "$pid"
}
