#!/usr/bin/env bash
# The desktop entry must pass desktop-file-validate with no error or warning; hints are advice only.
set -euo pipefail
entry=$1

status=0
report=$(desktop-file-validate "$entry" 2>&1) || status=$?
if [ "$status" -ne 0 ] || { [ -n "$report" ] && grep -qv ': hint: ' <<<"$report"; }; then
  echo "$report"
  echo "FAIL: desktop-file-validate rejects $entry"
  exit 1
fi
