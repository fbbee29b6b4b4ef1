#!/usr/bin/python3
"""Makes the game's Song face: Debian's AR PL UMing CN cut down to the characters the streak label
can show, under a family name of its own so that it never stands in for the installed face.

    make_streak_face.py STREAK_TEXT_PROGRAM SOURCE_FONT OUTPUT_FONT

The whole face is 21 MB and costs the running game about 5 MB once loaded; the cut one, embedded,
about 0.2 MB. The embedded bitmaps are kept: at 16 pixels they are what the window shows.
"""
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "ZindraV UMing"
SOURCE_FACE = 0  # AR PL UMing CN in uming.ttc


def streak_text(program):
    return subprocess.run([program], check=True, capture_output=True, text=True).stdout


def rename(font):
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "")


def main(program, source, output):
    options = subset.Options()
    options.font_number = SOURCE_FACE
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables = [t for t in options.drop_tables if t not in ("EBDT", "EBLC")]
    # FontForge's time stamp and the BDF properties: neither is read when drawing.
    options.drop_tables += ["FFTM", "BDF", "BDF "]
    # The same bytes on every run: no modification time stamped in.
    options.recalc_timestamp = False
    # fontTools 4.57 learnt to prune the OS/2 code-page ranges; older ones keep them as they are.
    if hasattr(options, "prune_codepage_ranges"):
        options.prune_codepage_ranges = False
    font = subset.load_font(source, options, dontLoadGlyphNames=True)
    subsetter = subset.Subsetter(options)
    characters = sorted(set(streak_text(program)) - {"\n"})
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    rename(font)
    font.recalcTimestamp = False
    subset.save_font(font, output, options)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
