#!/usr/bin/python3
"""Makes docs/deck_card.png: a photo's centre square beside the card the game makes of it (both at 128 x 128).

Usage: tools/make_deck_picture.py BINARY PHOTO [OUT]; the README's picture is of chelsea.png of Debian's
python3-skimage (CC0, Stefan van der Walt).
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import RGB, record_pixels  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    binary, photo = sys.argv[1], sys.argv[2]
    out = sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "..", "docs", "deck_card.png")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        subprocess.run([binary, "--make-deck", "one", photo], env=env, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(home, "tavelon", "decks", "one", "TAVELON.LIB"), "rb") as f:
            record = f.read(512)
    card = Image.new("RGB", (32, 32))
    for y, row in enumerate(record_pixels(record)):
        for x, colour in enumerate(row):
            card.putpixel((x, y), RGB[colour])
    source = Image.open(photo).convert("RGB")
    side = min(source.size)
    left, top = (source.width - side) // 2, (source.height - side) // 2
    square = source.crop((left, top, left + side, top + side)).resize((128, 128), Image.LANCZOS)
    sheet = Image.new("RGB", (8 + 128 + 16 + 128 + 8, 8 + 128 + 8), (170, 170, 170))
    sheet.paste(square, (8, 8))
    sheet.paste(card.resize((128, 128), Image.NEAREST), (8 + 128 + 16, 8))
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main()
