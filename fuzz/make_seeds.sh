#!/usr/bin/env bash
# Makes the small seed corpora from the built-in assets: heads cut from the sounds, whole and
# damaged pictures, and the magic bytes of the other picture formats. Rerun after the assets
# change; the output is committed.
set -euo pipefail
cd "$(dirname "$0")"
assets=../assets
wav=corpus/wav
pic=corpus/picture
rm -rf "$wav" "$pic"
mkdir -p "$wav" "$pic"

# Writes bytes given as \x escapes into FILE at OFFSET, keeping the length.
patch() {
  printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Sounds: the big files only as heads, so the samples are cut off where the sizes say more.
head -c 300 "$assets/sounds/hit.wav" >"$wav/hit_head"
head -c 200 "$assets/sounds/error.wav" >"$wav/error_head"
# poor.wav ends in an extra chunk after the samples: keep the header and that tail.
{ head -c 44 "$assets/sounds/poor.wav"; tail -c 192 "$assets/sounds/poor.wav"; } >"$wav/poor_header_and_tail"
patch "$wav/poor_header_and_tail" 40 '\x04\x00\x00\x00'
cp "$wav/hit_head" "$wav/riff_size_short"
patch "$wav/riff_size_short" 4 '\x24\x00\x00\x00'
cp "$wav/hit_head" "$wav/data_size_huge"
patch "$wav/data_size_huge" 40 '\xff\xff\xff\xff'
cp "$wav/hit_head" "$wav/fmt_size_odd"
patch "$wav/fmt_size_odd" 16 '\x0f\x00\x00\x00'
# 8-bit mono samples ahead of their format chunk.
{ head -c 12 "$assets/sounds/hit.wav"; printf 'data\x10\x00\x00\x00!!!!!!!!!!!!!!!!'
  printf 'fmt \x10\x00\x00\x00\x01\x00\x01\x00\x11\x2b\x00\x00\x11\x2b\x00\x00\x01\x00\x08\x00'; } >"$wav/data_before_fmt"
patch "$wav/data_before_fmt" 4 '\x38\x00\x00\x00'
# 8-bit mono at 1 Hz and at 8 kHz: the first is refused by the conversion bounds, the second
# converted.
{ printf 'RIFF\x7c\x02\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x01\x00\x00\x00'
  printf '\x01\x00\x00\x00\x01\x00\x08\x00data\x58\x02\x00\x00'; head -c 600 /dev/zero | tr '\0' '\200'; } >"$wav/mono_8bit_1hz"
{ head -c 24 "$wav/mono_8bit_1hz"; printf '\x40\x1f\x00\x00\x40\x1f\x00\x00'; tail -c +33 "$wav/mono_8bit_1hz"; } >"$wav/mono_8bit_8khz"

# Pictures: two whole, the others cut or damaged, plus the headers the recogniser knows.
cp "$assets/pictures/up_unlit.jpg" "$pic/up_unlit.jpg"
cp "$assets/pictures/blank.jpg" "$pic/blank.jpg"
head -c 300 "$assets/pictures/up_lit.jpg" >"$pic/up_lit_cut_in_tables"
head -c 700 "$assets/pictures/down_lit.jpg" >"$pic/down_lit_cut_in_scan"
cp "$assets/pictures/left_unlit.jpg" "$pic/left_unlit_scan_damaged"
for at in 650 700 750 800 850 900; do patch "$pic/left_unlit_scan_damaged" "$at" '\x5a\xa5'; done
# Frame header (FFC0 at 0x9e): height and width forged to 64 x 1024.
cp "$assets/pictures/right_unlit.jpg" "$pic/right_unlit_forged_size"
patch "$pic/right_unlit_forged_size" 163 '\x00\x40\x04\x00'
printf '\xff\xd8\xff\xd9\x00\x00' >"$pic/soi_eoi"
printf 'BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00' >"$pic/bmp_header"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00;' >"$pic/gif_header"
printf '\x00\x00\x01\x00\x01\x00\x10\x10\x00\x00' >"$pic/ico_header"
printf '\x0a\x05\x01\x08\x00\x00' >"$pic/pcx_header"
# Small whole pictures of the other formats Qt reads, and a header forged to 4000 x 4000.
convert -size 34x33 xc:teal -type TrueColor "bmp3:$pic/teal.bmp"
convert -size 34x33 xc:teal "gif:$pic/teal.gif"
convert -size 34x33 xc:teal "ico:$pic/teal.ico"
cp "$pic/teal.ico" "$pic/teal.cur"
patch "$pic/teal.cur" 2 '\x02'
cp "$pic/teal.bmp" "$pic/bmp_forged_size"
patch "$pic/bmp_forged_size" 18 '\xa0\x0f\x00\x00\xa0\x0f\x00\x00'
