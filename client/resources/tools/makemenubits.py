#!/usr/bin/env python3
"""Draws the menu and control-bar pictures (20 x 20, 24 bits) and the split line's pattern.

The top-left pixel of every menu picture is the grey background, which the menus draw
as transparent. Run from this folder; writes ../menubits/*.bmp.
"""
import os
import struct

BACK = (192, 192, 192)
INK = (0, 0, 0)
PAPER = (255, 255, 255)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
YELLOW = (232, 200, 64)
TEAL = (0, 128, 128)


def bmp(pixels):
    """A bottom-up 24-bit BMP of rows of (r, g, b)."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in reversed(pixels):
        line = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 54) + header + body


class Picture:
    def __init__(self, width=20, height=20):
        self.p = [[BACK] * width for _ in range(height)]

    def box(self, x0, y0, x1, y1, fill, edge=INK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                self.p[y][x] = edge if border and edge else fill

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.p[round(y0 + (y1 - y0) * i / steps)][round(x0 + (x1 - x0) * i / steps)] = colour

    def page(self, colour=PAPER):
        self.box(4, 2, 14, 17, colour)
        for y in (6, 9, 12):
            self.line(6, y, 12, y, (128, 128, 128))

    def folder(self, colour=YELLOW):
        self.box(2, 6, 17, 16, colour)
        self.box(2, 4, 8, 6, colour)

    def arrow(self, colour, right=True):
        for i in range(5):
            x = 13 + i if right else 7 - i
            self.line(x, 10 - (4 - i), x, 10 + (4 - i), colour)
        self.box(3 if right else 7, 8, 13 if right else 17, 12, colour, None)

    def cross(self, colour=RED):
        for d in (0, 1):
            self.line(5 + d, 5, 15 + d, 15, colour)
            self.line(15 + d, 5, 5 + d, 15, colour)

    def key(self, colour=TEAL):
        self.box(3, 7, 8, 12, colour)
        self.line(8, 10, 17, 10, colour)
        self.line(15, 10, 15, 13, colour)
        self.line(17, 10, 17, 12, colour)


def draw(kind):
    pic = Picture()
    marks = {
        "new": lambda: (pic.page(), pic.box(12, 12, 17, 17, YELLOW)),
        "open": lambda: (pic.folder(), pic.page()),
        "save": lambda: (pic.box(3, 3, 16, 16, BLUE), pic.box(6, 3, 13, 8, PAPER)),
        "print": lambda: (pic.box(5, 2, 14, 8, PAPER), pic.box(2, 8, 17, 14, (128, 128, 128))),
        "send": lambda: (pic.page(), pic.arrow(GREEN)),
        "receive": lambda: (pic.page(), pic.arrow(BLUE, right=False)),
        "delete": lambda: (pic.page(), pic.cross()),
        "folder": lambda: pic.folder(),
        "newfolder": lambda: (pic.folder(), pic.box(12, 1, 17, 6, GREEN)),
        "props": lambda: (pic.page(), pic.box(10, 10, 17, 17, TEAL)),
        "find": lambda: (pic.box(3, 3, 11, 11, PAPER), pic.line(11, 11, 17, 17, INK), pic.line(12, 11, 17, 16, INK)),
        "key": lambda: pic.key(),
        "mark": lambda: (pic.line(4, 10, 8, 15, GREEN), pic.line(8, 15, 16, 4, GREEN), pic.line(5, 10, 9, 15, GREEN)),
        "help": lambda: (pic.box(4, 3, 15, 16, BLUE), pic.box(8, 6, 11, 11, PAPER), pic.box(9, 13, 10, 14, PAPER)),
        "exit": lambda: (pic.box(4, 2, 12, 17, (128, 64, 0)), pic.arrow(RED)),
        "trash": lambda: (pic.box(5, 5, 14, 17, (128, 128, 128)), pic.line(3, 4, 16, 4, INK)),
        "list": lambda: [pic.box(3, y, 16, y + 2, PAPER) for y in (3, 8, 13)],
        "mail": lambda: (pic.box(2, 5, 17, 15, PAPER), pic.line(2, 5, 9, 11, INK), pic.line(17, 5, 10, 11, INK)),
        "copy": lambda: (pic.box(2, 2, 11, 13, PAPER), pic.box(7, 6, 16, 17, PAPER)),
        "clock": lambda: (pic.box(3, 3, 16, 16, PAPER), pic.line(9, 5, 9, 10, INK), pic.line(9, 10, 13, 10, INK)),
        "edit": lambda: (pic.page(), pic.line(8, 16, 17, 7, RED), pic.line(9, 16, 17, 8, RED)),
        "view": lambda: (pic.box(2, 6, 17, 13, PAPER), pic.box(7, 7, 12, 12, BLUE)),
        "connect": lambda: (pic.box(2, 8, 7, 12, TEAL), pic.box(12, 8, 17, 12, TEAL), pic.line(7, 10, 12, 10, INK)),
        "up": lambda: (pic.line(10, 3, 10, 16, BLUE), pic.line(5, 8, 10, 3, BLUE), pic.line(15, 8, 10, 3, BLUE)),
        "down": lambda: (pic.line(10, 3, 10, 16, BLUE), pic.line(5, 11, 10, 16, BLUE), pic.line(15, 11, 10, 16, BLUE)),
    }
    marks[kind]()
    return pic.p


# Resource number -> picture.
MENU_PICTURES = {
    3301: "new", 3302: "save", 3303: "print", 3304: "send", 3305: "receive", 3320: "find",
    3324: "delete", 3326: "open", 3327: "copy", 3329: "folder", 3330: "newfolder",
    3331: "props", 3332: "list", 3334: "mark", 3339: "trash", 3340: "edit", 3341: "view",
    3342: "clock", 3345: "help", 3346: "key", 3347: "key", 3348: "exit", 3349: "mail",
    3350: "connect", 3351: "up", 3352: "down", 3353: "list", 3361: "mail", 3362: "find",
    3363: "copy", 3364: "view",
}


def split_pattern():
    """8 x 8 half-tone of the split line, as the XOR brush's pattern."""
    return [[(0, 0, 0) if (x + y) % 2 else (255, 255, 255) for x in range(8)] for y in range(8)]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "menubits")
    os.makedirs(out, exist_ok=True)
    for number, kind in MENU_PICTURES.items():
        with open(os.path.join(out, f"{number}.bmp"), "wb") as f:
            f.write(bmp(draw(kind)))
    with open(os.path.join(out, "3400.bmp"), "wb") as f:
        f.write(bmp(split_pattern()))


if __name__ == "__main__":
    main()
