#!/usr/bin/env bash
# The packaged program and module carry the usual hardening (stack protector, fortified calls, full
# RELRO, PIE for the program), as hardening-check reads them from the binaries.
set -euo pipefail
out=$1
shopt -s nullglob
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one .deb in $out, found ${#debs[@]}"; exit 1; }
root=$out/unpacked
rm -rf "$root"
dpkg-deb -x "${debs[0]}" "$root"

program=$root/usr/games/zindrav
mapfile -t modules < <(find "$root/usr/lib" -name 'zindrav_*.so')
[ ${#modules[@]} -eq 4 ] || { echo "FAIL: expected four modules in the package, found ${#modules[@]}"; exit 1; }

# Control-flow protection only survives linking when the C library's start files carry it too,
# which Debian 12's do not.
relaxed=()
crt1=$(gcc -print-file-name=crt1.o)
readelf -n "$crt1" | grep -q 'IBT' || relaxed+=(--nocfprotection)
# Branch protection is arm64's; Debian 13's hardening-check asks for it on every architecture.
options=$(hardening-check --help 2>&1 || true)
if [ "$(uname -m)" != aarch64 ] && grep -q -- --nobranchprotection <<<"$options"; then
  relaxed+=(--nobranchprotection)
fi
# Every call the modules could have fortified has a size the compiler already proved, so they
# have no fortified call to show; the flag itself is checked on the program.
hardening-check "${relaxed[@]}" "$program"
for module in "${modules[@]}"; do
  hardening-check "${relaxed[@]}" --nofortify "$module"
done
# Each protection named positively, so that a tool that reports nothing cannot pass.
report=$(hardening-check "$program" || true)
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Fortify Source functions: yes" "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$line" <<<"$report" || { echo "FAIL: $program: no '$line'"; exit 1; }
done
