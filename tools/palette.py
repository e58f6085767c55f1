"""The 16 game colours, their letters in the text art, and small helpers shared by the tools."""

# Colour number -> (red, green, blue), in the colour order of 16-colour Windows icons.
RGB = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0x55, 0x55, 0x55),
    (0xAA, 0xAA, 0xAA), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "dark grey",
         "light grey", "light red", "light green", "yellow", "light blue",
         "light magenta", "light cyan", "white"]

# One letter per colour in the text art: lower case the dark colours, upper case their light
# forms, "." for white so that the background stays quiet.
LETTERS = "krgnbmcdlRGYBMC."
LETTER_TO_COLOUR = {ch: i for i, ch in enumerate(LETTERS)}

ICON_SIZE = 32


def legend():
    return " ".join(f"{ch}={NAMES[i]}" for i, ch in enumerate(LETTERS))


def parse_art(text, width, height, letters=LETTER_TO_COLOUR, origin="art"):
    """Reads `height` lines of `width` letters, skipping comment lines starting with ';'."""
    rows = [ln.rstrip("\n") for ln in text.splitlines() if ln.strip() and not ln.startswith(";")]
    if len(rows) != height:
        raise ValueError(f"{origin}: {len(rows)} rows, {height} expected")
    out = []
    for y, row in enumerate(rows):
        if len(row) != width:
            raise ValueError(f"{origin}: row {y + 1} has {len(row)} letters, {width} expected")
        try:
            out.append([letters[ch] for ch in row])
        except KeyError as e:
            raise ValueError(f"{origin}: row {y + 1}: unknown letter {e}") from None
    return out


def format_art(pixels, letters=LETTERS):
    return "\n".join("".join(letters[v] for v in row) for row in pixels) + "\n"


def icon_record(pixels):
    """32x32 colour numbers (top row first) -> the 512-byte record: bottom row first, high nibble left."""
    out = bytearray()
    for row in reversed(pixels):
        for x in range(0, ICON_SIZE, 2):
            out.append((row[x] << 4) | row[x + 1])
    return bytes(out)


def record_pixels(record):
    rows = []
    for r in range(ICON_SIZE):
        chunk = record[r * 16:(r + 1) * 16]
        row = []
        for b in chunk:
            row += [b >> 4, b & 15]
        rows.append(row)
    rows.reverse()
    return rows
