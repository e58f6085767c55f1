#!/usr/bin/python3
"""Makes the README's screenshots in docs/screenshots/ by playing the headless game through its automation protocol.

The game runs on a scratch copy of data/ with the DOS clock at 12:00:00.00, so the
deal, and with it every picture, is the same on every run. It passes the start
picture (when the build shows one), takes the title screen, then, when the build
has them, the main menu, a game of variant 1.1 in progress and a pair just found
(framed grey); a second run with "/EN" takes the main menu in English. The faces of the game are read from the screen while they are
shown, and the cards of a pair are told apart by their pixels. Each picture is
scaled to 1280 x 960, the 4:3 shape of the monitor the game was drawn for.

Only Python's standard library is used: the PNG files are read and written here.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

OUT_WIDTH, OUT_HEIGHT = 1280, 960

# The 16-card board: four rows of four, each slot's x and y as the game keeps them
# (y is the upper of the card's two bottom rows; the face is 64 x 64 above it).
BOARD16 = [(24 + 88 * (i % 4), 83 + 83 * (i // 4)) for i in range(16)]


# ---------------------------------------------------------------- PNG files


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """An 8-bit RGB or RGBA PNG (what the game's `shot` writes) as (width, height, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up_left = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, previous[i], up_left)) & 0xFF
        previous = line
        if channels == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, rows):
    """RGB rows as a PNG; every row filtered against the one above, since scaled rows repeat."""
    out, previous = bytearray(), bytes(len(rows[0]))
    for row in rows:
        out.append(2)
        out += bytes((a - b) & 0xFF for a, b in zip(row, previous))
        previous = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(out), 9)) +
                chunk(b"IEND", b""))


def scale_to_monitor(width, height, rows):
    """Twice as wide; as high as 4:3 asks, each output row the area-weighted mix of the rows it covers."""
    wide = []
    for row in rows:
        doubled = bytearray(len(row) * 2)
        for c in range(3):
            doubled[c::6] = row[c::3]
            doubled[3 + c::6] = row[c::3]
        wide.append(bytes(doubled))
    out = []
    for y in range(OUT_HEIGHT):
        # Source rows covered by output row y, in 1/OUT_HEIGHT of a source row.
        top, bottom = y * height, (y + 1) * height
        first, last = top // OUT_HEIGHT, (bottom - 1) // OUT_HEIGHT
        if first == last:
            out.append(wide[first])
            continue
        weight = ((first + 1) * OUT_HEIGHT - top) * 256 // (bottom - top)
        a, b = wide[first], wide[last]
        out.append(bytes((p * weight + q * (256 - weight) + 128) >> 8 for p, q in zip(a, b)))
    return OUT_WIDTH, out


# ---------------------------------------------------------------- the game


class Game:
    """The headless game, one protocol command at a time."""

    def __init__(self, binary, directory, parameters=()):
        self.process = subprocess.Popen(
            [binary, "--headless", "--dir", directory, "--clock", "12:00:00.00", "--", *parameters],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.ended = False

    def command(self, line):
        """Sends one command; returns the lines of its answer, the final line last."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = []
        while True:
            text = self.process.stdout.readline()
            if not text:
                raise RuntimeError("the game stopped answering at: " + line)
            text = text.rstrip("\n")
            answer.append(text)
            if text.startswith(("ok", "exited", "error")):
                break
        if answer[-1].startswith("exited"):
            self.ended = True
        return answer

    def mode(self):
        """The BIOS video mode shown, or None once the run has ended."""
        answer = self.command("screen")
        if self.ended:
            return None
        return int(answer[0].split()[1]) if answer[0].startswith("mode ") else None

    def shot(self, path):
        self.command("shot " + path)
        return read_png(path)

    def close(self):
        try:
            self.command("quit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.process.wait(timeout=30)


GRAPHICS = 16  # the game's 640 x 350 mode
START_PICTURE_MODES = (4, 19)


def face(rows, x, y):
    """The 64 x 64 face of the card at (x, y) as bytes."""
    return b"".join(rows[yy][3 * x:3 * (x + 64)] for yy in range(y - 62, y + 2))


def title_on_show(rows):
    """The title screen shows title icon 3 at slot 1 and again at slot 17, which the menu covers."""
    return face(rows, 24, 83) == face(rows, 200, 249)


def pairs_on_show(rows):
    """The slots (1-based) of each pair of equal faces when the 16 faces are 8 pairs, else None."""
    groups = {}
    for slot, (x, y) in enumerate(BOARD16, start=1):
        groups.setdefault(face(rows, x, y), []).append(slot)
    found = sorted(groups.values())
    if len(found) != 8 or any(len(g) != 2 for g in found):
        return None
    return found


def centre(slot):
    x, y = BOARD16[slot - 1]
    return x + 32, y - 32


def pass_start_picture(game):
    """Enter for the start picture, until the game screen comes.

    One Enter only (again after 2 s if the picture missed it): a second one
    would wait in the buffer and end the title screen at once.
    """
    mode, sent_at = None, None
    for turn in range(100):
        game.command("wait 100")
        mode = game.mode()
        if mode in START_PICTURE_MODES:
            if sent_at is None or turn - sent_at >= 20:
                game.command("key enter")
                sent_at = turn
        elif mode == GRAPHICS or mode is None:
            break
    if mode != GRAPHICS:
        raise RuntimeError("the game screen never came")


def game_directory(data, scratch):
    """A scratch game directory holding the data files, for the game's C: drive."""
    game_dir = os.path.join(scratch, "game")
    os.makedirs(game_dir)
    for name in os.listdir(data):
        if name.upper().startswith("TAVELON."):
            shutil.copy(os.path.join(data, name), game_dir)
    return game_dir


def make(binary, data, out):
    os.makedirs(out, exist_ok=True)
    made = []
    with tempfile.TemporaryDirectory(prefix="tavelon_shots_") as scratch:
        game_dir = game_directory(data, scratch)
        raw = os.path.join(scratch, "screen.png")
        game = Game(binary, game_dir)

        def keep(name, picture):
            width, height, rows = picture
            width, rows = scale_to_monitor(width, height, rows)
            write_png(os.path.join(out, name), width, rows)
            made.append(name)

        try:
            pass_start_picture(game)
            # The title board is dealt, the title screen drawn and waiting well within this.
            game.command("wait 4000")
            title = game.shot(raw)
            if not title_on_show(title[2]):
                raise RuntimeError("the title screen did not wait for a key")
            keep("title.png", title)

            game.command("key space")
            game.command("wait 1500")
            if game.mode() != GRAPHICS or title_on_show(game.shot(raw)[2]):
                print("make_screenshots: no main menu in this build; made only the title screen")
                return made
            game.command("idle")
            keep("main-menu.png", game.shot(raw))
            english = Game(binary, game_dir, ["/EN"])
            try:
                pass_start_picture(english)
                english.command("wait 4000")
                english.command("key space")
                english.command("wait 1500")
                english.command("idle")
                keep("main-menu-english.png", english.shot(raw))
            finally:
                english.close()

            # Pairs, then pairs of identical cards: variant 1.1, 16 cards shown for two seconds.
            game.command("key 1")
            game.command("idle")
            game.command("key 1")
            game.command("wait 600")
            pairs = None
            for _ in range(20):
                game.command("wait 100")
                pairs = pairs_on_show(game.shot(raw)[2])
                if pairs:
                    break
            if not pairs:
                print("make_screenshots: no game of 16 cards on show; made the title screen and the main menu")
                return made
            game.command("idle")  # the faces turned down, waiting for the first pick

            def pick(slot):
                x, y = centre(slot)
                game.command("click %d %d" % (x, y))
                game.command("idle")

            for slot in pairs[0]:
                pick(slot)
            keep("found.png", game.shot(raw))
            for slot in pairs[1]:
                pick(slot)
            pick(pairs[2][0])
            keep("game.png", game.shot(raw))
        finally:
            game.close()
    return made


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "tavelon"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    args = ap.parse_args()
    made = make(args.binary, args.data, args.out)
    for name in made:
        print("make_screenshots: " + os.path.relpath(os.path.join(args.out, name)))
    return 0 if made else 1


if __name__ == "__main__":
    sys.exit(main())
