#!/usr/bin/python3
"""Writes a TrueType font that stands in for Microsoft YaHei in the font tests.

On an English Windows without 黑体 the label's request may be mapped to Microsoft YaHei, which has
every glyph the window shows but draws a 16-px font with lines of about 21 px. Debian has no such
face: its CJK faces with Latin letters draw 16 to 20 px, and Droid Sans Fallback (21 px) has no
Latin letters. This face has a glyph for printable ASCII, the CJK symbols, the CJK ideographs and
the full-width forms, lists the GB2312 code page, and its ascent and descent make a 16-px line
21 px high. Every glyph but the first is empty: only the glyph map and the metrics are looked at.

    make_tall_face.py OUTPUT.ttf [FAMILY]
"""

import struct
import sys

UNITS_PER_EM = 1000
# 16 px × 1060/1000 rounds to 17 px of ascent, 16 × 250/1000 to 4 px of descent: a 21-px line.
ASCENT, DESCENT = 1060, 250
HALF, FULL = 500, 1000  # advance widths of the ASCII and the wide characters
# Character ranges with a glyph each, in glyph order after the missing-glyph box (glyph 0).
RANGES = [(0x20, 0x7E), (0x3000, 0x303F), (0x4E00, 0x9FA5), (0xFF01, 0xFF5E)]
ASCII_GLYPHS = RANGES[0][1] - RANGES[0][0] + 1


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def cmap_table():
    """A format-4 map of each range onto consecutive glyphs from 1, and the closing segment."""
    starts, ends, deltas = [], [], []
    glyph = 1
    for first, last in RANGES:
        starts.append(first)
        ends.append(last)
        deltas.append((glyph - first) % 0x10000)
        glyph += last - first + 1
    starts.append(0xFFFF)
    ends.append(0xFFFF)
    deltas.append(1)
    segments = len(starts)
    search = 2 * 2 ** (segments.bit_length() - 1)
    body = struct.pack(">4H", segments * 2, search, search.bit_length() - 2, segments * 2 - search)
    body += struct.pack(f">{segments}H", *ends) + b"\0\0"
    body += struct.pack(f">{segments}H", *starts)
    body += struct.pack(f">{segments}H", *deltas)
    body += struct.pack(f">{segments}H", *([0] * segments))
    subtable = struct.pack(">3H", 4, 6 + len(body), 0) + body
    return struct.pack(">2H", 0, 1) + struct.pack(">2HI", 3, 1, 12) + subtable, glyph


def name_table(family):
    names = [(1, family), (2, "Regular"), (4, family), (6, family.replace(" ", ""))]
    records, strings = b"", b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">6H", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">3H", 0, len(names), 6 + len(records)) + records + strings


def os2_table():
    unicode_ranges = (1 << 0, 1 << (48 - 32) | 1 << (59 - 32), 1 << (68 - 64), 0)
    code_pages = (1 << 0 | 1 << 18, 0)  # Latin 1 and GB2312
    return struct.pack(
        ">hhHHHhhhhhhhhhhh10s4I4sHHHhhhHHIIhhHHH",
        4, HALF, 400, 5, 0,  # version, average width, weight, width class, embedding
        650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0,  # sub- and superscripts, strike-out, class
        bytes(10), *unicode_ranges, b"PELM", 0x40, 0x20, 0xFFFF,
        ASCENT, -DESCENT, 0, ASCENT, DESCENT, *code_pages,
        500, 700, 0, 0x20, 0)


def font(family):
    cmap, glyph_count = cmap_table()
    box = struct.pack(">5h", 1, 100, 0, 700, 700) + struct.pack(">H", 3) + struct.pack(">H", 0)
    box += bytes([1, 1, 1, 1])  # four points on the outline, their coordinates as 16-bit steps
    box += struct.pack(">4h", 100, 0, 600, 0) + struct.pack(">4h", 0, 700, 0, -700)
    box += b"\0" * (-len(box) % 4)
    loca = struct.pack(f">{glyph_count + 1}H", 0, *([len(box) // 2] * glyph_count))
    metrics = ASCII_GLYPHS + 2  # the box, the ASCII, then one wide advance that the rest share
    hmtx = struct.pack(">2H", FULL, 100) + struct.pack(">2h", HALF, 0) * ASCII_GLYPHS
    hmtx += struct.pack(">2h", FULL, 0) + struct.pack(">h", 0) * (glyph_count - metrics)
    tables = {
        b"OS/2": os2_table(),
        b"cmap": cmap,
        b"glyf": box,
        b"head": struct.pack(">2I2IHH2q4hHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B,
                             UNITS_PER_EM, 0, 0, 0, -DESCENT, FULL, ASCENT, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">I3hH3h3h4hhH", 0x10000, ASCENT, -DESCENT, 0, FULL, 0, 0, FULL,
                             1, 0, 0, 0, 0, 0, 0, 0, metrics),
        b"hmtx": hmtx,
        b"loca": loca,
        b"maxp": struct.pack(">IH13H", 0x10000, glyph_count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table(family),
        b"post": struct.pack(">I4hI4I", 0x30000, 0, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    count = len(tables)
    search = 16 * 2 ** (count.bit_length() - 1)
    header = struct.pack(">I4H", 0x10000, count, search, count.bit_length() - 1,
                         count * 16 - search)
    offset = len(header) + 16 * count
    directory, data = b"", b""
    for tag in sorted(tables):
        table = tables[tag]
        directory += struct.pack(">4s3I", tag, checksum(table), offset + len(data), len(table))
        data += table + b"\0" * (-len(table) % 4)
    return header + directory + data


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.splitlines()[-1].strip())
    family = sys.argv[2] if len(sys.argv) == 3 else "Pelmora Tall Sans"
    with open(sys.argv[1], "wb") as out:
        out.write(font(family))


if __name__ == "__main__":
    main()
