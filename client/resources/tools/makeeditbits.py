#!/usr/bin/env python3
"""Draws the script editor's tool-bar glyphs (16 x 15, 24 bits, grey background read as
transparent by the button gadget) and the form check's icon (32 x 32, 32 bits).

Run from this folder; writes ../editbits/*.bmp and ../editbits/check-1002.ico.
"""
import os
import struct

from makemenubits import BACK, BLUE, GREEN, INK, PAPER, RED, TEAL, YELLOW, Picture, bmp

GREY = (128, 128, 128)


def glyph(kind):
    pic = Picture(16, 15)
    page = lambda x0, y0, x1, y1: pic.box(x0, y0, x1, y1, PAPER)
    marks = {
        # Syntax check: a page with a green tick.
        "check": lambda: (page(2, 1, 11, 13), pic.line(5, 8, 8, 12, GREEN), pic.line(8, 12, 14, 3, GREEN),
                          pic.line(6, 8, 9, 12, GREEN)),
        # Run: a green triangle.
        "start": lambda: [pic.line(4, 2 + i, 4 + i, 2 + i, GREEN) or pic.line(4, 12 - i, 4 + i, 12 - i, GREEN)
                          for i in range(6)],
        # Cut: two blades and two rings.
        "cut": lambda: (pic.line(4, 1, 9, 9, INK), pic.line(11, 1, 6, 9, INK),
                        pic.box(2, 9, 6, 13, BACK, BLUE), pic.box(9, 9, 13, 13, BACK, BLUE)),
        # Copy: two overlapping pages.
        "copy": lambda: (page(1, 1, 8, 10), page(6, 4, 13, 13)),
        # Paste: a page on a clipboard.
        "paste": lambda: (pic.box(1, 2, 10, 13, YELLOW), pic.box(4, 1, 7, 3, GREY), page(6, 5, 14, 14)),
        # Find: a magnifying glass.
        "find": lambda: (pic.box(2, 2, 9, 9, PAPER, INK), pic.line(9, 9, 14, 14, INK), pic.line(10, 9, 14, 13, INK)),
        # Undo: an arrow turning back to the left.
        "undo": lambda: (pic.line(4, 5, 11, 5, BLUE), pic.line(11, 5, 13, 8, BLUE), pic.line(13, 8, 11, 11, BLUE),
                         pic.line(2, 5, 5, 2, BLUE), pic.line(2, 5, 5, 8, BLUE)),
        # Events: a list with a red spark.
        "events": lambda: ([pic.line(2, y, 9, y, INK) for y in (3, 7, 11)], pic.line(13, 1, 10, 7, RED),
                           pic.line(10, 7, 13, 7, RED), pic.line(13, 7, 10, 13, RED)),
        # Language constructs: a pair of braces.
        "constructs": lambda: (pic.line(5, 1, 3, 7, TEAL), pic.line(3, 7, 5, 13, TEAL),
                               pic.line(10, 1, 12, 7, TEAL), pic.line(12, 7, 10, 13, TEAL)),
        # Language functions: "f" with brackets.
        "functions": lambda: (pic.line(6, 2, 6, 12, BLUE), pic.line(6, 2, 9, 2, BLUE), pic.line(4, 6, 8, 6, BLUE),
                              pic.line(2, 3, 1, 7, INK), pic.line(1, 7, 2, 11, INK),
                              pic.line(12, 3, 13, 7, INK), pic.line(13, 7, 12, 11, INK)),
        # Object functions: a field with "f" beside it.
        "objfunc": lambda: (pic.box(1, 4, 8, 10, PAPER, INK), pic.line(12, 2, 12, 12, BLUE),
                            pic.line(12, 2, 14, 2, BLUE), pic.line(10, 6, 14, 6, BLUE)),
        # Object properties: a field with a list of values beside it.
        "objprop": lambda: (pic.box(1, 4, 8, 10, PAPER, INK), [pic.line(10, y, 14, y, TEAL) for y in (3, 7, 11)]),
    }
    marks[kind]()
    return pic.p


# Resource number -> glyph.
GLYPHS = {
    1053: "check", 1054: "start", 1026: "cut", 1023: "copy", 1057: "paste", 1051: "find",
    1055: "undo", 1062: "events", 1061: "constructs", 1058: "functions", 1059: "objfunc",
    1060: "objprop",
}


def check_icon():
    """32 x 32 rows of (r, g, b, a): a report page with a green tick."""
    clear = (0, 0, 0, 0)
    p = [[clear] * 32 for _ in range(32)]
    for y in range(2, 30):
        for x in range(5, 25):
            edge = x in (5, 24) or y in (2, 29)
            p[y][x] = (0, 0, 0, 255) if edge else (255, 255, 255, 255)
    for y in (8, 12, 16, 20):
        for x in range(8, 21):
            p[y][x] = (128, 128, 128, 255)
    for i in range(7):
        for t in range(3):
            p[18 + i][12 + i + t] = (0, 128, 0, 255)
    for i in range(14):
        for t in range(3):
            p[24 - i][18 + i // 2 + t] = (0, 128, 0, 255)
    return p


def ico(pixels):
    """A one-image ICO of a 32-bit bottom-up DIB with an empty AND mask."""
    size = len(pixels)
    body = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(pixels) for r, g, b, a in row)
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(body) + len(mask), 0, 0, 0, 0)
    image = header + body + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editbits")
    os.makedirs(out, exist_ok=True)
    for number, kind in GLYPHS.items():
        with open(os.path.join(out, f"{number}.bmp"), "wb") as f:
            f.write(bmp(glyph(kind)))
    with open(os.path.join(out, "check-1002.ico"), "wb") as f:
        f.write(ico(check_icon()))


if __name__ == "__main__":
    main()
