#!/usr/bin/env bash
# ./dev records the packages each run added, and only those, so that uninstalling purges exactly
# them: not what the player had before, nor what another program installed while apt waited.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"
record=$clone/.cache/installed-packages
recorded() { LC_ALL=C sort "$record" | tr '\n' ' ' | sed 's/ $//'; }

echo "g++" >"$apt/installed"
printf 'qt6-base-dev libqt6core6\nqt6-base-dev g++\nlibsdl2-dev libsdl2-2.0-0\n' >"$apt/depends"
echo "linux-image-6.1.0-99-amd64" >"$apt/meanwhile"
"$clone/dev" setup run >/dev/null
expected=$("$clone/dev" packages run | grep -vx 'g++'; echo libqt6core6; echo libsdl2-2.0-0)
[ "$(recorded)" = "$(LC_ALL=C sort <<<"$expected" | tr '\n' ' ' | sed 's/ $//')" ] ||
  fail "the record holds: $(recorded)"

# A later run adds what it installed to the record, which keeps each package once.
: >"$apt/meanwhile"
sed -i '/^libsdl2-dev$/d' "$apt/installed"
"$clone/dev" setup run >/dev/null
[ "$(grep -cx libsdl2-dev "$record")" -eq 1 ] || fail "libsdl2-dev is not in the record once: $(recorded)"

# Installed by root for a clone that is a user's, the record is the user's.
if [ "$(id -u)" -eq 0 ]; then
  rm -rf "$clone/.cache"
  chown 4321:4321 "$clone"
  sed -i '/^cmake$/d' "$apt/installed"
  "$clone/dev" setup run >/dev/null
  [ "$(stat -c %u:%g "$clone/.cache" "$record" | sort -u)" = 4321:4321 ] ||
    fail "root left the record to itself: $(stat -c '%U %n' "$clone/.cache" "$record")"
fi
echo "./dev records what each run installed, once, owned like the clone"
