#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target under fuzz/corpus/: small hand-made inputs and pieces of the shipped data files."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
DATA = os.path.join(ROOT, "data")


def data_file(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def write(target, name, content):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(content, str):
        content = content.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def key_spec():
    names = ["a", "Q", "1", "/", "+", " ", "enter", "esc", "space", "tab", "backspace", "up", "down", "left",
             "right", "home", "end", "pgup", "pgdn", "ins", "del", "f1", "f10", "f11", "f12", "ctrl+x", "alt+q",
             "ctrl+q", "shift+f1", "ctrl+home", "ctrl+backspace", "alt+1", "ctrl+[", "CTRL+ALT+DEL", "alt+",
             "ctrl++", "shift+a", "é"]
    for i, n in enumerate(names):
        write("key_spec", "%02d" % i, n)


def command_line():
    lines = [
        ["--headless", "--dir", "/tmp/x", "--", "/DEMO"],
        ["--adapter", "CGA", "--clock", "23:59:59.99", "--speed", "xt", "/gr", "!ICO"],
        ["--drive", "d=/tmp", "--start-dir", "D:\\DATA", "--attr", "1f", "--scale", "3"],
        ["--speed", "2.5", "--no-mouse", "--insert", "--mute", "--square-pixels", "--fullscreen"],
        ["--clock", "12:00:00.00", "--", "--not-an-option", "/?"],
        ["--record", "/tmp/r.txt", "--renderer", "software", "--script", "s.txt"],
        ["--help"], ["--version"], ["--bogus"], ["--dir"],
    ]
    for i, args in enumerate(lines):
        write("command_line", "%02d" % i, "\0".join(args))


def dos_path():
    cases = [
        "\nC:\\TAVELON.LIB", "\n..\\..\\..\\SECRET.TXT", "GAMES\\TAVELON\n..\\..\\..\\outside\\SECRET.TXT",
        "\nd:/data/x.1fo", "\nC:GAMES\\TAVELON\\TAVELON.USR", "\n\\.HID\\..", "\n*.ICO", "games2\n*.*",
        "\nC:\\GAMES\\..\\..\\..\\..", "D:DATA\nC:..\\..", "\nE:\\X", "\n\\\\server\\share", "\nc:/GAMES//TAVELON/./.",
        "\nTAVELON.LIBRARY", "\nNEWFILE.TXT", "\nGAMES\\NEW.DAT", "games2\\deep\\er\n..\\..\\..\\..\\SECRET.TXT",
        "\nC:\\GAMES\\TAVELON\\..\\TAVELON\\tavelon.usr", "\n...\\x", "\nC:\\" + "A\\" * 40, "\nCON", "\nx\0\\..\\..",
        "\nLINKOUT\\SECRET.TXT", "LINKOUT\n..\\SECRET.TXT", "\nGAMES\\UP\\GAMES", "\nSECRET.LNK", "\nD:LIB.LNK",
        "games2\\linkin\n..\\..\\TAVELON.LIB", "\nc:games2/linkin/tavelon/tavelon.usr",
    ]
    for i, c in enumerate(cases):
        write("dos_path", "%02d" % i, c)


def setting_files():
    cases = [
        "GR\r\n", "\r\n\r\n   \r\nGR\r\n", "gr", "FR   \r\nGR\r\n", "A" * 100 + "\r\nB\r\n", " " * 89 + "X" * 20,
        "\n\nVGA\n", "\rEGA\r", "\x1aGR\r\n", "CGA\x1a\r\nVGA", "x" * 300 + "\r\n" + "y" * 127 + "\r\nz",
        "\t\r\n", "", "C:\\kolbrin\r\n", "é\r\n",
    ]
    for i, c in enumerate(cases):
        write("setting_files", "%02d" % i, c)


def card_records():
    lib = data_file("TAVELON.LIB")
    ndx = data_file("TAVELON.NDX")
    write("card_records", "library_first", bytes([0x02]) + struct.pack("<h", 1) + lib[:28 * 512])
    write("card_records", "library_last", bytes([0x36]) + struct.pack("<h", len(lib) // 512) + lib)
    write("card_records", "library_beyond", bytes([0x10]) + struct.pack("<h", 29) + lib[:28 * 512 + 100])
    write("card_records", "library_negative", bytes([0x00]) + struct.pack("<h", -1) + lib[:2 * 512])
    write("card_records", "library_short", bytes([0x00]) + struct.pack("<h", 1) + lib[:511])
    write("card_records", "library_empty", bytes([0x00]) + struct.pack("<h", 1))
    write("card_records", "title_icons", bytes([0x01]) + struct.pack("<h", 6) + ndx)
    write("card_records", "title_icons_few", bytes([0x31]) + struct.pack("<h", 6) + ndx[:5 * 512])
    write("card_records", "title_icons_ff", bytes([0x11]) + struct.pack("<h", 3) + b"\xff" * 3 * 512)


def glyph_sheets():
    pft = data_file("TAVELON.PFT")
    def head(n, x, y, colour):
        return struct.pack("<hhhB", n, x, y, colour)
    write("glyph_sheets", "logo", head(1, 111, 40, 4) + pft)
    write("glyph_sheets", "logo_edge", head(1, 99, 99, 1) + pft)
    write("glyph_sheets", "second_missing", head(2, 10, 10, 4) + pft)
    write("glyph_sheets", "zero", head(0, 10, 10, 4) + pft)
    write("glyph_sheets", "short", head(1, 10, 10, 4) + pft[:1000])
    one = bytearray(1644)
    one[130] = 0x55
    write("glyph_sheets", "four_pixels", head(1, 100, 100, 2) + bytes(one))
    write("glyph_sheets", "all_ff", head(1, 100, 100, 2) + b"\xff" * 1644)
    write("glyph_sheets", "two_records", head(2, 0, 0, 9) + pft + pft)


def protocol():
    scripts = [
        "wait 100\nkey a\nidle\ntime\nscreen\ncursor\ntones\nquit\n",
        "key 1\nwait 50\nscreen\nkey 3\nwait 50\npixel 10 10\nrgb 639 349\nshot x.png\n",
        "mouse 100 100\nclick 320 175\nclick 1 1 right\npress left\nrelease left\npress middle\nidle 5\n",
        "key s\nwait 300\nkey x\nwait 10\ntones\ntype hello\nkey \x07\nwait 20\nbreak\nwait 100\ntime\n",
        "close\nwait 10\nscreen\nwait 10\nkey a\n",
        "# comment\n\n   \nwait -1\nwait 1000000000000\nwait x\nidle 1 2\nbogus\npixel a b\nkey nosuch\n",
        "key 2\nwait 10\npixel 0 0\nkey 4\nwait 10\nrgb 319 199\nkey q\nwait 10\ntime\nquit\n",
        "wait 20000\nscreen\nshot a\nrgb 5 5\n",
        "type é\xe9\x82\nkey ctrl+x\nkey alt+q\nkey f12\nkey shift+tab\nwait 100\r\nidle\r\n",
    ]
    for i, s in enumerate(scripts):
        write("protocol", "%02d" % i, s)


def pictures():
    pcz = data_file("TAVELON.PCZ")
    def header(planes, bytes_per_line):
        h = bytearray(128)
        h[0], h[1], h[2], h[3] = 10, 5, 1, 8
        h[65] = planes
        h[66:68] = struct.pack("<H", bytes_per_line)
        return bytes(h)
    # Runs that cross line ends, a run of length 0, values above C0h as runs of one.
    lines = (b"\xc0\x07" + b"\xff\x01" * 150 + b"\xc1\xfb" + b"\xf2\x05") * 200
    palette = b"\x0c" + bytes(range(256)) * 3
    small = header(1, 320) + lines + palette
    for form in (0, 1):
        write("pictures", "shipped_%d" % form, bytes([form]) + pcz)
        write("pictures", "cut_%d" % form, bytes([form]) + pcz[:5000])
        write("pictures", "small_%d" % form, bytes([form]) + small)
        write("pictures", "no_marker_%d" % form, bytes([form]) + small[:-769] + b"\x0b" + palette[1:])
        write("pictures", "header_only_%d" % form, bytes([form]) + header(1, 320))
    write("pictures", "line_too_long", bytes([1]) + header(1, 3941) + lines)
    write("pictures", "line_longest", bytes([1]) + header(2, 1970) + lines + palette)
    write("pictures", "line_negative", bytes([1]) + header(2, 16384) + lines)
    write("pictures", "line_short", bytes([1]) + header(1, 100) + lines)
    write("pictures", "empty_runs", bytes([1]) + header(1, 320) + b"\xc0\x00" * 3000)
    write("pictures", "empty", bytes([0]))


def icon_import():
    samples = os.path.join(DATA, "samples")
    kite = open(os.path.join(samples, "KITE.ICO"), "rb").read()
    write("icon_import", "kite", bytes([0, 0]) + kite)
    write("icon_import", "kite_slot_28_user_cut", bytes([27, 3]) + kite)
    write("icon_import", "one_short", bytes([5, 0]) + kite[:637])
    write("icon_import", "just_whole", bytes([9, 14]) + kite[:638])
    write("icon_import", "header_only", bytes([1, 0]) + kite[:126])
    write("icon_import", "empty", bytes([2, 1]))
    write("icon_import", "all_ff", bytes([3, 0]) + b"\xff" * 766)


def directory_list():
    cases = ["B.ICO\nA.ICO\n", "FOO.ICO\nFOO1.ICO\nfoo2.ico\n", "X.ICO/\nY.ICO\n", ".HIDDEN.ICO\nREADME.TXT\nZ.IC\n",
             "toolongname.ICO\nA.ICON\nB..ICO\n", "a.ico\nA.ICO\nA.Ico\n", "", "\xe9.ICO\nSP ACE.ICO\n*.ICO\n"]
    for i, c in enumerate(cases):
        write("directory_list", "%02d" % i, c)


def window_settings():
    cases = ["size 1280x960\nfullscreen yes\n", "# comment\nsize 320x240\n",
             "fullscreen no\nfuture thing\nsize 16384x16384\n", "size 99999x1\n", "",
             "size 640x480\r\nfullscreen maybe\r\n"]
    for i, c in enumerate(cases):
        write("window_settings", "%02d" % i, c)


def picture_files():
    # Pillow writes the small pictures of the five formats (a Debian package: python3-pil).
    import io
    from PIL import Image

    def saved(img, fmt, **kw):
        out = io.BytesIO()
        img.save(out, fmt, **kw)
        return out.getvalue()

    img = Image.new("RGBA", (12, 8), (255, 255, 255, 0))
    for x in range(6):
        for y in range(4):
            img.putpixel((x, y), (170, 0, 0, 255))
    rgb = img.convert("RGB")
    exif = Image.Exif()
    exif[0x0112] = 6
    cases = {
        "png_transparent": bytes([0]) + saved(img, "PNG"),
        "png_fit_on_blue": bytes([0x41]) + saved(img, "PNG"),
        "jpeg_turned_right": bytes([2]) + saved(rgb, "JPEG", exif=exif.tobytes()),
        "jpeg_plain_ordered": bytes([4]) + saved(rgb, "JPEG"),
        "gif": bytes([1]) + saved(img.convert("P"), "GIF"),
        "bmp": bytes([0]) + saved(rgb, "BMP"),
        "webp": bytes([0]) + saved(img, "WEBP", lossless=True),
        "webp_lossy": bytes([3]) + saved(rgb, "WEBP", quality=50),
        "text": bytes([0]) + b"not a picture",
    }
    cases["jpeg_cut"] = cases["jpeg_turned_right"][: len(cases["jpeg_turned_right"]) // 2]
    # A header that says 20000 x 20000 pixels: refused before decoding.
    big = bytearray(cases["png_transparent"])
    big[1 + 16:1 + 24] = struct.pack(">II", 20000, 20000)
    cases["png_too_large"] = bytes(big)
    for name, content in cases.items():
        write("picture_files", name, content)


TARGETS = {
    "key_spec": key_spec,
    "command_line": command_line,
    "dos_path": dos_path,
    "setting_files": setting_files,
    "card_records": card_records,
    "glyph_sheets": glyph_sheets,
    "protocol": protocol,
    "window_settings": window_settings,
    "pictures": pictures,
    "icon_import": icon_import,
    "directory_list": directory_list,
    "picture_files": picture_files,
}

if __name__ == "__main__":
    for name in sys.argv[1:] or TARGETS:
        TARGETS[name]()
