#!/usr/bin/env python3
"""Draws the document lists' icon 4 (32 x 32): a stack of pages with a pointer on the top
one; and bitmap 3360 (48 x 48), the form albums dialog's picture beside an album title: an
open album with a page on each side. Run from this folder; writes ../dialogs/.
"""
import os

from makemainpics import BLACK, BLUE, GREY, N, WHITE, YELLOW, write_bmp, write_icon

RED = (192, 0, 0)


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


def album_bitmap():
    face = (212, 208, 200)  # the button face the dialog is drawn in
    size = 48
    rows = [[face] * size for _ in range(size)]
    for y in range(8, 42):
        for x in range(3, 45):
            rows[y][x] = BLUE if y in (8, 41) or x in (3, 44) else YELLOW
    for left in (6, 25):
        for y in range(11, 39):
            for x in range(left, left + 17):
                rows[y][x] = GREY if y in (11, 38) or x in (left, left + 16) else WHITE
        for y in range(15, 35, 4):
            for x in range(left + 3, left + 14):
                rows[y][x] = BLACK if y == 15 else GREY
    for y in range(8, 42):
        rows[y][23] = rows[y][24] = BLUE  # the spine
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogs")
    os.makedirs(out, exist_ok=True)
    write_icon(os.path.join(out, "icon-4.ico"), icon_pixels())
    write_bmp(os.path.join(out, "albums-3360.bmp"), album_bitmap())


if __name__ == "__main__":
    main()
