#!/usr/bin/env python3
"""The package's copyright file is machine-readable (DEP-5) and names every licence inside: the
project's own and that of the embedded cut of AR PL UMing, each with its full text."""
import sys

from debian import copyright as dep5

def main(path: str) -> int:
    with open(path, encoding="utf-8") as f:
        parsed = dep5.Copyright(f, strict=True)
    problems = []
    if parsed.header.format != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        problems.append(f"Format is {parsed.header.format}")
    if not parsed.header.upstream_name:
        problems.append("no Upstream-Name")
    expected = {"*": "Expat", "assets/fonts/streak_face.ttf": "Arphic-1999"}
    for paragraph in parsed.all_files_paragraphs():
        for pattern in paragraph.files:
            if pattern in expected and paragraph.license.synopsis != expected.pop(pattern):
                problems.append(f"{pattern} is not under {paragraph.license.synopsis}")
    problems += [f"no Files paragraph for {pattern}" for pattern in expected]
    font = parsed.find_files_paragraph("assets/fonts/streak_face.ttf")
    if font is None or "Arphic" not in font.copyright:
        problems.append("the embedded face does not name Arphic as its copyright holder")
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    for name, phrase in (("Expat", "Permission is hereby granted"), ("Arphic-1999", "ARPHIC PUBLIC LICENSE")):
        if phrase not in texts.get(name, ""):
            problems.append(f"no full text of {name}")
    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print(f"{path}: machine-readable, licences {', '.join(sorted(texts))}")
    return 1 if problems else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
