#!/usr/bin/env python3
"""Writes the table of Unicode's emoji sequences ColorSequences shapes.

    tools/emoji_sequence_table.py UNICODE_DATA_FOLDER OUTPUT_HEADER

The folder is Debian's unicode-data (/usr/share/unicode), read at build time:
the program holds the table and needs no file of it when it runs.

Writes every sequence of emoji/emoji-sequences.txt (keycaps, flags, tag flags,
skin tones) and emoji/emoji-zwj-sequences.txt, as the files spell them (with
the emoji selectors they name), each once, one after the other, each ended by
a 0. Not their basic emoji: one character each, with a selector or not, which
no font combines with another.
"""

import pathlib
import sys

FILES = ["emoji-sequences.txt", "emoji-zwj-sequences.txt"]


def sequences(folder):
    seen = set()
    for name in FILES:
        for line in (folder / "emoji" / name).read_text(encoding="utf-8").splitlines():
            fields = line.split("#", 1)[0].split(";")
            if len(fields) < 2:
                continue
            points = fields[0].split()
            if fields[1].strip() == "Basic_Emoji" or len(points) < 2:
                continue
            sequence = tuple(int(point, 16) for point in points)
            if sequence not in seen:
                seen.add(sequence)
                yield sequence


def main():
    folder, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    table = list(sequences(folder))
    if not table:
        sys.exit(f"no emoji sequences in {folder / 'emoji'}")
    rows = [",".join(f"0x{point:X}" for point in sequence) + ",0," for sequence in table]
    text = "\n".join([
        "// Written at build time by tools/emoji_sequence_table.py from Unicode's",
        "// emoji data; do not edit.",
        "#pragma once",
        "",
        "namespace krax::fonts::emojisequences {",
        "",
        f"inline constexpr int kCount = {len(table)};",
        "// Each sequence's characters, then a 0.",
        "inline constexpr char32_t kCharacters[] = {",
        *rows,
        "};",
        "",
        "} // namespace krax::fonts::emojisequences",
        "",
    ])
    output.parent.mkdir(parents=True, exist_ok=True)
    # Written only where it changed, so that what includes it is not built again.
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.write_text(text, encoding="utf-8")


main()
