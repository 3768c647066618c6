#!/usr/bin/env python3
"""Draws the document lists' icon 4 (32 x 32): a stack of pages with a pointer on the top
one. Run from this folder; writes ../dialogs/icon-4.ico.
"""
import os

from makemainpics import BLACK, BLUE, GREY, N, WHITE, write_icon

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


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogs")
    os.makedirs(out, exist_ok=True)
    write_icon(os.path.join(out, "icon-4.ico"), icon_pixels())


if __name__ == "__main__":
    main()
