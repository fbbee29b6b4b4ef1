#!/usr/bin/env bash
# Bash runs every line of a pasted block, so the README's first block is the player's commands
# alone, and no block that plays goes on to install the developers' stack; the developer's
# command has a block of its own after it.
set -euo pipefail
readme=$(dirname "$1")/README.md
fail() { echo "FAIL: $*"; exit 1; }

# Each fenced block on a line, its commands joined by "; ", comments left out.
mapfile -t blocks < <(awk '
  /^ *```/ { if (open) print block; open = !open; block = ""; next }
  open { sub(/ *#.*/, ""); if ($0 != "") block = block (block == "" ? "" : "; ") $0 }' "$readme")

player='^git clone [^;]+; cd [^;]+; \./dev run$'
[[ ${blocks[0]:-} =~ $player ]] || fail "the first block is not git clone, cd and ./dev run: ${blocks[0]:-}"
[ "${blocks[1]:-}" = "./dev test" ] || fail "the second block is not ./dev test: ${blocks[1]:-}"
developers='\./dev (setup )?(test|check|bench)'
for block in "${blocks[@]}"; do
  if [[ $block == *"./dev run"* ]] && [[ $block =~ $developers ]]; then
    fail "a block that plays also installs the developers' stack: $block"
  fi
done
echo "the README's ${#blocks[@]} blocks: the player's first, then the developer's, none that plays and tests"
