#!/usr/bin/python3
"""Builds the 320x200 start pictures as 256-colour ZSoft PCX files (version 5, RLE, palette at the end).

TAVELON.PCZ says JEU DE MÉMOIRE under the cards (French and Greek); TAVELON.PCE, for the English
texts, says MEMORY GAME. Everything else of the two is the same drawing.

The picture is drawn for two readers. The CGA reader keeps two bits of every pixel (0 -> 3,
5 -> 2, 251 -> 1, 255 -> 0, any other value its low two bits) and shows them with CGA palette 0
or 1 on a background colour that it cycles; the VGA reader shows the file's palette. So every
index here is chosen for both: its low two bits say what it is in the CGA form (0 the
backdrop, 1 the card backs and shadows, 2 the title and the hearts, 3 the card faces,
outlines and lettering), and its palette entry says what it is in the VGA form.
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel_font import text_cells, text_width  # noqa: E402
from polygon import inside_polygon  # noqa: E402

W, H = 320, 200

# Index plan. Class = low two bits (the CGA colour); never 0, 5, 251 or 255, which CGA maps apart.
SKY = [4 * k for k in range(1, 41)]          # class 0: the sky, dark at the top, lighter below
INK = 200                                     # class 0: black outlines (the backdrop in CGA)
BACK, BACK_EDGE = 9, 13                       # class 1: card-back face and its rim
SHADOW = [17 + 4 * k for k in range(8)]       # class 1: the title's extrusion, dark to light
TITLE = [2 + 4 * k for k in range(1, 12)]     # class 2: title letters, yellow at the top to red
HEART, HEART_LIGHT = 54, 58                   # class 2: the hearts of the matched pair
OUTLINE = 3                                   # class 3: the title's outline
FACE = 7                                      # class 3: card faces
LATTICE = 11                                  # class 3: the card-back lattice
STAR = 15                                     # class 3: stars
LETTERING = 19                                # class 3: the line under the cards
FACE_SHADE = 23                               # class 3: the shaded edge of a card face


def cga_colour(v):
    return {0: 3, 5: 2, 251: 1, 255: 0}.get(v, v & 3)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def palette():
    pal = [(0, 0, 0)] * 256
    for k, i in enumerate(SKY):
        pal[i] = mix((8, 8, 48), (96, 40, 120), k / (len(SKY) - 1))
    pal[INK] = (0, 0, 0)
    pal[BACK] = (85, 85, 255)
    pal[BACK_EDGE] = (40, 40, 200)
    for k, i in enumerate(SHADOW):
        pal[i] = mix((0, 40, 90), (0, 110, 160), k / (len(SHADOW) - 1))
    for k, i in enumerate(TITLE):
        pal[i] = mix((255, 240, 80), (230, 40, 20), k / (len(TITLE) - 1))
    pal[HEART] = (210, 0, 30)
    pal[HEART_LIGHT] = (255, 120, 120)
    pal[OUTLINE] = (50, 16, 0)
    pal[FACE] = (255, 255, 240)
    pal[LATTICE] = (0, 0, 170)
    pal[STAR] = (255, 255, 200)
    pal[LETTERING] = (230, 230, 255)
    pal[FACE_SHADE] = (190, 190, 200)
    return pal


class Canvas:
    def __init__(self):
        self.px = [[0] * W for _ in range(H)]

    def put(self, x, y, v):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = v

    def rect(self, x0, y0, x1, y1, v):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, v)

    def rounded(self, x0, y0, x1, y1, r, v):
        """Filled rectangle with corners cut to a radius r."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                dx = max(x0 + r - x, 0, x - (x1 - r))
                dy = max(y0 + r - y, 0, y - (y1 - r))
                if dx * dx + dy * dy <= r * r + r:
                    self.put(x, y, v)

    def polygon(self, points, v):
        """Even-odd fill, sampling pixel centres."""
        ys = [p[1] for p in points]
        for y in range(max(0, math.floor(min(ys))), min(H, math.ceil(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(math.ceil(a - 0.5), math.floor(b - 0.5) + 1):
                    self.put(x, y, v)

    def disc(self, cx, cy, r, v):
        for y in range(math.floor(cy - r), math.ceil(cy + r) + 1):
            for x in range(math.floor(cx - r), math.ceil(cx + r) + 1):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= r * r:
                    self.put(x, y, v)


def sky(c):
    for y in range(H):
        band = min(len(SKY) - 1, y * len(SKY) // H)
        for x in range(W):
            c.px[y][x] = SKY[band]
    seed = 12345
    for _ in range(160):                   # a fixed scatter of stars
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = 4 + seed % (W - 8)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = 2 + seed % 190
        if 6 <= y <= 66 or (36 <= x <= 290 and 78 <= y <= 160) or 164 <= y <= 192:
            continue                      # not on the title, the cards or the lettering
        c.put(x, y, STAR)
        if seed % 5 == 0:                 # a few bright ones with rays
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + dx, y + dy, STAR)


def _quartic(u, v):
    u, v = u * u, v * v
    return u * u + v * v


def round_ring(x, y, cx, cy, rx, ry, ix, iy):
    """A ring between two rounded squares (superellipses of power 4, in plain arithmetic so that
    every machine rounds alike)."""
    outer = _quartic((x - cx) / rx, (y - cy) / ry) <= 1
    inner = _quartic((x - cx) / ix, (y - cy) / iy) < 1
    return outer and not inner


# The title's letters as shapes 44 pixels high with 9-pixel strokes: (width, membership test).
TITLE_LETTERS = {
    "T": (36, lambda x, y: (y < 9) or (13.5 <= x < 22.5)),
    "A": (40, lambda x, y: inside_polygon(x, y, [(0, 44), (14, 0), (26, 0), (40, 44), (30.5, 44), (27.6, 35),
                                                 (12.4, 35), (9.5, 44)])
          and not inside_polygon(x, y, [(14.8, 27), (25.2, 27), (20, 10)])),
    "V": (40, lambda x, y: inside_polygon(x, y, [(0, 0), (9.5, 0), (20, 33), (30.5, 0), (40, 0), (26, 44), (14, 44)])),
    "E": (30, lambda x, y: x < 9 or y < 9 or y >= 35 or (17.5 <= y < 26.5 and x < 26)),
    "L": (29, lambda x, y: x < 9 or y >= 35),
    "O": (40, lambda x, y: round_ring(x, y, 20, 22, 20, 22, 11, 13)),
    "N": (37, lambda x, y: x < 9 or x >= 28 or inside_polygon(x, y, [(9, 0), (28, 30), (28, 44), (9, 14)])),
}


def title(c, text="TAVELON", top=12, gap=6, height=44):
    """Bold letters with an outline and a deep extrusion towards the lower right."""
    width = sum(TITLE_LETTERS[ch][0] for ch in text) + gap * (len(text) - 1)
    left = (W - width) // 2 - 4
    mask = set()
    for ch in text:
        w, shape = TITLE_LETTERS[ch]
        for y in range(height):
            for x in range(w):
                if shape(x + 0.5, y + 0.5):
                    mask.add((left + x, top + y))
        left += w + gap
    depth = len(SHADOW)
    for d in range(depth, 0, -1):         # extrusion, drawn back to front
        for x, y in mask:
            c.put(x + d, y + d, SHADOW[depth - d])
    for x, y in mask:                     # outline, one pixel all round
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in mask:
                    c.put(x + dx, y + dy, OUTLINE)
    for x, y in mask:
        c.put(x, y, TITLE[min(len(TITLE) - 1, (y - top) * len(TITLE) // height)])
    for x, y in mask:                     # a lit top edge on every stroke
        if (x, y - 1) not in mask:
            c.put(x, y, TITLE[0])


def card_outline(c, x0, y0, x1, y1):
    c.rounded(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 4, INK)


def card_back(c, x0, y0, w, h):
    x1, y1 = x0 + w - 1, y0 + h - 1
    card_outline(c, x0, y0, x1, y1)
    c.rounded(x0, y0, x1, y1, 3, BACK_EDGE)
    c.rounded(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 2, BACK)
    for y in range(y0 + 4, y1 - 3):       # the diagonal lattice of the game's card back
        for x in range(x0 + 4, x1 - 3):
            if (x - y) % 6 == 0 or (x + y) % 6 == 0:
                c.put(x, y, LATTICE)
    for y in range(y0 + 4, y1 - 3):
        for x in (x0 + 4, x1 - 4):
            c.put(x, y, LATTICE)
    for x in range(x0 + 4, x1 - 3):
        for y in (y0 + 4, y1 - 4):
            c.put(x, y, LATTICE)


def heart(c, cx, cy, s):
    r = s * 0.3
    for v, grow in ((OUTLINE, 1.2), (HEART, 0.0)):
        c.disc(cx - r * 0.95, cy - r * 0.35, r + grow, v)
        c.disc(cx + r * 0.95, cy - r * 0.35, r + grow, v)
        c.polygon([(cx - 2 * r - grow * 1.1, cy - r * 0.1), (cx + 2 * r + grow * 1.1, cy - r * 0.1),
                   (cx, cy + 2.1 * r + grow * 1.5)], v)
    c.disc(cx - r * 1.15, cy - r * 0.6, r * 0.35, HEART_LIGHT)


def card_face(c, x0, y0, w, h):
    x1, y1 = x0 + w - 1, y0 + h - 1
    card_outline(c, x0, y0, x1, y1)
    c.rounded(x0, y0, x1, y1, 3, FACE_SHADE)
    c.rounded(x0, y0, x1 - 2, y1 - 2, 3, FACE)
    heart(c, x0 + w / 2 - 1, y0 + h / 2 - 3, w * 0.78)


def lettering(c, text, top, sx=2, sy=2):
    width = text_width(text) * sx
    left = (W - width) // 2
    for cx, cy in text_cells(text):
        for y in range(sy):
            for x in range(sx):
                c.put(left + cx * sx + x + 1, top + cy * sy + y + 1, INK)
    for cx, cy in text_cells(text):
        c.rect(left + cx * sx, top + cy * sy, left + cx * sx + sx - 1, top + cy * sy + sy - 1, LETTERING)


# Each picture file and the words under its cards.
PICTURES = {"TAVELON.PCZ": "JEU DE MÉMOIRE", "TAVELON.PCE": "MEMORY GAME"}


def draw(words):
    c = Canvas()
    sky(c)
    title(c)
    w, h, gap = 46, 64, 9
    left = (W - (5 * w + 4 * gap)) // 2
    lift = [6, 0, 4, 0, 6]
    for i in range(5):
        x = left + i * (w + gap)
        y = 84 + lift[i]
        (card_face if i in (1, 3) else card_back)(c, x, y, w, h)
    lettering(c, words, 172)
    for row in c.px:                      # readers repeat pixel 318 into 319: make it so already
        row[319] = row[318]
    return c.px


def pcx(pixels, pal):
    header = bytearray(128)
    header[0:4] = bytes((10, 5, 1, 8))                        # ZSoft, version 5, RLE, 8 bits a pixel
    header[8:12] = (W - 1).to_bytes(2, "little") + (H - 1).to_bytes(2, "little")
    header[12:16] = (W).to_bytes(2, "little") + (H).to_bytes(2, "little")   # resolution
    for i in range(16):
        header[16 + 3 * i:19 + 3 * i] = bytes(pal[i])
    header[65] = 1                                            # planes
    header[66:68] = (W).to_bytes(2, "little")                # bytes per line
    header[68:70] = (1).to_bytes(2, "little")                # colour palette
    out = bytearray(header)
    for row in pixels:
        x = 0
        while x < W:
            v = row[x]
            n = 1
            while x + n < W and n < 63 and row[x + n] == v:
                n += 1
            if n > 1 or v >= 0xC0:
                out += bytes((0xC0 | n, v))
            else:
                out.append(v)
            x += n
    out.append(12)
    for rgb in pal:
        out += bytes(rgb)
    return bytes(out)


def decode(data):
    """The pixels of a 320x200 file written by pcx(), for the contact sheet and the checks."""
    pos, px = 128, []
    while len(px) < W * H:
        b = data[pos]
        pos += 1
        if b & 0xC0 == 0xC0:
            px += [data[pos]] * (b & 0x3F)
            pos += 1
        else:
            px.append(b)
    pal = [tuple(data[len(data) - 768 + 3 * i:len(data) - 765 + 3 * i]) for i in range(256)]
    return [px[y * W:(y + 1) * W] for y in range(H)], pal


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    args = ap.parse_args()
    pal = palette()
    for name, words in PICTURES.items():
        pixels = draw(words)
        used = {v for row in pixels for v in row}
        clash = used & {0, 5, 251, 255}
        if clash:
            raise SystemExit(f"indices {sorted(clash)} have a CGA colour of their own; the plan avoids them")
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(pcx(pixels, pal))


if __name__ == "__main__":
    main()
