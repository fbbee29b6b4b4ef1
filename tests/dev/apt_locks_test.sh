#!/usr/bin/env bash
# Just after login another program often holds one of apt's locks: ./dev waits for it, naming who
# holds it, and installs once it is free, where apt alone would fail at once.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"

# lock held, by whom, for how many seconds
cases=(
  "lists/lock unattended-upgr 2"
  "dpkg/lock-frontend packagekitd 2"
  "archives/lock apt-get 2"
)
for case in "${cases[@]}"; do
  read -r lock holder seconds <<<"$case"
  : >"$apt/installed"
  : >"$apt/log"
  pid=$(hold_lock "$apt/$lock" "$holder" "$seconds")
  status=0
  timeout 60 "$clone/dev" setup run >"$work/out" 2>&1 || status=$?
  cat "$work/out"
  [ "$status" -eq 0 ] || fail "with $lock held by $holder for $seconds s, ./dev setup run failed ($status)"
  grep -q "waiting for $holder (process $pid) to let go of apt's lock $apt/$lock" "$work/out" ||
    fail "./dev did not say that it waits for $holder (process $pid) and its lock $lock"
  missing=$(LC_ALL=C comm -23 <("$clone/dev" packages run | LC_ALL=C sort) <(LC_ALL=C sort "$apt/installed"))
  [ -z "$missing" ] || fail "after waiting for $lock, these were not installed: $missing"
done
echo "./dev waited for each of ${#cases[@]} locks and installed after it"
