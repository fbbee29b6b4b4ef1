#!/usr/bin/env bash
# ./dev run shows the build's work and the compiler's every warning and error, and when nothing is
# left to build, none of make's lines naming each target up to date: a real build of a few
# libraries through the game's own presets.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
fake_build
install_player_packages
export DISPLAY=:0
ln -sf "$real_cmake" "$work/bin/cmake"
cp "$(dirname "$dev_script")/CMakePresets.json" "$clone/"
cat >"$clone/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(few_libraries CXX)
foreach(name a b c)
  add_library(${name} ${name}.cpp)
endforeach()
CMAKE
for name in a b c; do echo "int $name() { return 1; }" >"$clone/$name.cpp"; done

# what the run finds (a source with a warning, nothing to build, a broken source), whether the
# game starts, and a line the output must hold ("-": no line at all from the build)
cases=(
  "warning plays warning: #warning"
  "built plays -"
  "error fails error: #error"
)
for case in "${cases[@]}"; do
  read -r finds outcome line <<<"$case"
  case "$finds" in
    warning) echo '#warning "the player sees this"' >>"$clone/a.cpp" ;;
    error) echo '#error "the player sees why"' >>"$clone/b.cpp" ;;
  esac
  rm -f "$work/started"
  status=0
  timeout 100 "$clone/dev" run >"$work/out" 2>&1 || status=$?
  cat "$work/out"
  started=fails
  if [ "$status" -eq 0 ] && [ -e "$work/started" ]; then started=plays; fi
  [ "$started" = "$outcome" ] || fail "with $finds, ./dev run $started ($status), where it $outcome"
  if [ "$line" = - ]; then
    [ "$(grep -vc "^./dev: " "$work/out")" -eq 0 ] || fail "with $finds, the build printed lines"
  else
    grep -qF "$line" "$work/out" || fail "with $finds, the output does not show: $line"
  fi
done
echo "./dev run's build shows its work, warnings and errors, and is silent with nothing to build"
