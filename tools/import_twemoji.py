#!/usr/bin/python3
"""Turns Twemoji pictures into 32x32 text art in the game colours (the first draft of an icon).

Reads the motif list tools/art/twemoji.txt and, for each motif whose text art does not exist
yet in tools/art/icons/, reduces the 64-pixel PNG of the npm package emoji-datasource-twitter
(installed into tools/.cache by tools/make_data.sh --fetch, or by hand) to 32x32 and writes it.
Existing art is never overwritten unless --force is given, because it may have been retouched
by hand: the text art, not this tool, is what the shipped files are built from.

Reduction: each 2x2 block of the PNG is averaged over its opaque pixels (a block under half
covered stays background), the colour is mapped to the nearest game colour in CIE Lab with
the source chroma raised by half (Twemoji's soft tones otherwise fall onto greys) and
lightness weighted by half, and a one-pixel black outline is laid around the motif.
"""
import argparse
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import RGB, LETTERS, LETTER_TO_COLOUR, format_art, legend  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.join(HERE, ".cache", "node_modules", "emoji-datasource-twitter")
PNG_DIR = os.path.join(PACKAGE, "img", "twitter", "64")
MOTIFS = os.path.join(HERE, "art", "twemoji.txt")
ICON_DIR = os.path.join(HERE, "art", "icons")


def _linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb):
    r, g, b = (_linear(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    return (116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)))


PALETTE_LAB = [lab(c) for c in RGB]
CHROMA_GAIN = 1.5
LIGHTNESS_WEIGHT = 0.5


def nearest_colour(rgb, allowed, gain=CHROMA_GAIN, weight=LIGHTNESS_WEIGHT):
    l, a, b = lab(rgb)
    a *= gain
    b *= gain
    return min(allowed, key=lambda i: (weight * (l - PALETTE_LAB[i][0]) ** 2
                                       + (a - PALETTE_LAB[i][1]) ** 2 + (b - PALETTE_LAB[i][2]) ** 2))


def _spans(size, cells):
    """For each of `cells` target cells, the source pixels it covers and how much of each (box filter)."""
    spans = []
    for c in range(cells):
        lo, hi = c * size / cells, (c + 1) * size / cells
        spans.append([(s, min(hi, s + 1) - max(lo, s)) for s in range(int(lo), min(size, int(hi) + 1))
                      if min(hi, s + 1) > max(lo, s)])
    return spans


def reduce_png(path, background, outline, allowed, size=30, gain=CHROMA_GAIN, weight=LIGHTNESS_WEIGHT):
    """The motif box-filtered to size x size, centred on a 32x32 background."""
    im = Image.open(path).convert("RGBA")
    if im.size != (64, 64):
        raise ValueError(f"{path}: {im.size}, 64x64 expected")
    px = im.load()
    art = [[background] * 32 for _ in range(32)]
    covered = [[False] * 32 for _ in range(32)]
    spans = _spans(64, size)
    margin = (32 - size) // 2
    for ty in range(size):
        for tx in range(size):
            alpha = area = 0.0
            acc = [0.0, 0.0, 0.0]
            for sy, wy in spans[ty]:
                for sx, wx in spans[tx]:
                    r, g, b, a = px[sx, sy]
                    w = wx * wy
                    area += w
                    alpha += a * w
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
            if alpha * 2 >= area * 255:
                y, x = ty + margin, tx + margin
                art[y][x] = nearest_colour([v / alpha for v in acc], allowed, gain, weight)
                covered[y][x] = True
    if outline is not None:
        edged = [row[:] for row in art]
        for y in range(32):
            for x in range(32):
                if covered[y][x]:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if 0 <= x + dx < 32 and 0 <= y + dy < 32 and covered[y + dy][x + dx]:
                        edged[y][x] = outline
                        break
        art = edged
    return art


def read_motifs():
    """name, png, options (bg=L, outline=L or none, map=AB,CD: colour letter A becomes B)."""
    motifs = []
    with open(MOTIFS, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, png, *opts = line.split()
            motifs.append((name, png, dict(o.split("=", 1) for o in opts)))
    return motifs


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--force", action="store_true", help="overwrite existing (retouched) art")
    ap.add_argument("names", nargs="*", help="only these motifs")
    args = ap.parse_args()
    if not os.path.isdir(PNG_DIR):
        sys.exit(f"{PNG_DIR} missing: run tools/make_data.sh --fetch first")
    os.makedirs(ICON_DIR, exist_ok=True)
    for name, png, opts in read_motifs():
        if args.names and name not in args.names:
            continue
        target = os.path.join(ICON_DIR, name + ".txt")
        if os.path.exists(target) and not args.force:
            continue
        background = LETTER_TO_COLOUR[opts.get("bg", ".")]
        outline = opts.get("outline", "k")
        outline = None if outline == "none" else LETTER_TO_COLOUR[outline]
        allowed = [i for i in range(16) if LETTERS[i] not in opts.get("avoid", "")]
        art = reduce_png(os.path.join(PNG_DIR, png), background, outline, allowed,
                         int(opts.get("size", 30)), float(opts.get("gain", CHROMA_GAIN)),
                         float(opts.get("weight", LIGHTNESS_WEIGHT)))
        for pair in filter(None, opts.get("map", "").split(",")):
            src, dst = LETTER_TO_COLOUR[pair[0]], LETTER_TO_COLOUR[pair[1]]
            art = [[dst if v == src else v for v in row] for row in art]
        with open(target, "w", encoding="utf-8") as f:
            f.write(f"; {name}: from Twemoji {png} (CC-BY 4.0), reduced by import_twemoji.py\n")
            f.write(f"; {legend()}\n")
            f.write(format_art(art))
        print("wrote", os.path.relpath(target, HERE))


if __name__ == "__main__":
    main()
