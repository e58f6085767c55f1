#!/usr/bin/python3
"""Writes sample Windows icon files (data/samples/*.ICO) from our icon art, for trying the icon import.

Each is a single 32x32, 16-colour image: the 6-byte icon directory, one 16-byte entry, a
40-byte BITMAPINFOHEADER (height 64: the colour bitmap and the mask), the 16-entry colour
table in the game's colour order, the 512-byte colour bitmap at offset 126 (bottom row first,
high nibble left: the same bytes as a library record) and a 128-byte mask that keeps every
pixel opaque.
"""
import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import load_icon  # noqa: E402
from palette import RGB, icon_record  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = ["snail", "rocket", "tractor", "parrot", "guitar", "cherries", "kite", "locomotive"]

BITMAP_OFFSET = 126
MASK_SIZE = 32 * 4          # 1 bit a pixel, rows padded to 4 bytes


def ico_file(pixels):
    colour = icon_record(pixels)
    image_size = 40 + 64 + len(colour) + MASK_SIZE
    out = struct.pack("<HHH", 0, 1, 1)                                  # reserved, icon, one image
    out += struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, image_size, 6 + 16)
    out += struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(colour) + MASK_SIZE, 0, 0, 16, 0)
    out += b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in RGB)
    assert len(out) == BITMAP_OFFSET
    return out + colour + bytes(MASK_SIZE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "data", "samples"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in SAMPLES:
        with open(os.path.join(args.out, name.upper()[:8] + ".ICO"), "wb") as f:
            f.write(ico_file(load_icon("icons", name)))


if __name__ == "__main__":
    main()
