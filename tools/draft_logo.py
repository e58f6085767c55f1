#!/usr/bin/python3
"""Draws the first draft of the card-back logo (tools/art/logo.txt) as text art: '#' drawn, '.' not.

The sheet is 92x53; the title screen lays it at (CardX-13, CardY-53), so sheet column 13 is the
card's left edge and sheet row 0 its tenth row. Everything is kept inside the card (sheet
columns 13..76): pixels outside it would land on the screen beside the card and stay there.
The shipped art is tools/art/logo.txt; this script made its first version (--force overwrites).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel_font import text_cells, text_width  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 92, 53
LEFT = 13            # sheet column of the card's column 0
TOP = 9              # card row of the sheet's row 0

def draw():
    card = [[False] * 64 for _ in range(64)]   # card coordinates: column, row from the top

    def put(x, y, on=True):
        if 0 <= x < 64 and TOP <= y < TOP + H:
            card[y][x] = on

    x0, x1, y0, y1 = 5, 58, 9, 54               # the frame, 9 rows clear of the card's top and bottom
    for x in range(x0, x1 + 1):
        for y in (y0, y1, y0 + 2, y1 - 2):
            put(x, y)
    for y in range(y0, y1 + 1):
        for x in (x0, x1, x0 + 2, x1 - 2):
            put(x, y)
    for x in (x0 + 1, x1 - 1):                  # close the gap of the double line at the corners
        for y in (y0 + 1, y1 - 1):
            put(x, y)
    # lattice of diagonals inside the inner frame
    ix0, ix1, iy0, iy1 = x0 + 4, x1 - 4, y0 + 4, y1 - 4
    for y in range(iy0, iy1 + 1):
        for x in range(ix0, ix1 + 1):
            if (x - y) % 6 == 0 or (x + y) % 6 == 0:
                put(x, y)
    # a lozenge in each half: cleared with a margin, ringed, with a solid one inside
    for cy in (18.5, 44.5):
        for y in range(64):
            for x in range(ix0, ix1 + 1):
                d = abs(x + 0.5 - 32) / 12.0 + abs(y - cy) / 6.0
                if d <= 1.25:
                    put(x, y, 0.8 < d <= 1.0 or d <= 0.42)
    # a band across the middle for the name, ruled above and below
    for y in range(26, 38):
        for x in range(ix0, ix1 + 1):
            put(x, y, y in (26, 37))
    word = "TAVELON"
    wx = 32 - (text_width(word) + 1) // 2
    for c, r in text_cells(word):
        put(wx + c, 28 + r)
    sheet = [["."] * W for _ in range(H)]
    for y in range(H):
        for x in range(64):
            if card[y + TOP][x]:
                sheet[y][x + LEFT] = "#"
    return sheet


def main():
    path = os.path.join(HERE, "art", "logo.txt")
    if os.path.exists(path) and "--force" not in sys.argv:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write("; card-back logo, 92x53: '#' is drawn in the logo colour, '.' leaves the card as it is\n")
        f.write("; sheet column 13 is the card's left edge; columns 13..76 lie on the card\n")
        for row in draw():
            f.write("".join(row) + "\n")


if __name__ == "__main__":
    main()
