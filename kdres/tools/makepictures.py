#!/usr/bin/env python3
"""Draws the 39 icons and 4 cursors of KDRES.DLL as 32 x 32 pictures of 32 bits with an
AND mask, and writes them as .ico and .cur files into the folder given (default:
../pictures beside this script). Run it again after changing a picture."""
import os
import struct
import sys

N = 32
CLEAR = None


def canvas():
    return [[CLEAR] * N for _ in range(N)]


def rect(c, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(N, y1 + 1)):
        for x in range(max(0, x0), min(N, x1 + 1)):
            c[y][x] = colour


def frame(c, x0, y0, x1, y1, colour):
    rect(c, x0, y0, x1, y0, colour)
    rect(c, x0, y1, x1, y1, colour)
    rect(c, x0, y0, x0, y1, colour)
    rect(c, x1, y0, x1, y1, colour)


def line(c, x0, y0, x1, y1, colour, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        rect(c, x, y, x + width - 1, y + width - 1, colour)


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (240, 200, 60)
DARK_YELLOW = (170, 130, 20)
BLUE = (40, 90, 200)
GREEN = (30, 150, 50)
RED = (200, 30, 30)
GREY = (150, 150, 150)
PAPER = (250, 250, 240)


def folder(c, body=YELLOW, edge=DARK_YELLOW, opened=False):
    rect(c, 2, 7, 12, 9, body)
    frame(c, 2, 7, 12, 9, edge)
    rect(c, 2, 9, 29, 27, body)
    frame(c, 2, 9, 29, 27, edge)
    if opened:
        for i in range(9):
            rect(c, 6 + i // 2, 14 + i, 31 - i // 2, 14 + i, tuple(min(255, v + 30) for v in body))
        line(c, 6, 14, 31, 14, edge)
        line(c, 6, 14, 2, 27, edge)
        line(c, 31, 14, 29, 27, edge)


def page(c, x0=8, y0=3, x1=24, y1=29, accent=BLUE):
    rect(c, x0, y0, x1, y1, PAPER)
    frame(c, x0, y0, x1, y1, BLACK)
    for y in range(y0 + 5, y1 - 3, 4):
        rect(c, x0 + 3, y, x1 - 3, y, accent)


def arrow_down(c, x, y, colour):
    rect(c, x - 2, y, x + 2, y + 6, colour)
    for i in range(6):
        rect(c, x - 5 + i, y + 7 + i, x + 5 - i, y + 7 + i, colour)


def check(c, x, y, colour):
    line(c, x, y + 4, x + 3, y + 7, colour, 2)
    line(c, x + 3, y + 7, x + 10, y, colour, 2)


def plus(c, x, y, colour):
    rect(c, x - 4, y - 1, x + 4, y + 1, colour)
    rect(c, x - 1, y - 4, x + 1, y + 4, colour)


def ordinary_folder(state):
    c = canvas()
    if state & 2:  # has documents: a sheet stands out of it
        rect(c, 15, 3, 26, 12, PAPER)
        frame(c, 15, 3, 26, 12, BLACK)
    folder(c, opened=bool(state & 4))
    if state & 1:  # has subfolders
        rect(c, 19, 17, 27, 25, WHITE)
        frame(c, 19, 17, 27, 25, BLACK)
        plus(c, 23, 21, BLACK)
    return c


def main_folder(opened):
    c = canvas()
    folder(c, (120, 160, 230), (30, 60, 150), opened)
    for i in range(6):  # a roof: the main folder
        rect(c, 16 - i, 12 + i, 16 + i, 12 + i, RED)
    rect(c, 12, 18, 20, 24, WHITE)
    frame(c, 12, 18, 20, 24, BLACK)
    return c


def incoming_folder(opened):
    c = canvas()
    folder(c, opened=opened)
    arrow_down(c, 16, 10, GREEN)
    return c


def receipts_folder(opened):
    c = canvas()
    folder(c, (200, 230, 200), GREEN, opened)
    check(c, 11, 14, GREEN)
    return c


def trash(state):
    c = canvas()
    body = (120, 120, 130) if state & 1 else (170, 170, 180)
    rect(c, 8, 10, 24, 29, body)
    frame(c, 8, 10, 24, 29, BLACK)
    for x in (12, 16, 20):
        rect(c, x, 13, x, 26, BLACK)
    if state & 2:  # opened lid
        line(c, 6, 8, 20, 1, BLACK, 2)
    else:
        rect(c, 6, 7, 26, 9, GREY)
        frame(c, 6, 7, 26, 9, BLACK)
    if state & 1:  # holds something
        rect(c, 10, 4, 16, 8, PAPER)
        frame(c, 10, 4, 16, 8, BLACK)
    return c


def document(accent, corner=None):
    c = canvas()
    page(c, accent=accent)
    if corner:
        rect(c, 17, 22, 24, 29, corner)
        frame(c, 17, 22, 24, 29, BLACK)
    return c


def mark(kind):
    c = canvas()
    if kind == "check":
        check(c, 18, 20, GREEN)
    elif kind == "bang":
        rect(c, 24, 16, 27, 25, RED)
        rect(c, 24, 28, 27, 31, RED)
    elif kind == "clock":
        frame(c, 20, 20, 31, 31, BLUE)
        rect(c, 25, 22, 26, 26, BLUE)
        rect(c, 25, 26, 29, 27, BLUE)
    elif kind == "cross":
        line(c, 21, 21, 30, 30, RED, 2)
        line(c, 30, 21, 21, 30, RED, 2)
    elif kind == "star":
        plus(c, 26, 26, (230, 160, 0))
        line(c, 22, 22, 30, 30, (230, 160, 0))
        line(c, 30, 22, 22, 30, (230, 160, 0))
    return c


def pointer(extra):
    """The arrow pointer, hot spot at its tip (0, 0), with the drag sign beside it."""
    c = canvas()
    for y in range(12):
        rect(c, 0, y, y, y, WHITE)
        c[y][0] = BLACK
        c[y][y] = BLACK
    rect(c, 0, 11, 11, 11, BLACK)
    rect(c, 4, 11, 6, 17, WHITE)  # the tail
    rect(c, 3, 11, 3, 17, BLACK)
    rect(c, 7, 11, 7, 17, BLACK)
    rect(c, 3, 18, 7, 18, BLACK)
    extra(c)
    return c


def no_drop(c):
    frame(c, 14, 14, 28, 28, RED)
    line(c, 15, 27, 27, 15, RED, 2)


def doc_drop(c):
    page(c, 16, 14, 28, 30, BLUE)


def folder_drop(c):
    rect(c, 14, 18, 30, 29, YELLOW)
    frame(c, 14, 18, 30, 29, DARK_YELLOW)
    rect(c, 14, 16, 20, 18, YELLOW)


def copy_drop(c):
    rect(c, 18, 18, 28, 28, WHITE)
    frame(c, 18, 18, 28, 28, BLACK)
    plus(c, 23, 23, BLACK)


def bitmap_bytes(c):
    header = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b""
    for y in range(N - 1, -1, -1):
        for x in range(N):
            p = c[y][x]
            colour += bytes((p[2], p[1], p[0], 255)) if p else bytes(4)
    mask = b""
    for y in range(N - 1, -1, -1):
        bits = 0
        for x in range(N):
            bits = (bits << 1) | (1 if c[y][x] is None else 0)
        mask += struct.pack(">I", bits)
    return header + colour + mask


def write(path, c, cursor=False):
    data = bitmap_bytes(c)
    kind, planes, bpp = (2, 0, 0) if cursor else (1, 1, 32)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, kind, 1))
        f.write(struct.pack("<BBBBHHII", N, N, 0, 0, planes, bpp, len(data), 22))
        f.write(data)


def pictures():
    icons = {3610: main_folder(False), 3611: main_folder(True),
             3612: incoming_folder(False), 3613: incoming_folder(True)}
    for state in range(8):
        icons[3619 + state] = ordinary_folder(state)
    for state in range(4):
        icons[3642 + state] = trash(state)
    icons[3654] = receipts_folder(False)
    icons[3655] = receipts_folder(True)
    documents = {3614: (BLUE, None), 3617: (BLUE, YELLOW), 3627: (GREEN, None),
                 3628: (GREEN, YELLOW), 3630: (RED, None), 3663: (GREY, None),
                 3664: (GREY, YELLOW), 3618: (BLUE, GREEN), 3629: (GREEN, GREEN),
                 3657: (RED, YELLOW), 3658: (RED, GREEN), 3659: (BLACK, None),
                 3660: (BLACK, YELLOW), 3662: (BLUE, RED), 3665: (GREY, GREEN),
                 3667: (GREY, RED)}
    for id, (accent, corner) in documents.items():
        icons[id] = document(accent, corner)
    for id, kind in {3615: "check", 3616: "bang", 3656: "clock", 3661: "cross",
                     3666: "star"}.items():
        icons[id] = mark(kind)
    cursors = {3460: pointer(no_drop), 3461: pointer(doc_drop), 3462: pointer(folder_drop),
               3463: pointer(copy_drop)}
    return icons, cursors


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "pictures")
    os.makedirs(out, exist_ok=True)
    icons, cursors = pictures()
    assert len(icons) == 39 and len(cursors) == 4
    for id, c in icons.items():
        write(os.path.join(out, "%d.ico" % id), c)
    for id, c in cursors.items():
        write(os.path.join(out, "%d.cur" % id), c, cursor=True)


if __name__ == "__main__":
    main()
