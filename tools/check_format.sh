#!/usr/bin/env bash
# Fails, listing them, when any of the project's own C and C++ sources (the .cpp and .h files git
# knows of or would add) differs from what clang-format makes of it with the tree's .clang-format.
#   tools/check_format.sh      run by ctest as format.clang_format; mend a file with clang-format -i
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is missing; ./dev setup test installs it" >&2
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check_format: $root is not a git checkout, so the sources to check are unknown" >&2
  exit 1
fi

mapfile -d '' -t files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
present=()
for file in "${files[@]}"; do
  # A file moved or deleted but not yet committed is still listed.
  if [ -f "$file" ]; then present+=("$file"); fi
done
checked=${#present[@]}
if [ "$checked" -eq 0 ]; then
  echo "check_format: git lists no .cpp or .h file in $root"
  exit 1
fi

# One run over them all: a run a file takes ten times as long.
status=0
report=$(clang-format --dry-run "${present[@]}" 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report"
  echo "check_format: clang-format failed with exit status $status"
  exit 1
fi
mapfile -t differ < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p' \
                        <<<"$report" | sort -u)

if [ ${#differ[@]} -gt 0 ]; then
  echo "check_format: ${#differ[@]} of $checked files differ from clang-format's layout" \
       "($(clang-format --version | grep -o 'version [0-9.]*')):"
  printf '  %s\n' "${differ[@]}"
  echo "mend each with: clang-format -i FILE"
  exit 1
fi
echo "check_format: all $checked files match clang-format's layout"
