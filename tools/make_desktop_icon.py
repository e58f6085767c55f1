#!/usr/bin/env python3
"""The desktop icon of the installed game: the title block "M" of TAVELON.NDX, enlarged pixel by pixel to the usual icon sizes.

Usage: make_desktop_icon.py [--check]   (writes packaging/icons/; --check compares instead)
"""
import io
import pathlib
import sys

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import palette  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
RECORD = 3          # the M that opens MÉMOIRE on the title screen
SIZES = (32, 48, 64, 128, 256)


def icon_png(size):
    ndx = (ROOT / "data" / "TAVELON.NDX").read_bytes()
    record = ndx[(RECORD - 1) * 512:RECORD * 512]
    pixels = palette.record_pixels(record)
    image = Image.new("RGBA", (palette.ICON_SIZE, palette.ICON_SIZE))
    for y, row in enumerate(pixels):
        for x, colour in enumerate(row):
            r, g, b = palette.RGB[colour]
            # The white around the block is the card's face: see-through on a desktop.
            image.putpixel((x, y), (r, g, b, 0 if colour == 15 else 255))
    image = image.resize((size, size), Image.NEAREST)
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for size in SIZES:
        path = ROOT / "packaging" / "icons" / f"{size}x{size}" / "tavelon.png"
        data = icon_png(size)
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(str(path))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
