#!/usr/bin/env python3
"""Draws the document lists' icon 4 (32 x 32): a stack of pages with a pointer on the top
one; the connect-now dialog's icon 5 (32 x 32): a modem with a telephone handset on it; and
bitmap 3360 (48 x 36), the form albums dialog's picture for an album title: an open album
with a page on each side. Run from this folder; writes ../dialogs/.
"""
import os

from makemainpics import BLACK, BLUE, GREY, N, WHITE, YELLOW, write_bmp, write_icon

RED = (192, 0, 0)
GREEN = (0, 160, 0)


def icon_pixels():
    c = [[None] * N for _ in range(N)]
    for shift in (6, 3, 0):
        for y in range(2 + shift, 24 + shift):
            for x in range(4 + shift, 22 + shift):
                edge = x in (4 + shift, 21 + shift) or y in (2 + shift, 23 + shift)
                c[y][x] = BLUE if edge else WHITE
    for y in (6, 10, 14, 18):
        for x in range(8, 18):
            c[y][x] = GREY
    # The pointer: a red arrow at the second line.
    for i in range(5):
        for x in range(1, 1 + i + 1):
            c[10 - i][x] = c[10 + i][x] = RED if x < 6 else BLACK
    return c


def modem_pixels():
    c = [[None] * N for _ in range(N)]
    # The modem: a grey box with a dark edge, a front strip and three lamps.
    for y in range(14, 28):
        for x in range(2, 30):
            edge = x in (2, 29) or y in (14, 27)
            c[y][x] = BLACK if edge else (BLUE if y >= 23 else GREY)
    for x, lamp in ((6, GREEN), (10, GREEN), (14, RED)):
        for y in (24, 25):
            c[y][x] = c[y][x + 1] = lamp
    # The handset: two ear pieces joined by a bar above the box.
    for y in range(4, 8):
        for x in range(5, 27):
            c[y][x] = BLACK
    for y in range(8, 13):
        for x in list(range(3, 10)) + list(range(22, 29)):
            c[y][x] = BLACK
    return c


def album_bitmap():
    # The picture fills its rectangle: no margin that would show another face colour.
    width, height = 48, 36
    rows = [[YELLOW] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if y in (0, height - 1) or x in (0, width - 1) or x in (23, 24):
                rows[y][x] = BLUE  # the cover's edge and the spine
    for left in (3, 26):
        for y in range(3, height - 3):
            for x in range(left, left + 19):
                rows[y][x] = GREY if y in (3, height - 4) or x in (left, left + 18) else WHITE
        for y in range(7, height - 6, 4):
            for x in range(left + 3, left + 16):
                rows[y][x] = BLACK if y == 7 else GREY
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogs")
    os.makedirs(out, exist_ok=True)
    write_icon(os.path.join(out, "icon-4.ico"), icon_pixels())
    write_icon(os.path.join(out, "icon-5.ico"), modem_pixels())
    write_bmp(os.path.join(out, "albums-3360.bmp"), album_bitmap())


if __name__ == "__main__":
    main()
