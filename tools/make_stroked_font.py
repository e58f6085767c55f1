#!/usr/bin/python3
"""Builds the graphics library's Small stroked font table (src/platform/private/stroked_font_small_data.cpp).

Source: the Hershey simplex Roman font, a single-stroke sans-serif, as Debian's
hershey-fonts-data package ships it (/usr/share/hershey-fonts/rowmans.jhf).
Printable ASCII comes from it as it is, except the hyphen, narrowed from the
font's minus sign; the code page 437 accented letters are composed here from
a base letter and an accent drawn in the same units.

Usage: tools/make_stroked_font.py [--source FILE] [--output FILE] [--preview PNG] [--check]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_SOURCE = "/usr/share/hershey-fonts/rowmans.jhf"
DEFAULT_OUTPUT = os.path.join(ROOT, "src", "platform", "private", "stroked_font_small_data.cpp")

# Vertical metrics of the simplex font, in its units (y grows downwards).
CAP_TOP = -12
X_HEIGHT = -5
BASELINE = 9
LOWEST = 16

PEN_UP = None  # marks the end of a stroke inside a glyph's point list


def parse_jhf(text):
    """Returns {code: (left, right, [stroke, ...])} for the glyphs of a .jhf file.

    Each line: 5-character number, 3-character vertex count, then pairs of
    letters, coordinate = letter - 'R'; the first pair is the left and right
    edge, " R" lifts the pen. Glyphs are in ASCII order from 32.
    """
    glyphs = {}
    lines = [ln for ln in text.split("\n") if ln.strip()]
    for index, ln in enumerate(lines):
        count = int(ln[5:8])
        body = ln[8:8 + 2 * count]
        if len(body) != 2 * count:
            raise ValueError(f"glyph {index}: {len(body) // 2} of {count} vertices")
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes, current = [], []
        for k in range(2, len(body), 2):
            pair = body[k:k + 2]
            if pair == " R":
                if current:
                    strokes.append(current)
                current = []
                continue
            current.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if current:
            strokes.append(current)
        glyphs[32 + index] = (left, right, strokes)
    return glyphs


# Accents, drawn around x = 0; y are absolute. Lower-case forms sit between
# the x-height and the capital line with a one-pixel gap at size 5; capital
# forms sit above the capitals.
def accent_strokes(kind, high):
    lift = -7 if high else 0
    def up(points):
        return [(x, y + lift) for x, y in points]
    if kind == "acute":
        return [up([(2, -12), (-1, -9)])]
    if kind == "grave":
        return [up([(-2, -12), (1, -9)])]
    if kind == "circumflex":
        return [up([(-3, -9), (0, -12), (3, -9)])]
    if kind == "diaeresis":
        return [up([(-3, -10)]), up([(3, -10)])]
    if kind == "ring":
        return [up([(0, -13), (-2, -11), (0, -9), (2, -11), (0, -13)])]
    if kind == "tilde":
        return [up([(-4, -9), (-2, -11), (2, -9), (4, -11)])]
    if kind == "cedilla":
        return [[(0, 9), (0, 11), (2, 12), (2, 13), (-1, 14)]]
    raise ValueError(kind)


# Code page 437 letters made of a base letter and an accent.
COMPOSED = {
    0x80: ("C", "cedilla"), 0x81: ("u", "diaeresis"), 0x82: ("e", "acute"),
    0x83: ("a", "circumflex"), 0x84: ("a", "diaeresis"), 0x85: ("a", "grave"),
    0x86: ("a", "ring"), 0x87: ("c", "cedilla"), 0x88: ("e", "circumflex"),
    0x89: ("e", "diaeresis"), 0x8A: ("e", "grave"), 0x8B: ("dotless i", "diaeresis"),
    0x8C: ("dotless i", "circumflex"), 0x8D: ("dotless i", "grave"), 0x8E: ("A", "diaeresis"),
    0x8F: ("A", "ring"), 0x90: ("E", "acute"), 0x93: ("o", "circumflex"),
    0x94: ("o", "diaeresis"), 0x95: ("o", "grave"), 0x96: ("u", "circumflex"),
    0x97: ("u", "grave"), 0x98: ("y", "diaeresis"), 0x99: ("O", "diaeresis"),
    0x9A: ("U", "diaeresis"), 0xA0: ("a", "acute"), 0xA1: ("dotless i", "acute"),
    0xA2: ("o", "acute"), 0xA3: ("u", "acute"), 0xA4: ("n", "tilde"), 0xA5: ("N", "tilde"),
}


def ink_centre(strokes):
    xs = [x for stroke in strokes for x, _ in stroke]
    return (min(xs) + max(xs)) // 2 if xs else 0


def compose(glyphs):
    font = {code: glyphs[code] for code in range(0x20, 0x7F)}
    # The source's "-" is a minus as wide as "+"; a word's hyphen is narrower.
    font[ord("-")] = (-7, 7, [[(-4, 0), (4, 0)]])
    left, right, strokes = glyphs[ord("i")]
    # The dotless i is the i without its dot, the stroke that lies above the x-height.
    bases = {"dotless i": (left, right, [s for s in strokes if max(y for _, y in s) > X_HEIGHT])}
    for code, (base, kind) in COMPOSED.items():
        left, right, strokes = bases[base] if base in bases else glyphs[ord(base)]
        high = base.isupper()
        centre = ink_centre(strokes)
        if kind == "cedilla":
            # Under the foot of the c's bowl, which is left of its ink centre.
            centre = min(x for stroke in strokes for x, y in stroke if y >= BASELINE - 1) + 3
        extra = [[(x + centre, y) for x, y in s] for s in accent_strokes(kind, high)]
        font[code] = (left, right, strokes + extra)
    return font


def check(font):
    for code in list(range(0x21, 0x7F)) + [c for c in COMPOSED]:
        if code not in font or not font[code][2]:
            raise ValueError(f"no shape for {code:#x}")
    for code, (left, right, strokes) in font.items():
        for stroke in strokes:
            for x, y in stroke:
                if not (-127 <= x <= 127 and -128 <= y <= 127):
                    raise ValueError(f"{code:#x}: point out of range")
        if right <= left:
            raise ValueError(f"{code:#x}: empty advance")


def emit(font):
    space_left, space_right, _ = font[0x20]
    points, entries = [], []
    for code in range(256):
        if code in font:
            left, right, strokes = font[code]
        else:
            left, right, strokes = space_left, space_right, []
        first = len(points)
        for n, stroke in enumerate(strokes):
            if n:
                points.append(PEN_UP)
            points.extend(stroke)
        entries.append((left, right, first if strokes else 0, len(points) - first))
    if len(points) > 0xFFFF:
        raise ValueError("too many points")
    highest = min(y for _, _, strokes in font.values() for s in strokes for _, y in s)
    lowest = max(y for _, _, strokes in font.values() for s in strokes for _, y in s)

    out = []
    out.append("// The Small stroked font's glyphs; generated by tools/make_stroked_font.py "
               "from the Hershey simplex Roman font: do not edit.")
    out.append('#include "platform/private/stroked_font.h"')
    out.append("")
    out.append("// Eight points a row, as generated.")
    out.append("// clang-format off")
    out.append("namespace platform {")
    out.append("namespace {")
    out.append("")
    out.append("constexpr StrokePoint kPoints[] = {")
    row = []
    for p in points:
        row.append("{kPenUp, 0}" if p is PEN_UP else f"{{{p[0]}, {p[1]}}}")
        if len(row) == 8:
            out.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",")
    out.append("};")
    out.append("")
    out.append("constexpr std::array<StrokedGlyph, 256> kGlyphs = {{")
    for code, (left, right, first, count) in enumerate(entries):
        label = f"0x{code:02X}"
        if 0x20 < code < 0x7F and chr(code) != "\\":
            label += f" {chr(code)}"
        out.append(f"    {{{left}, {right}, {first}, {count}}},  // {label}")
    out.append("}};")
    out.append("")
    out.append(f"constexpr StrokedFont kSmall{{{CAP_TOP}, {BASELINE}, {lowest}, {highest}, "
               "kGlyphs, kPoints};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const StrokedFont& SmallStrokedFont() { return kSmall; }")
    out.append("")
    out.append("}  // namespace platform")
    return "\n".join(out) + "\n"


def preview(font, path, pixels=8):
    """Draws sample lines at the size-5 scale (capital height `pixels`), enlarged four times."""
    from PIL import Image

    def scale(v):
        return (2 * v * pixels + 21) // 42

    samples = ["ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
               "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
               bytes([0x82, 0x8A, 0x88, 0x89, 0x85, 0x83, 0x87, 0x93, 0x96, 0x97, 0x8C, 0x8B,
                      0x90, 0x20, 0x80, 0x81, 0x84, 0x86, 0x8E, 0x8F, 0x94, 0x99, 0x9A, 0xA4,
                      0xA5]).decode("latin-1"),
               "2.1)  Chercher des quadruplets identiques   (4)"]
    image = Image.new("L", (480, 24 * len(samples)), 255)
    for n, text in enumerate(samples):
        x0, y0 = 4, 8 + 24 * n
        for ch in text:
            left, right, strokes = font.get(ord(ch), font[0x20])
            for stroke in strokes:
                pts = [(x0 + scale(x - left), y0 + scale(y - CAP_TOP)) for x, y in stroke]
                if len(pts) == 1:
                    pts = pts * 2
                for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                    steps = max(abs(bx - ax), abs(by - ay), 1)
                    for i in range(steps + 1):
                        px = ax + round((bx - ax) * i / steps)
                        py = ay + round((by - ay) * i / steps)
                        if 0 <= px < image.width and 0 <= py < image.height:
                            image.putpixel((px, py), 0)
            x0 += scale(right - left)
    image.resize((image.width * 4, image.height * 4), Image.NEAREST).save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--preview", help="also write a PNG of sample text at size 5")
    parser.add_argument("--check", action="store_true",
                        help="only compare with the committed table; exit status 1 when it differs")
    args = parser.parse_args()
    try:
        with open(args.source, encoding="ascii") as f:
            glyphs = parse_jhf(f.read())
    except OSError as error:
        sys.exit(f"{args.source}: {error} (apt-get install hershey-fonts-data)")
    font = compose(glyphs)
    check(font)
    text = emit(font)
    if args.check:
        try:
            with open(args.output, encoding="ascii") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            sys.exit(f"{args.output} is not what {os.path.basename(__file__)} makes")
        print(f"{args.output}: up to date")
        return
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    if args.preview:
        preview(font, args.preview)


if __name__ == "__main__":
    main()
