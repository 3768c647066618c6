#!/usr/bin/env python3
"""Draws the main window's pictures: the program's icon 1 (32 x 32) and bitmap 3343, the
system-menu item "Настройки" (13 x 13, 24 bits). Run from this folder; writes ../mainwin/.
"""
import os
import struct

N = 32
BLUE, WHITE, BLACK, YELLOW, GREY = (0, 0, 160), (255, 255, 255), (0, 0, 0), (232, 200, 64), (128, 128, 128)


def icon_pixels():
    c = [[None] * N for _ in range(N)]
    # A folder with a page on it: the client's documents.
    for y in range(10, 28):
        for x in range(2, 30):
            c[y][x] = YELLOW if 2 < x < 29 and 10 < y < 27 else BLACK
    for y in range(7, 11):
        for x in range(2, 13):
            c[y][x] = YELLOW if y > 7 and 2 < x < 12 else BLACK
    for y in range(3, 22):
        for x in range(12, 26):
            c[y][x] = WHITE if 12 < x < 25 and 3 < y < 21 else BLUE
    for y in (7, 10, 13, 16):
        for x in range(15, 23):
            c[y][x] = GREY
    return c


def write_icon(path, c):
    header = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], 255)) if p else bytes(4)
                      for y in range(N - 1, -1, -1) for p in c[y])
    mask = b""
    for y in range(N - 1, -1, -1):
        bits = 0
        for x in range(N):
            bits = (bits << 1) | (1 if c[y][x] is None else 0)
        mask += struct.pack(">I", bits)
    data = header + colour + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(data), 22))
        f.write(data)


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in reversed(rows):
        line = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 54) + header + body)


def settings_bitmap():
    # A small gear-like box: the options.
    rows = [[WHITE] * 13 for _ in range(13)]
    for y in range(2, 11):
        for x in range(2, 11):
            rows[y][x] = BLUE if x in (2, 10) or y in (2, 10) else WHITE
    for x in range(4, 9):
        rows[6][x] = BLACK
    for y in range(4, 9):
        rows[y][6] = BLACK
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mainwin")
    os.makedirs(out, exist_ok=True)
    write_icon(os.path.join(out, "icon-1.ico"), icon_pixels())
    write_bmp(os.path.join(out, "settings-3343.bmp"), settings_bitmap())


if __name__ == "__main__":
    main()
