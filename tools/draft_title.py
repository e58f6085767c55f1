#!/usr/bin/python3
"""Draws the first draft of the title letters (toy blocks bearing the letters of MEMOIRE) as text art.

The shipped art is tools/art/title/*.txt; this script made its first version and is kept to show
how. Run with --force to overwrite the text art.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import LETTER_TO_COLOUR as C, format_art, legend  # noqa: E402
from polygon import inside_polygon  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

HEIGHT = 20   # letter height in pixels; strokes are 5 wide


def rounded_ring(x, y, cx, cy, rx, ry, ix, iy, p=2.6):
    outer = abs((x - cx) / rx) ** p + abs((y - cy) / ry) ** p <= 1
    inner = abs((x - cx) / ix) ** p + abs((y - cy) / iy) ** p < 1
    return outer and not inner


# Letter shapes: (width, membership test of a pixel centre), 20 pixels high.
GLYPHS = {
    "M": (22, lambda x, y: x < 5 or x >= 17 or inside_polygon(x, y, [(0, 0), (5.5, 0), (11, 11), (16.5, 0), (22, 0),
                                                                    (13.5, 15), (8.5, 15)])),
    "E": (17, lambda x, y: x < 5 or y < 4.5 or y >= 15.5 or (8 <= y < 12 and x < 14.5)),
    "O": (20, lambda x, y: rounded_ring(x, y, 10, 10, 10, 10, 5, 5.5)),
    "I": (13, lambda x, y: 4 <= x < 9 or y < 4.5 or y >= 15.5),
    "R": (19, lambda x, y: x < 5 or (rounded_ring(x, y, 5, 6.25, 14, 6.25, 9, 2.4, 3) and x >= 5)
          or inside_polygon(x, y, [(7, 11), (12.5, 11), (19.5, 20), (13.5, 20)])),
}
ACCENT = [(9.5, -2.2), (14, -6), (17, -4.5), (12, -1.5)]   # an acute accent over the E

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
    width, shape = GLYPHS[letter]
    top = 8 if accent else 5
    left = (32 - width) // 2 - 1
    for y in range(32):
        for x in range(32):
            u, v = x + 0.5 - left, y + 0.5 - top
            if 0 <= u < width and 0 <= v < HEIGHT and shape(u, v):
                mask[y][x] = True
            if accent and inside_polygon(u, v, ACCENT):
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
