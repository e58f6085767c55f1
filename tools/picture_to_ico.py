#!/usr/bin/python3
"""Makes a Windows icon file for the icon import from a 32x32 picture in binary PPM form (P6).

The import keeps colour numbers, not colours: the icon's own colour table is ignored and
pixel value n shows as game colour n. So every pixel becomes the number of the nearest of
the 16 game colours (tools/palette.py), and the file is the single 32x32, 16-colour image
that tools/make_samples.py writes, with the game colours as its colour table.

    convert PICTURE.png -background white -flatten -resize 32x32 -gravity center \\
        -extent 32x32 ppm:- | tools/picture_to_ico.py > PICTURE.ICO
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_samples import ico_file  # noqa: E402
from palette import ICON_SIZE, RGB  # noqa: E402


def read_ppm(data):
    """Width, height, maxval and the RGB bytes of a binary PPM; '#' comments allowed in the header."""
    fields = []
    at = 0
    while len(fields) < 4:
        while at < len(data) and data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            while at < len(data) and data[at:at + 1] not in (b"\n", b"\r"):
                at += 1
            continue
        start = at
        while at < len(data) and not data[at:at + 1].isspace():
            at += 1
        if start == at:
            raise ValueError("the header of the picture is cut short")
        fields.append(data[start:at])
    if fields[0] != b"P6":
        raise ValueError("not a binary PPM picture (P6)")
    width, height, maxval = (int(f) for f in fields[1:])
    if not 0 < maxval < 256:
        raise ValueError("only 8-bit PPM pictures are read")
    pixels = data[at + 1:at + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("the picture's pixels are cut short")
    return width, height, maxval, pixels


def nearest(r, g, b):
    return min(range(16), key=lambda n: (RGB[n][0] - r) ** 2 + (RGB[n][1] - g) ** 2 + (RGB[n][2] - b) ** 2)


def colour_numbers(data):
    """32 rows of 32 game colour numbers, top row first."""
    width, height, maxval, pixels = read_ppm(data)
    if (width, height) != (ICON_SIZE, ICON_SIZE):
        raise ValueError(f"the picture is {width}x{height}; {ICON_SIZE}x{ICON_SIZE} is needed")
    scale = 255 / maxval
    rows = []
    for y in range(ICON_SIZE):
        row = []
        for x in range(ICON_SIZE):
            i = (y * ICON_SIZE + x) * 3
            row.append(nearest(*(round(v * scale) for v in pixels[i:i + 3])))
        rows.append(row)
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("picture", nargs="?", help="the PPM file (standard input when left out)")
    args = ap.parse_args()
    if args.picture:
        with open(args.picture, "rb") as f:
            data = f.read()
    else:
        data = sys.stdin.buffer.read()
    try:
        icon = ico_file(colour_numbers(data))
    except ValueError as e:
        raise SystemExit(f"picture_to_ico: {e}") from None
    sys.stdout.buffer.write(icon)


if __name__ == "__main__":
    main()
