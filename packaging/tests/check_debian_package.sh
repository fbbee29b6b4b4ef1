#!/usr/bin/env bash
# Builds the Debian package with cpack and checks its contents and control fields.
set -euo pipefail
cpack=$1 config=$2 out=$3 expected=$4 version=$5

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
shopt -s nullglob
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb in $out, found ${#debs[@]}"
deb=${debs[0]}
dpkg-deb -I "$deb"

# Regular files only: dpkg-deb also lists every directory.
listing=$(dpkg-deb -c "$deb")
diff -u <(grep -v '^#' "$expected" | LC_ALL=C sort) \
        <(awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | LC_ALL=C sort) ||
  fail "packaged files differ from $expected (- expected, + packaged)"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/games/zindrav$' <<<"$listing" || fail "usr/games/zindrav is not an executable owned by root"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' <<<"$listing" || fail "files not owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', expected '$2'"
}
expect_field Package zindrav
expect_field Version "$version-1"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Section games
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ $(field Description) == *"red zone"* ]] || fail "the description does not say what the game is"

# Package names in Depends, without versions or alternatives.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
# The font is declared by hand; the libraries can only come from dpkg-shlibdeps reading the program.
for package in fonts-wqy-zenhei libc6 libqt6widgets6 libsdl2-2.0-0 libpulse0; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
# PipeWire's client library took a t64 suffix on Debian 13.
grep -Eqx 'libpipewire-0\.3-0(t64)?' <<<"$depends" || fail "Depends lacks PipeWire's library: $(field Depends)"
# The streak label's face is built in; the whole of AR PL UMing would cost players 21 MB for nothing.
! grep -qx fonts-arphic-uming <<<"$depends" || fail "Depends still pulls in fonts-arphic-uming"
# A private module is no shared library of the system's: ldconfig has nothing to do for it.
! dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -Eq 'postinst|postrm|triggers' ||
  fail "the package has maintainer scripts or triggers: $(dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | tr '\n' ' ')"
echo "package $deb is complete"
