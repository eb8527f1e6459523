#!/usr/bin/env python3
"""Writes the table GraphemeClusters reads each character's properties from.

    tools/grapheme_cluster_tables.py [UNICODE_DATA_FOLDER]

The folder is Debian's unicode-data (/usr/share/unicode by default), which is
needed to run this and nowhere else: the tables it writes are committed.

Writes src/controls/networkpage/GraphemeClusterTables.h: for every code
point, from Unicode's own data files (all of one version, which it names):
  - the grapheme cluster break property;
  - Extended_Pictographic;
  - Indic_Conjunct_Break, as Unicode 15.1 derives it from the properties
    15.0 has already (the consonants and viramas of the scripts whose
    conjuncts make one cluster, and the marks that may stand between them);
  - Default_Ignorable_Code_Point, which the page view reads (a character
    that draws nothing chooses no font: ClusterFonts);
  - Emoji_Presentation, which the page view reads too (a cluster shown as
    emoji is drawn from a colour font: ClusterFonts);
as two bytes, looked up in three levels: a block of 1024 code points, one of
32 within it, the value within that; blocks alike are kept once.
And tests/controls/networkpage/OrdinaryClusters.h: the longest cluster of
each kind that ordinary text holds, which the cap on a cluster's length is
set above. Prints that table.
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")

# The scripts whose conjuncts are one cluster (Indic_Conjunct_Break).
CONJUNCT_SCRIPTS = {"Bengali", "Devanagari", "Gujarati", "Malayalam", "Oriya", "Telugu"}

BREAKS = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "RegionalIndicator", "Prepend", "SpacingMark",
          "L", "V", "T", "LV", "LVT"]
CONJUNCTS = ["None", "Consonant", "Linker", "Extend"]
# A character's value: its break property, then whether it is pictographic,
# then its Indic_Conjunct_Break, then whether it is default-ignorable, then
# whether it is presented as emoji by default.
PICTOGRAPHIC_BIT = 0x10
CONJUNCT_SHIFT = 5
CONJUNCT_MASK = 0x03
IGNORABLE_BIT = 0x80
EMOJI_PRESENTATION_BIT = 0x100
# The levels of the lookup: a block of 1 << TOP_SHIFT code points, and one of
# 1 << LEAF_SHIFT within it.
TOP_SHIFT = 10
LEAF_SHIFT = 5
CODE_POINTS = 0x110000

# The data files read, each named with its version in its first line.
FILES = ["auxiliary/GraphemeBreakProperty.txt", "emoji/emoji-data.txt", "Scripts.txt",
         "IndicSyllabicCategory.txt", "extracted/DerivedCombiningClass.txt", "DerivedCoreProperties.txt"]


def version():
    """The Unicode version of the data files read, which must all be of one."""
    versions = set()
    for path in FILES:
        text = (DATA / path).read_text(encoding="utf-8")
        named = re.match(r"# \S+-(\d+\.\d+\.\d+)\.txt", text)
        emoji = re.search(r"^# Used with Emoji Version (\d+\.\d+) ", text, re.MULTILINE)
        if named:
            versions.add(named.group(1))
        elif emoji:
            versions.add(emoji.group(1) + ".0")
        else:
            sys.exit(f"{path}: no version found")
    if len(versions) != 1:
        sys.exit(f"data files of more than one version: {sorted(versions)}")
    return versions.pop()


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


def conjunct_break():
    """Indic_Conjunct_Break of each code point that has one: a consonant or a
    virama of the scripts whose conjuncts are one cluster, and what may come
    between a consonant and the virama that links it to the next (the marks
    that change a letter's shape, with a combining class, and the joiner)."""
    scripts = property_of("Scripts.txt", lambda value: value in CONJUNCT_SCRIPTS)
    syllabic = property_of("IndicSyllabicCategory.txt", lambda value: value in ("Consonant", "Virama"))
    classes = property_of("extracted/DerivedCombiningClass.txt", lambda value: value != "0")
    breaks = property_of("auxiliary/GraphemeBreakProperty.txt", lambda value: value in ("Extend", "ZWJ"))
    values = {}
    for c, value in breaks.items():
        if value == "ZWJ" or c in classes:
            values[c] = "Extend"
    for c, value in syllabic.items():
        if c in scripts:
            values[c] = "Linker" if value == "Virama" else "Consonant"
    return values


def properties():
    """Each code point's value."""
    values = [0] * CODE_POINTS
    for c, value in property_of("auxiliary/GraphemeBreakProperty.txt").items():
        values[c] = BREAKS.index(value.replace("_", ""))
    for c in property_of("emoji/emoji-data.txt", lambda value: value == "Extended_Pictographic"):
        values[c] |= PICTOGRAPHIC_BIT
    for c, value in conjunct_break().items():
        values[c] |= CONJUNCTS.index(value) << CONJUNCT_SHIFT
    for c in property_of("DerivedCoreProperties.txt", lambda value: value == "Default_Ignorable_Code_Point"):
        values[c] |= IGNORABLE_BIT
    for c in property_of("emoji/emoji-data.txt", lambda value: value == "Emoji_Presentation"):
        values[c] |= EMOJI_PRESENTATION_BIT
    assert len(CONJUNCTS) - 1 <= CONJUNCT_MASK and (CONJUNCT_MASK << CONJUNCT_SHIFT) < IGNORABLE_BIT < EMOJI_PRESENTATION_BIT
    return values


def levels(values):
    """The three levels of the lookup, each block alike kept once."""
    leaves, middles, top = {}, {}, []
    for block in range(0, CODE_POINTS, 1 << TOP_SHIFT):
        middle = tuple(leaves.setdefault(tuple(values[leaf:leaf + (1 << LEAF_SHIFT)]), len(leaves))
                       for leaf in range(block, block + (1 << TOP_SHIFT), 1 << LEAF_SHIFT))
        top.append(middles.setdefault(middle, len(middles)))
    assert len(middles) <= 256 and len(leaves) <= 65536
    return top, [index for middle in middles for index in middle], [value for leaf in leaves for value in leaf]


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


def array(kind, name, values):
    return f"inline constexpr {kind} {name}[] = {{\n    " + ", ".join(str(v) for v in values) + ",\n};"


def write_tables():
    unicode = version()
    top, middle, leaves = levels(properties())
    text = "\n\n".join([
        f"// Written by tools/grapheme_cluster_tables.py from the Unicode Character\n"
        f"// Database {unicode}; do not edit.\n"
        "#pragma once\n\n"
        "namespace krax::controls::graphemetables {\n\n"
        "// The version of Unicode's data the properties are from.\n"
        f"inline constexpr char kUnicodeVersion[] = \"{unicode}\";\n\n"
        "// The grapheme cluster break property.\n"
        "enum class Break : unsigned char\n{\n    " + ",\n    ".join(BREAKS) + ",\n};\n\n"
        "// Indic_Conjunct_Break.\n"
        "enum class Conjunct : unsigned char\n{\n    " + ",\n    ".join(CONJUNCTS) + ",\n};\n\n"
        "// A character's properties in two bytes: its Break in the low bits, then\n"
        "// whether it is Extended_Pictographic, then its Conjunct, then whether it\n"
        "// is a Default_Ignorable_Code_Point, then whether it has\n"
        "// Emoji_Presentation.\n"
        "inline constexpr unsigned kBreakMask = 0x0F;\n"
        f"inline constexpr unsigned kPictographicBit = 0x{PICTOGRAPHIC_BIT:02X};\n"
        f"inline constexpr unsigned kConjunctShift = {CONJUNCT_SHIFT};\n"
        f"inline constexpr unsigned kConjunctMask = 0x{CONJUNCT_MASK:02X}; // after the shift\n"
        f"inline constexpr unsigned kDefaultIgnorableBit = 0x{IGNORABLE_BIT:02X};\n"
        f"inline constexpr unsigned kEmojiPresentationBit = 0x{EMOJI_PRESENTATION_BIT:03X};\n\n"
        "// The value of code point c is kLeaves[(kMiddle[(kTop[c >> kTopShift] <<\n"
        "// (kTopShift - kLeafShift)) + (c >> kLeafShift & middle mask)] << kLeafShift)\n"
        "// + (c & leaf mask)], for c up to kLastCodePoint.\n"
        f"inline constexpr unsigned kTopShift = {TOP_SHIFT};\n"
        f"inline constexpr unsigned kLeafShift = {LEAF_SHIFT};\n"
        f"inline constexpr char32_t kLastCodePoint = 0x{CODE_POINTS - 1:X};",
        array("unsigned char", "kTop", top),
        array("unsigned short", "kMiddle", middle),
        array("unsigned short", "kLeaves", leaves),
        "// The value of the code point; what lies past the last code point (UTF-8\n"
        "// that runs past it) is Other.\n"
        "inline constexpr unsigned short propertiesOf(char32_t c)\n{\n"
        "    if (c > kLastCodePoint)\n        return 0;\n"
        "    constexpr unsigned middleMask = (1u << (kTopShift - kLeafShift)) - 1;\n"
        "    constexpr unsigned leafMask = (1u << kLeafShift) - 1;\n"
        "    const unsigned middle = kTop[c >> kTopShift];\n"
        "    const unsigned leaf = kMiddle[(middle << (kTopShift - kLeafShift)) + ((c >> kLeafShift) & middleMask)];\n"
        "    return kLeaves[(leaf << kLeafShift) + (c & leafMask)];\n}",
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
