#!/usr/bin/python3
"""Checks the built data files against their formats, reading them back with Pillow where it knows the format.

Exits with status 1 and a line per fault when a file is wrong.
"""
import argparse
import os
import struct
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import library  # noqa: E402
from make_picture import PICTURES, cga_colour, decode  # noqa: E402
from make_samples import SAMPLES  # noqa: E402
from palette import RGB, icon_record  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def check(data):
    faults = []

    def fault(msg):
        faults.append(msg)

    lib = open(os.path.join(data, "TAVELON.LIB"), "rb").read()
    if len(lib) % 512 or len(lib) // 512 < 48:
        fault(f"TAVELON.LIB: {len(lib)} bytes, want a whole number of at least 48 records")
    names, icons = library("library.txt", "icons")
    if lib != b"".join(icon_record(p) for p in icons):
        fault("TAVELON.LIB: not the records of tools/art/library.txt")

    ndx = open(os.path.join(data, "TAVELON.NDX"), "rb").read()
    if len(ndx) != 6 * 512:
        fault(f"TAVELON.NDX: {len(ndx)} bytes, want 6 records")

    pft = open(os.path.join(data, "TAVELON.PFT"), "rb").read()
    if len(pft) != 1644:
        fault(f"TAVELON.PFT: {len(pft)} bytes, want one 1,644-byte record")
    else:
        unused = pft[:130] + pft[1455:] + b"".join(pft[153 + 25 * r:155 + 25 * r] for r in range(53))
        if any(unused):
            fault("TAVELON.PFT: bytes outside the drawing are not zero")
        for r in range(53):
            for c in range(23):
                b = pft[130 + 25 * r + c]
                for k in range(4):
                    v = (b >> (6 - 2 * k)) & 3
                    x = 4 * c + k
                    if v not in (0, 1):
                        fault(f"TAVELON.PFT: pixel ({x}, {r}) has value {v}")
                    if v == 1 and not 13 <= x <= 76:
                        fault(f"TAVELON.PFT: pixel ({x}, {r}) lies off the card")

    for picture in PICTURES:
        pcz = open(os.path.join(data, picture), "rb").read()
        manufacturer, version, encoding, bpp, x0, y0, x1, y1 = struct.unpack("<BBBBHHHH", pcz[:12])
        planes, per_line = pcz[65], struct.unpack("<H", pcz[66:68])[0]
        if (manufacturer, version, encoding, bpp, x0, y0, x1, y1, planes, per_line) != (10, 5, 1, 8, 0, 0, 319, 199, 1, 320):
            fault(f"{picture}: header is not that of a 320x200 single-plane 8-bit RLE PCX, version 5")
        if pcz[len(pcz) - 769] != 12:
            fault(f"{picture}: no palette marker 0Ch at size - 769")
        im = Image.open(os.path.join(data, picture))
        pixels, pal = decode(pcz)
        if im.format != "PCX" or im.size != (320, 200) or list(im.getdata()) != [v for row in pixels for v in row]:
            fault(f"{picture}: Pillow reads other pixels than ours")
        read = im.getpalette() or []
        if [tuple(read[3 * i:3 * i + 3]) for i in range(256)] != pal:
            fault(f"{picture}: Pillow reads another palette")
        used = {v for row in pixels for v in row}
        if used & {0, 5, 251, 255}:
            fault(f"{picture}: uses {sorted(used & {0, 5, 251, 255})}, which the CGA form maps apart")
        if any(row[319] != row[318] for row in pixels):
            fault(f"{picture}: column 319 differs from column 318, which the readers show in its place")
        if {cga_colour(v) for v in used} != {0, 1, 2, 3}:
            fault(f"{picture}: the CGA form does not use all four colours")

    for name in SAMPLES:
        path = os.path.join(data, "samples", name.upper()[:8] + ".ICO")
        ico = open(path, "rb").read()
        rel = os.path.relpath(path, data)
        if len(ico) != 766:
            fault(f"{rel}: {len(ico)} bytes, want 766")
            continue
        if ico[126:638] != lib[names.index(name) * 512:(names.index(name) + 1) * 512]:
            fault(f"{rel}: colour bitmap at 126 is not library record {names.index(name) + 1}")
        table = [tuple(ico[62 + 4 * i:65 + 4 * i][::-1]) for i in range(16)]
        if table != RGB:
            fault(f"{rel}: colour table is not the game colours in order")
        im = Image.open(path)
        want = [RGB[v] + (255,) for row in icons[names.index(name)] for v in row]
        if im.size != (32, 32) or list(im.convert("RGBA").getdata()) != want:
            fault(f"{rel}: Pillow reads another picture")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("data", nargs="?", default=os.path.join(HERE, "..", "data"))
    args = ap.parse_args()
    faults = check(args.data)
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
