#!/usr/bin/python3
"""Draws docs/contact_sheet.png: the shipped art as a player sees it, without running the game.

It shows the title screen (28 library icons dealt face up, the title blocks in their V, the
card back with the logo at slot 22), every library icon with its record number, the logo card
enlarged, the start picture in its VGA form and in its CGA form with both CGA palettes, and the
English start picture.
Game-screen pixels are drawn as stored; on a 4:3 monitor the 640x350 screen's pixels are
1.37 times as tall as wide, and the 320x200 picture's 1.2 times.
"""
import argparse
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_picture import cga_colour, decode  # noqa: E402
from palette import RGB, record_pixels  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
SLOT_X = [24, 112, 200, 288, 376, 464, 552]
SLOT_Y = [83, 166, 249, 332]
TITLE_ORDER = [(3, 1), (1, 9), (3, 17), (4, 25), (5, 19), (2, 13), (6, 7)]   # (record, slot)
CGA_PALETTES = {0: [(0x00, 0xAA, 0x00), (0xAA, 0x00, 0x00), (0xAA, 0x55, 0x00)],
                1: [(0x00, 0xAA, 0xAA), (0xAA, 0x00, 0xAA), (0xAA, 0xAA, 0xAA)]}
# The CGA background register takes the IBM colour order (1 blue, 4 red), not the game's.
IBM_RGB = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


def records(path):
    data = open(path, "rb").read()
    return [record_pixels(data[i * 512:(i + 1) * 512]) for i in range(len(data) // 512)]


def slot_xy(slot):
    return SLOT_X[(slot - 1) % 7], SLOT_Y[(slot - 1) // 7]


class Screen:
    """The 640x350 game screen in colour numbers."""

    def __init__(self):
        self.px = [[15] * 640 for _ in range(350)]

    def put(self, x, y, c):
        if 0 <= x < 640 and 0 <= y < 350:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def card(self, x, y, pixels):
        self.fill(x + 65, y + 3 - 1, x + 67, y - 61, 0)     # shadow lines, 3 pixels thick
        self.fill(x + 1, y + 2, x + 68, y + 4, 0)
        self.frame(x - 1, y + 2, x + 64, y - 63, 8)
        for r in range(32):
            row = pixels[31 - r]
            for c in range(32):
                self.fill(x + 2 * c, y - 2 * r, x + 2 * c + 1, y - 2 * r + 1, row[c])

    def glyph_sheet(self, record, x, y, colour):
        for r in range(53):
            for c in range(23):
                b = record[130 + 25 * r + c]
                for k in range(4):
                    if (b >> (6 - 2 * k)) & 3 == 1:
                        self.put(x + 4 * c + k, y + r, colour)

    def image(self):
        im = Image.new("RGB", (640, 350))
        im.putdata([RGB[v] for row in self.px for v in row])
        return im


def title_screen(library, title, logo):
    s = Screen()
    rng = random.Random(2025)
    for slot, n in enumerate(rng.sample(range(len(library)), 28), start=1):
        s.card(*slot_xy(slot), library[n])
    for rec, slot in TITLE_ORDER:
        s.card(*slot_xy(slot), title[rec - 1])
    x, y = slot_xy(28)
    s.fill(x, y + 1, x + 63, y - 63, 12)
    if logo:
        s.glyph_sheet(logo, x - 13, y - 53, 4)
    back = [row[x - 1:x + 67] for row in s.px[y - 64:y + 4]]
    s.fill(x, y + 1, x + 63, y - 63, 12)
    x, y = slot_xy(22)
    for dy, row in enumerate(back):
        s.px[y - 64 + dy][x - 1:x + 67] = row
    s.frame(x - 1, y + 2, x + 64, y - 63, 8)
    return s.image(), s


def library_grid(library, names, cols=12):
    cell_w, cell_h = 80, 84
    im = Image.new("RGB", (cols * cell_w + 8, ((len(library) + cols - 1) // cols) * cell_h + 8), (255, 255, 255))
    d = ImageDraw.Draw(im)
    for i, p in enumerate(library):
        x, y = 8 + (i % cols) * cell_w, 8 + (i // cols) * cell_h
        icon = Image.new("RGB", (32, 32))
        icon.putdata([RGB[v] for row in p for v in row])
        im.paste(icon.resize((64, 64), Image.NEAREST), (x, y))
        d.rectangle((x - 1, y - 1, x + 64, y + 64), outline=(170, 170, 170))
        d.text((x, y + 67), f"{i + 1} {names[i]}"[:12], fill=(0, 0, 0))
    return im


def picture_forms(path):
    px, pal = decode(open(path, "rb").read())
    for row in px:
        row[319] = row[318]
    vga = Image.new("RGB", (320, 200))
    vga.putdata([pal[v] for row in px for v in row])
    forms = [("VGA form (the file's palette)", vga)]
    for number, background, label in ((0, 0, "black"), (1, 1, "blue"), (1, 8, "dark grey")):
        colours = [IBM_RGB[background]] + CGA_PALETTES[number]
        im = Image.new("RGB", (320, 200))
        im.putdata([colours[cga_colour(v)] for row in px for v in row])
        forms.append((f"CGA form, palette {number}, background {label}", im))
    return forms


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=DATA, help="folder holding the TAVELON.* files")
    ap.add_argument("--out", default=os.path.join(HERE, "..", "docs", "contact_sheet.png"))
    args = ap.parse_args()
    library = records(os.path.join(args.data, "TAVELON.LIB"))
    title = records(os.path.join(args.data, "TAVELON.NDX"))
    logo = open(os.path.join(args.data, "TAVELON.PFT"), "rb").read()[:1644]
    with open(os.path.join(HERE, "art", "library.txt"), encoding="utf-8") as f:
        names = [ln.split("#", 1)[0].strip() for ln in f if ln.split("#", 1)[0].strip()]
    names += [str(i + 1) for i in range(len(names), len(library))]

    screen, s = title_screen(library, title, logo)
    grid = library_grid(library, names)
    x, y = slot_xy(22)
    card = s.image().crop((x - 14, y - 64, x + 80, y + 5))
    card = card.resize((94 * 4, round(69 * 4 * 1.37)), Image.NEAREST)   # as a 4:3 monitor shows it
    forms = picture_forms(os.path.join(args.data, "TAVELON.PCZ"))

    width = 1320
    sections = [("Title screen: the blocks spell MEMOIRE along the V; the card back (slot 22) bears the logo",
                 screen.resize((1280, 700), Image.NEAREST)),
                (f"TAVELON.LIB: {len(library)} icons (record number and name)", grid),
                ("Card back: TAVELON.PFT in blue on light blue, 4x, pixels 1.37 times as tall as wide as on a 4:3 monitor", card)]
    pics = Image.new("RGB", (2 * 640 + 16, 2 * 400 + 40), (255, 255, 255))
    dp = ImageDraw.Draw(pics)
    for i, (label, im) in enumerate(forms):
        x, y = (i % 2) * 656, (i // 2) * 420
        dp.text((x, y + 2), label, fill=(0, 0, 0))
        pics.paste(im.resize((640, 400), Image.NEAREST), (x, y + 16))
    sections.append(("TAVELON.PCZ, the start picture, 2x", pics))
    english = picture_forms(os.path.join(args.data, "TAVELON.PCE"))
    pics = Image.new("RGB", (2 * 640 + 16, 400 + 20), (255, 255, 255))
    dp = ImageDraw.Draw(pics)
    for i, (label, im) in enumerate(english[:2]):
        dp.text((i * 656, 2), label, fill=(0, 0, 0))
        pics.paste(im.resize((640, 400), Image.NEAREST), (i * 656, 16))
    sections.append(("TAVELON.PCE, the start picture with the English texts, 2x", pics))

    height = sum(im.height + 30 for _, im in sections) + 10
    sheet = Image.new("RGB", (width, height), (255, 255, 255))
    d = ImageDraw.Draw(sheet)
    y = 8
    for label, im in sections:
        d.text((20, y), label, fill=(0, 0, 0))
        sheet.paste(im, (20, y + 16))
        y += im.height + 30
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    sheet.save(args.out, optimize=True)


if __name__ == "__main__":
    main()
