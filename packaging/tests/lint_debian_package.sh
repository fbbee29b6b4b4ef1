#!/usr/bin/env bash
# lintian's pedantic check of the package built by check_debian_package.sh: no error and no warning.
# Info and pedantic tags are printed for the record; each one left is explained in the README.
set -euo pipefail
out=$1
shopt -s nullglob
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one .deb in $out, found ${#debs[@]}"; exit 1; }

status=0
lintian --pedantic --info --display-level '>=pedantic' --tag-display-limit 0 \
        --fail-on error,warning "${debs[0]}" || status=$?
case $status in
  0) echo "lintian: no error, no warning" ;;
  1) echo "FAIL: lintian reports errors or warnings"; exit 1 ;;
  *) echo "FAIL: lintian could not check the package (status $status)"; exit 1 ;;
esac
