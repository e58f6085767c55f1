#!/usr/bin/python3
"""Builds TAVELON.PFT, the card-back logo, from tools/art/logo.txt: one 1,644-byte glyph-sheet record.

Record layout: 130 unused bytes, then 53 rows of 25 bytes (top row first), the first 23 of
which hold the 92 pixels, four to a byte, leftmost in bits 7-6; a drawn pixel is the 2-bit
value 01. The rest of the record is zero.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import parse_art  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 92, 53
RECORD_SIZE = 1644
ROWS_AT = 130
ROW_STRIDE = 25


def load_logo(path=os.path.join(HERE, "art", "logo.txt")):
    with open(path, encoding="utf-8") as f:
        return parse_art(f.read(), WIDTH, HEIGHT, letters={".": 0, "#": 1}, origin="logo.txt")


def glyph_sheet(pixels):
    record = bytearray(RECORD_SIZE)
    for r, row in enumerate(pixels):
        for c in range(WIDTH // 4):
            b = 0
            for k in range(4):
                b = (b << 2) | (1 if row[4 * c + k] else 0)
            record[ROWS_AT + ROW_STRIDE * r + c] = b
    return bytes(record)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "data"))
    args = ap.parse_args()
    with open(os.path.join(args.out, "TAVELON.PFT"), "wb") as f:
        f.write(glyph_sheet(load_logo()))


if __name__ == "__main__":
    main()
