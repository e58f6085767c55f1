#!/usr/bin/python3
"""Makes the 8x16 bitmap font tables: the text-mode ROM font (code page 437),
which is also the program's Latin font, and the program's Greek font (code
page 737).

Sources are Linux console fonts of Debian's console-data package (see
data/README.md for their origin and licence):
  default8x16.psf.gz  the VGA text-mode font of code page 437, 8x16, with a
                      Unicode table: each code is looked up through it.
  gr8x14.psf.gz       an 8x14 EGA text-mode design of code page 737 (no
                      Unicode table: taken by position).

Usage:  tools/make_bitmap_fonts.py [--check] [--fonts DIR]
  writes src/platform/rom_font_data.cpp and src/graphics/greek_font_data.cpp;
  --check only compares them with what would be written (exit 1 on a difference).
"""

import argparse
import gzip
import hashlib
import pathlib
import struct
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent
LATIN_SOURCE = "default8x16.psf.gz"
GREEK_SOURCE = "gr8x14.psf.gz"
ROM_FONT_OUT = REPO / "src/platform/rom_font_data.cpp"
GREEK_FONT_OUT = REPO / "src/graphics/greek_font_data.cpp"

ROWS = 16

# What the text screen shows for codes 0-31 and 127 of code page 437 (and 737):
# glyphs, not control functions.
CONTROL_GLYPHS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
HOUSE = 0x2302


def code_to_unicode(code, codec):
    if code < 0x20:
        return CONTROL_GLYPHS[code]
    if code == 0x7F:
        return HOUSE
    return ord(bytes([code]).decode(codec))


def read_psf(path):
    """Returns (height, glyphs, unicode -> glyph index) of a PSF1 or PSF2 font."""
    data = gzip.decompress(path.read_bytes()) if path.suffix == ".gz" else path.read_bytes()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        pos = 4 + count * height
        if mode & 2:
            for index in range(count):
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value != 0xFFFE:
                        table.setdefault(value, index)
        return height, glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8:
            sys.exit(f"{path}: glyphs are {width} pixels wide, 8 expected")
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        if flags & 1:
            entries = data[header + count * size:].split(b"\xff")
            for index, entry in enumerate(entries[:count]):
                # Single code points only; sequences after 0xFE are not needed.
                for char in entry.split(b"\xfe")[0].decode("utf-8"):
                    table.setdefault(ord(char), index)
        return height, glyphs, table
    sys.exit(f"{path}: not a PSF font")


def latin_font(path):
    height, glyphs, table = read_psf(path)
    if height != ROWS:
        sys.exit(f"{path}: {height} rows, {ROWS} expected")
    # Code 0 has no character of its own: it shows the font's glyph 0 (blank).
    font = [bytes(glyphs[0])]
    for code in range(1, 256):
        u = code_to_unicode(code, "cp437")
        if u not in table:
            sys.exit(f"{path}: no glyph for code {code:02X}h (U+{u:04X})")
        font.append(bytes(glyphs[table[u]]))
    return font


# Corrections to the Greek source, each a 14-row glyph.
GREEK_PATCHES = {
    # Capital alpha: the source repeats Latin A; our design has its own flat apex.
    0x80: "00 00 38 6C C6 C6 FE C6 C6 C6 C6 00 00 00",
    # Small alpha, with the tail at the lower right.
    0x98: "00 00 00 00 00 74 CC CC CC CC 7B 00 00 00",
    # The source has a stray shape at the bullet operator; a centred dot.
    0xF9: "00 00 00 00 00 00 18 18 00 00 00 00 00 00",
}


def greek_font(path, latin):
    height, glyphs, _ = read_psf(path)
    if height != 14 or len(glyphs) < 256:
        sys.exit(f"{path}: an 8x14 font of 256 glyphs expected")
    font = []
    for code in range(256):
        if 0xB0 <= code <= 0xDF:
            # Box drawing and blocks span the whole cell so that lines join.
            glyph = latin[code]
            if code == 0xDF:
                glyph = bytes([0xFF] * 6 + [0] * 10)
        elif code == 0xF4:
            # The source keeps code page 437's top half integral here; it runs
            # on to the bottom of the cell to join the lower half below it.
            glyph = bytes(glyphs[code]) + b"\x18\x18"
        else:
            rows = bytes.fromhex(GREEK_PATCHES[code]) if code in GREEK_PATCHES else bytes(glyphs[code])
            glyph = rows + b"\x00\x00"
        font.append(glyph)
    return font


def rows(text):
    return bytes.fromhex(text)


def check_fonts(latin, greek):
    """The rows and layout rules the program's tables must have."""
    expected = [
        ("Latin", latin, 0x41, "00 00 10 38 6C C6 C6 FE C6 C6 C6 C6 00 00 00 00"),
        ("Greek", greek, 0x41, "00 00 10 38 6C C6 C6 FE C6 C6 C6 00 00 00 00 00"),
        ("Greek", greek, 0x80, "00 00 38 6C C6 C6 FE C6 C6 C6 C6 00 00 00 00 00"),
        ("Greek", greek, 0x98, "00 00 00 00 00 74 CC CC CC CC 7B 00 00 00 00 00"),
    ]
    for name, font, code in (("Latin", latin, 0x20), ("Greek", greek, 0x20)):
        expected.append((name, font, code, "00 " * 16))
    for name, font in (("Latin", latin), ("Greek", greek)):
        expected.append((name, font, 0xDB, "FF " * 16))
    for name, font, code, text in expected:
        if font[code] != rows(text):
            sys.exit(f"{name} font {code:02X}h is {font[code].hex(' ')}, expected {text.strip()}")
    for code in range(256):
        if len(latin[code]) != ROWS or len(greek[code]) != ROWS:
            sys.exit(f"glyph {code:02X}h is not {ROWS} rows")
        in_box_range = 0xB0 <= code <= 0xDF
        if not in_box_range and code != 0xF4 and greek[code][14:] != b"\x00\x00":
            sys.exit(f"Greek font {code:02X}h uses rows 14-15")
        if in_box_range and code != 0xDF and greek[code] != latin[code]:
            sys.exit(f"Greek font {code:02X}h differs from the Latin box shape")
    if greek[0xF4][15] == 0:
        sys.exit("Greek font F4h does not reach the bottom of the cell")


# What the Greek table holds where it keeps code page 437's shapes instead of
# code page 737's letters (capital iota and upsilon with dialytika).
GREEK_KEPT_437 = (0xF4, 0xF5)


def char_comment(code, codec):
    if codec == "cp737" and code in GREEK_KEPT_437:
        codec = "cp437"
    u = code_to_unicode(code, codec)
    # A backslash at the end of a line comment would join the next line to it.
    shown = chr(u) if 0x20 < u and u not in (0x5C, 0xA0) else ""
    return f"{code:02X}h U+{u:04X} {shown}".rstrip()


def table_lines(font, codec):
    for code, glyph in enumerate(font):
        values = ", ".join(f"0x{b:02X}" for b in glyph)
        yield f"    {values},  // {char_comment(code, codec)}"


def source_note(path):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()
    return f"// Generated by tools/make_bitmap_fonts.py from {path.name} (sha256 {digest[:16]}); do not edit."


def rom_font_source(font, path):
    lines = [
        "// The 8x16 VGA text-mode ROM font of code page 437: 256 glyphs, row 0 on top, bit 7 leftmost.",
        source_note(path),
        "#include \"platform/rom_font.h\"",
        "",
        "namespace bios {",
        "namespace {",
        "",
        "constexpr std::array<std::uint8_t, 4096> kRomFont8x16 = {",
        *table_lines(font, "cp437"),
        "};",
        "",
        "}  // namespace",
        "",
        "const std::array<std::uint8_t, 4096>& RomFont8x16() { return kRomFont8x16; }",
        "",
        "}  // namespace bios",
    ]
    return "\n".join(lines) + "\n"


def greek_font_source(font, path):
    lines = [
        "// The program's 8x16 Greek bitmap font (code page 737): 8x14 letters in rows 0-13, box drawing in all 16.",
        source_note(path),
        "#include \"graphics/bitmap_fonts.h\"",
        "",
        "constinit const std::array<std::uint8_t, 4096> GreekFont = {",
        *table_lines(font, "cp737"),
        "};",
    ]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    parser.add_argument("--fonts", default="/usr/share/consolefonts", help="directory of the source fonts")
    args = parser.parse_args()

    fonts = pathlib.Path(args.fonts)
    latin_path, greek_path = fonts / LATIN_SOURCE, fonts / GREEK_SOURCE
    for path in (latin_path, greek_path):
        if not path.exists():
            sys.exit(f"{path} missing: apt-get install console-data")
    latin = latin_font(latin_path)
    greek = greek_font(greek_path, latin)
    check_fonts(latin, greek)

    outputs = {
        ROM_FONT_OUT: rom_font_source(latin, latin_path),
        GREEK_FONT_OUT: greek_font_source(greek, greek_path),
    }
    stale = False
    for out, text in outputs.items():
        current = out.read_text(encoding="utf-8") if out.exists() else None
        if current == text:
            continue
        stale = True
        if args.check:
            print(f"{out.relative_to(REPO)} is out of date", file=sys.stderr)
        else:
            out.write_text(text, encoding="utf-8")
            print(f"wrote {out.relative_to(REPO)}")
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
