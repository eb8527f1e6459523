#!/usr/bin/env python3
"""Writes pages of words each joined to a symbol that another family draws.

    joined-pages.py <folder>

Each page is some 60 KB of words of ten scripts, each script drawn from a
family of its own (most of them shaped only through a font's OpenType
tables), each word joined with no space to a symbol none of those families
has: the text engine then draws the word from one family and the symbol from
another within one item of the word's script. The pages spread the joins
over the styles the view keeps, so that each family is met at several sizes,
weights and slants:

  joined-bold-alternating  a block of each kept kind (h1-h6, p, and b, i,
                           small, sub, sup, tt, code in a paragraph), its
                           words bold and regular in turn
  joined-every-kept-style  each join in an element of its own, the kept
                           inline elements cycled
  joined-nested-smaller    joins in small, in sub within it, in sup within
                           that
  joined-right-to-left     words of right-to-left scripts
  joined-table-cells       ten cells to a row, two joins to a cell

The same folder gets the same pages, byte for byte, on every run.
"""

import os
import sys

PAGE_BYTES = 60 * 1024

WORDS = [
    "\u0710\u0712\u0713\u0715",  # Syriac
    "\u0915\u093e\u0930\u094d\u092f",  # Devanagari, with a conjunct
    "\u0995\u09be\u099c",  # Bengali
    "\u0b95\u0bbe\u0bb2\u0bae\u0bcd",  # Tamil
    "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",  # Thai
    "\u1780\u17d2\u1798\u17c2\u179a",  # Khmer, with a subscript consonant
    "\u0d9a\u0dcf\u0dbd\u0dba",  # Sinhala
    "\u0d15\u0d3e\u0d32\u0d02",  # Malayalam
    "\u0c15\u0c3e\u0c32\u0c02",  # Telugu
    "\u0a95\u0abe\u0ab3",  # Gujarati
]
RIGHT_TO_LEFT = [
    "\u0645\u0631\u062d\u0628\u0627",  # Arabic
    "\u05e9\u05dc\u05d5\u05dd",  # Hebrew
    "\u0710\u0712\u0713\u0715",  # Syriac
    "\u0780\u07a6\u0782\u07a7",  # Thaana
    "\u07ca\u07cb\u07cc\u07cd",  # N'Ko
]
# A check mark, an arrow, an operator, box drawing, braille, a dingbat, a
# card suit, an enclosed digit, a tile and an emoji.
SYMBOLS = ["\u2713", "\u21d2", "\u2211", "\u253c", "\u283f", "\u2764", "\u2660", "\u2460", "\U0001f004", "\U0001f680"]
KEPT = ["h1", "h2", "h3", "h4", "h5", "h6", "p", "b", "i", "small", "sub", "sup", "tt", "code"]
BLOCKS = {"h1", "h2", "h3", "h4", "h5", "h6", "p"}


def joins(words, count, first):
    # The joins from the first-th on: over the page, every word meets every
    # symbol in turn.
    return [words[m % len(words)] + SYMBOLS[(m // len(words) + m) % len(SYMBOLS)] for m in range(first, first + count)]


def in_element(element, text):
    if element in BLOCKS:
        return "<%s>%s</%s>" % (element, text, element)
    return "<p><%s>%s</%s></p>" % (element, text, element)


def bold_alternating(k):
    # Each word bold in one block, regular in the next.
    text = " ".join("<b>%s</b>" % j if (n + k) % 2 == 0 else j for n, j in enumerate(joins(WORDS, 20, 20 * k)))
    return in_element(KEPT[k % len(KEPT)], text)


def every_kept_style(k):
    inline = [e for e in KEPT if e not in BLOCKS]
    return "<p>%s</p>" % " ".join(
        "<%s>%s</%s>" % (inline[(k + n) % len(inline)], j, inline[(k + n) % len(inline)])
        for n, j in enumerate(joins(WORDS, 21, 21 * k)))


def nested_smaller(k):
    j = joins(WORDS, 12, 12 * k)
    return "<p>%s</p>" % " ".join(
        "<small>%s <sub>%s <sup>%s</sup></sub></small>" % (j[n], j[n + 1], j[n + 2]) for n in range(0, 12, 3))


def right_to_left(k):
    return "<p>%s</p>" % " ".join(joins(RIGHT_TO_LEFT, 20, 20 * k))


def table_cells(k):
    j = joins(WORDS, 20, 20 * k)
    return "<table><tr>%s</tr></table>" % "".join("<td>%s %s</td>" % (j[n], j[n + 1]) for n in range(0, 20, 2))


def page(block):
    lines, size, k = [], 0, 0
    while size < PAGE_BYTES:
        line = block(k)
        lines.append(line)
        size += len(line.encode("utf-8")) + 1
        k += 1
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: joined-pages.py <folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, block in [("bold-alternating", bold_alternating), ("every-kept-style", every_kept_style),
                        ("nested-smaller", nested_smaller), ("right-to-left", right_to_left),
                        ("table-cells", table_cells)]:
        with open(os.path.join(folder, "joined-%s.html" % name), "w", encoding="utf-8") as out:
            out.write(page(block))


if __name__ == "__main__":
    main()
