#!/usr/bin/env bash
# Takes docs/screenshot.png from an already built game on a virtual X screen, so the picture does
# not depend on the desktop it is made on.
#   packaging/make_screenshot.sh [path/to/zindrav] [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/default/program/zindrav}")
output=$(realpath -m "${2:-$root/docs/screenshot.png}")
[ -x "$game" ] || { echo "no game at $game; build it first (./dev test)" >&2; exit 1; }

if [ -z "${ZINDRAV_ON_XVFB:-}" ]; then
  exec env ZINDRAV_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$game" "$output"
fi

runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi
# X11 even inside a Wayland session, and no sound on the real speakers.
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$game" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; [ -z "$runtime" ] || rm -rf "$runtime"' EXIT

window=""
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || { echo "the game exited before showing its window" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --name 'ZindraV\.test' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no ZindraV.test window appeared" >&2; exit 1; }
# Mapped is not yet painted; give the first frames time to arrive.
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" -strip "$output.tmp.png"
mv "$output.tmp.png" "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"
