#!/usr/bin/python3
"""Draws the first draft of the title letters (toy blocks bearing the letters of MEMOIRE) as text art.

The shipped art is tools/art/title/*.txt; this script made its first version and is kept to show
how. Run with --force to overwrite the text art.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import LETTER_TO_COLOUR as C, format_art, legend  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# 5x7 letter shapes; every cell becomes 4x3 pixels.
GLYPHS = {
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
}

# record file name, letter, accent, tile colour, bevel colour, letter colour
BLOCKS = [
    ("1_e_acute", "E", True, "b", "B", "."),
    ("2_r", "R", False, "c", "C", "Y"),
    ("3_m", "M", False, "r", "R", "Y"),
    ("4_o", "O", False, "g", "G", "Y"),
    ("5_i", "I", False, "m", "M", "."),
    ("6_e", "E", False, "n", "Y", "."),
]


def block(letter, accent, tile, bevel, ink):
    px = [[C[tile]] * 32 for _ in range(32)]
    for i in range(32):
        for j in range(2):
            px[j][i] = px[i][j] = C[bevel]          # lit top and left edges
            px[31 - j][i] = px[i][31 - j] = C["k"]  # shaded bottom and right edges
    mask = [[False] * 32 for _ in range(32)]
    top = 8 if accent else 6
    left = 6
    for r, row in enumerate(GLYPHS[letter]):
        for c, cell in enumerate(row):
            if cell == "X":
                for y in range(top + 3 * r, top + 3 * r + 3):
                    for x in range(left + 4 * c, left + 4 * c + 4):
                        mask[y][x] = True
    if accent:  # an acute accent over the E: a short stroke rising to the right
        for k, (y, x0) in enumerate(((5, 14), (4, 16), (3, 18))):
            for x in range(x0, x0 + 4):
                mask[y][x] = True
    for y in range(32):
        for x in range(32):
            if mask[y][x]:
                continue
            near = any(mask[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                       if 0 <= y + dy < 32 and 0 <= x + dx < 32)
            shadow = 1 <= y and 1 <= x and mask[y - 1][x - 1] or 2 <= y and 2 <= x and mask[y - 2][x - 2]
            if near or shadow:
                px[y][x] = C["k"]
    for y in range(32):
        for x in range(32):
            if mask[y][x]:
                px[y][x] = C[ink]
    return px


def main():
    force = "--force" in sys.argv
    folder = os.path.join(HERE, "art", "title")
    os.makedirs(folder, exist_ok=True)
    for name, letter, accent, tile, bevel, ink in BLOCKS:
        path = os.path.join(folder, name + ".txt")
        if os.path.exists(path) and not force:
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"; title block {letter}{' with acute accent' if accent else ''}: drawn by draft_title.py\n")
            f.write(f"; {legend()}\n")
            f.write(format_art(block(letter, accent, tile, bevel, ink)))


if __name__ == "__main__":
    main()
