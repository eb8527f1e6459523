#!/usr/bin/env python3
"""Writes the tables GraphemeClusters reads the properties QChar does not give from.

    tools/grapheme_cluster_tables.py [UNICODE_DATA_FOLDER]

The folder is Debian's unicode-data (/usr/share/unicode by default), which is
needed to run this and nowhere else: the tables it writes are committed.

Writes src/controls/networkpage/GraphemeClusterTables.h:
  - where the grapheme cluster break property differs from what
    GraphemeClusters derives from a character's general category (marks
    extend, spacing marks are spacing marks, controls and format characters
    are controls), as QChar gives it;
  - Extended_Pictographic;
  - the consonants and the linkers (viramas) of the scripts whose conjuncts
    make one cluster;
and tests/controls/networkpage/OrdinaryClusters.h: the longest cluster of
each kind that ordinary text holds, which the cap on a cluster's length is
set above. Prints that table.
"""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")

# The scripts whose conjuncts are one cluster (Indic_Conjunct_Break).
CONJUNCT_SCRIPTS = {"Bengali", "Devanagari", "Gujarati", "Malayalam", "Oriya", "Telugu"}


BREAKS = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "RegionalIndicator", "Prepend", "SpacingMark",
          "L", "V", "T", "LV", "LVT"]


def ranges_of(path, keep):
    """Yields (first, last, value) of each line of a data file whose value `keep` takes."""
    for line in (DATA / path).read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [field.strip() for field in line.split(";")]
        if not keep(fields[1]):
            continue
        first, _, last = fields[0].partition("..")
        yield int(first, 16), int(last or first, 16), fields[1]


def property_of(path, keep=lambda value: True):
    values = {}
    for first, last, value in ranges_of(path, keep):
        for c in range(first, last + 1):
            values[c] = value
    return values


def merged(points):
    """The sorted code points as ranges."""
    out = []
    for c in sorted(points):
        if out and out[-1][1] == c - 1:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def hangul(c):
    if 0x1100 <= c <= 0x115F or 0xA960 <= c <= 0xA97C:
        return "L"
    if 0x1160 <= c <= 0x11A7 or 0xD7B0 <= c <= 0xD7C6:
        return "V"
    if 0x11A8 <= c <= 0x11FF or 0xD7CB <= c <= 0xD7FB:
        return "T"
    if 0xAC00 <= c <= 0xD7A3:
        return "LV" if (c - 0xAC00) % 28 == 0 else "LVT"
    return None


def derived(c, category):
    """The break property as GraphemeClusters derives it without the table."""
    if c == 0x0D:
        return "CR"
    if c == 0x0A:
        return "LF"
    if c == 0x200D:
        return "ZWJ"
    if 0x1F1E6 <= c <= 0x1F1FF:
        return "Regional_Indicator"
    if hangul(c):
        return hangul(c)
    if category in ("Mn", "Me"):
        return "Extend"
    if category == "Mc":
        return "SpacingMark"
    if category in ("Cc", "Cf", "Zl", "Zp"):
        return "Control"
    return "Other"


def grapheme_exceptions():
    categories = property_of("extracted/DerivedGeneralCategory.txt")
    breaks = property_of("auxiliary/GraphemeBreakProperty.txt")
    by_value = {}
    for c in range(0x110000):
        actual = breaks.get(c, "Other")
        if actual != derived(c, categories.get(c, "Cn")):
            by_value.setdefault(actual, []).append(c)
    rows = []
    for value, points in by_value.items():
        rows += [(first, last, value) for first, last in merged(points)]
    return sorted(rows)


def conjunct_parts():
    scripts = property_of("Scripts.txt", lambda value: value in CONJUNCT_SCRIPTS)
    syllabic = property_of("IndicSyllabicCategory.txt", lambda value: value in ("Consonant", "Virama"))
    consonants = [c for c, value in syllabic.items() if value == "Consonant" and c in scripts]
    linkers = [c for c, value in syllabic.items() if value == "Virama" and c in scripts]
    return merged(consonants), merged(linkers)


def pictographic():
    return merged(property_of("emoji/emoji-data.txt", lambda value: value == "Extended_Pictographic"))


def sequences(path):
    """Yields (kind, code points, name) of each sequence listed."""
    for line in (DATA / path).read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or ";" not in line:
            continue
        points, kind, name = [field.strip() for field in line.split("#", 1)[0].split(";")]
        if ".." in points:
            continue
        yield kind, [int(point, 16) for point in points.split()], name


def ordinary_clusters():
    """The longest sequence of each kind of emoji, and of the other kinds of cluster."""
    longest = {}
    for path in ("emoji/emoji-zwj-sequences.txt", "emoji/emoji-sequences.txt"):
        for kind, points, name in sequences(path):
            if kind not in longest or len(points) > len(longest[kind][0]):
                longest[kind] = (points, name)
    rows = [(kind, points, name) for kind, (points, name) in sorted(longest.items())]
    # Four consonants joined by viramas, one with a nukta and a joiner shown,
    # a vowel sign and a nasal: ksha-nukta, virama, joiner, ta, virama, ra,
    # virama, ya, e, candrabindu.
    rows.append(("Indic_Conjunct",
                 [0x0915, 0x093C, 0x094D, 0x200D, 0x0924, 0x094D, 0x0930, 0x094D, 0x092F, 0x0947, 0x0901],
                 "devanagari: four consonants in one conjunct"))
    # Normalisation's stream-safe form holds at most 30 non-starters in a row.
    rows.append(("Stream_Safe", [0x0061] + [0x0301, 0x0316] * 15, "a with 30 combining marks"))
    return rows


def table(name, rows, value=None):
    lines = [f"inline constexpr {value[0] if value else 'Range'} {name}[] = {{"]
    for row in rows:
        tail = f", {value[1](row[2])}" if value else ""
        lines.append(f"    {{0x{row[0]:04X}, 0x{row[1]:04X}{tail}}},")
    lines.append("};")
    return "\n".join(lines)


def write_tables():
    consonants, linkers = conjunct_parts()
    text = "\n\n".join([
        "// Written by tools/grapheme_cluster_tables.py from the Unicode Character\n"
        "// Database; do not edit.\n"
        "#pragma once\n\n"
        "namespace krax::controls::graphemetables {\n\n"
        "// The grapheme cluster break property.\n"
        "enum class Break : unsigned char\n{\n    " + ",\n    ".join(BREAKS) + ",\n};\n\n"
        "struct Range\n{\n    char32_t first;\n    char32_t last;\n};\n"
        "struct BreakRange\n{\n    char32_t first;\n    char32_t last;\n    Break value;\n};",
        "// Where the break property is not what the general category makes it.\n" +
        table("kExceptions", grapheme_exceptions(),
              ("BreakRange", lambda value: "Break::" + value.replace("_", ""))),
        table("kPictographic", pictographic()),
        "// Indic_Conjunct_Break: consonants, and the viramas that link them.\n" +
        table("kConjunctConsonants", consonants),
        table("kConjunctLinkers", linkers),
        "} // namespace krax::controls::graphemetables\n",
    ])
    (ROOT / "src/controls/networkpage/GraphemeClusterTables.h").write_text(text, encoding="utf-8")


def write_ordinary():
    rows = ordinary_clusters()
    lines = [
        "// Written by tools/grapheme_cluster_tables.py from the Unicode Character",
        "// Database; do not edit. The longest cluster of each kind in ordinary text.",
        "#pragma once", "", "#include <string_view>", "", "namespace krax::tests {", "",
        "struct OrdinaryCluster", "{", "    std::string_view kind;", "    std::u32string_view text;",
        "};", "", "inline constexpr OrdinaryCluster kOrdinaryClusters[] = {",
    ]
    print(f"{'kind':32} {'code points':>11}  example")
    for kind, points, name in rows:
        print(f"{kind:32} {len(points):>11}  {name}")
        escaped = "".join(f"\\U{point:08X}" for point in points)
        lines.append(f"    {{\"{kind}\", U\"{escaped}\"}}, // {name}")
    lines += ["};", "", "} // namespace krax::tests", ""]
    (ROOT / "tests/controls/networkpage/OrdinaryClusters.h").write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    write_tables()
    write_ordinary()
    subprocess.run(["clang-format", "-i", str(ROOT / "src/controls/networkpage/GraphemeClusterTables.h"),
                    str(ROOT / "tests/controls/networkpage/OrdinaryClusters.h")], check=True)
