#!/usr/bin/env bash
# Just after login another program often holds one of apt's locks: ./dev waits for it, naming who
# holds it, and installs once it is free, where apt alone would fail at once.
set -euo pipefail
# shellcheck source=tests/dev/fake_machine.sh
source "$(dirname "$0")/fake_machine.sh" "$1" "$2"

# lock held, and by whom
cases=(
  "lists/lock unattended-upgr"
  "dpkg/lock-frontend packagekitd"
  "archives/lock apt-get"
)
for case in "${cases[@]}"; do
  read -r lock holder <<<"$case"
  : >"$apt/installed"
  : >"$apt/log"
  rm -f "$work/release"
  pid=$(hold_lock "$apt/$lock" "$holder" "$work/release")
  status=0
  timeout 60 "$clone/dev" setup run >"$work/out" 2>&1 &
  dev_pid=$!
  # The lock is let go once ./dev has said that it waits, however long that took on a busy machine.
  said="waiting for $holder (process $pid) to let go of apt's lock $apt/$lock"
  for _ in $(seq 600); do
    grep -q "$said" "$work/out" && break
    kill -0 "$dev_pid" 2>/dev/null || break
    sleep 0.1
  done
  touch "$work/release"
  wait "$dev_pid" || status=$?
  cat "$work/out"
  grep -q "$said" "$work/out" ||
    fail "./dev did not say that it waits for $holder (process $pid) and its lock $lock"
  [ "$status" -eq 0 ] || fail "with $lock held by $holder, ./dev setup run failed ($status)"
  missing=$(LC_ALL=C comm -23 <("$clone/dev" packages run | LC_ALL=C sort) <(LC_ALL=C sort "$apt/installed"))
  [ -z "$missing" ] || fail "after waiting for $lock, these were not installed: $missing"
done
echo "./dev waited for each of ${#cases[@]} locks and installed after it"
