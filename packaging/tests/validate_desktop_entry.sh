#!/usr/bin/env bash
# The desktop entry must pass desktop-file-validate with no error or warning; hints are advice only.
set -euo pipefail
entry=$1

# SingleMainWindow came with version 1.5 of the entry format; desktop-file-utils before 0.27
# (Debian 12 has 0.26) calls it an extension without the X- prefix. Where this validator says so
# of an entry that is valid otherwise, that one error is its age, not the entry's.
too_new='error: file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"'
knows_single_main_window() {
  local probe
  probe=$(mktemp --suffix=.desktop)
  printf '[Desktop Entry]\nType=Application\nName=Probe\nExec=true\nSingleMainWindow=true\n' >"$probe"
  local known=0
  desktop-file-validate "$probe" >/dev/null 2>&1 || known=1
  rm -f "$probe"
  return "$known"
}

status=0
report=$(desktop-file-validate "$entry" 2>&1) || status=$?
if [ "$status" -ne 0 ] && ! knows_single_main_window; then
  report=$(grep -vF "$too_new" <<<"$report" || true)
  status=0
fi
if [ "$status" -ne 0 ] || { [ -n "$report" ] && grep -qv ': hint: ' <<<"$report"; }; then
  echo "$report"
  echo "FAIL: desktop-file-validate rejects $entry"
  exit 1
fi
