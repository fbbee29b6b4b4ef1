#!/usr/bin/env bash
# The AppStream metadata must validate offline with nothing worse than pedantic notes.
set -euo pipefail
appstreamcli validate --no-net --strict --pedantic "$1"
