#!/usr/bin/env python3
"""Draws the print preview's tool-bar pictures (20 x 20, 24 bits, grey background).

Run from this folder; writes ../printing/*.bmp.
"""
import os

from makemenubits import BLUE, INK, PAPER, RED, TEAL, Picture, bmp, draw


def page_setup():
    pic = Picture()
    pic.box(4, 2, 15, 17, PAPER)
    for x in range(6, 14, 2):
        pic.p[4][x] = pic.p[15][x] = BLUE
    for y in range(4, 16, 2):
        pic.p[y][6] = pic.p[y][13] = BLUE
    return pic.p


def printer_setup():
    pic = Picture()
    pic.p = draw("print")
    pic.box(12, 12, 18, 18, TEAL)
    pic.box(14, 14, 16, 16, PAPER, None)
    return pic.p


def close():
    pic = Picture()
    pic.page()
    pic.cross(RED)
    return pic.p


def step(right):
    pic = Picture()
    pic.arrow(BLUE, right=right)
    pic.line(2 if not right else 17, 4, 2 if not right else 17, 16, INK)
    return pic.p


PREVIEW_PICTURES = {
    24505: close,
    24337: lambda: draw("print"),
    2001: page_setup,
    2031: printer_setup,
    24500: lambda: step(False),
    24501: lambda: step(True),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "printing")
    os.makedirs(out, exist_ok=True)
    for number, picture in PREVIEW_PICTURES.items():
        with open(os.path.join(out, f"{number}.bmp"), "wb") as f:
            f.write(bmp(picture()))


if __name__ == "__main__":
    main()
