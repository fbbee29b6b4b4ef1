#!/usr/bin/env bash
# The AppStream metadata must validate offline with nothing worse than pedantic notes.
set -euo pipefail
strict=(appstreamcli validate --no-net --strict --pedantic)
version=$(appstreamcli --version | grep -o '[0-9][0-9.]*' | head -n 1)
if [ "${version%%.*}" -ge 1 ]; then
  exec "${strict[@]}" "$1"
fi
# AppStream before 1.0 (Debian 12) does not know the <developer> element that 1.0 asks for
# instead of <developer_name>: that one tag, and no other, may be unknown to it.
report=$("${strict[@]}" --override=unknown-tag=pedantic "$1") || { echo "$report"; exit 1; }
echo "$report"
if grep 'unknown-tag' <<<"$report" | grep -v 'unknown-tag developer$'; then
  echo "unknown tags besides <developer>" >&2
  exit 1
fi
