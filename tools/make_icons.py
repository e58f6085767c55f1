#!/usr/bin/python3
"""Builds the icon libraries from the text art: TAVELON.LIB (tools/art/library.txt) and TAVELON.NDX (tools/art/title.txt)."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import ICON_SIZE, icon_record, parse_art  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "art")


def read_list(path):
    """Names from a list file: one per line, '#' starts a comment."""
    with open(path, encoding="utf-8") as f:
        return [ln.split("#", 1)[0].strip() for ln in f if ln.split("#", 1)[0].strip()]


def load_icon(folder, name):
    path = os.path.join(ART, folder, name + ".txt")
    with open(path, encoding="utf-8") as f:
        return parse_art(f.read(), ICON_SIZE, ICON_SIZE, origin=os.path.relpath(path, HERE))


def library(list_name, folder):
    names = read_list(os.path.join(ART, list_name))
    if len(set(names)) != len(names):
        raise SystemExit(f"{list_name}: a name is listed twice")
    return names, [load_icon(folder, n) for n in names]


def write_library(path, icons):
    with open(path, "wb") as f:
        for pixels in icons:
            f.write(icon_record(pixels))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(HERE, "..", "data"))
    args = ap.parse_args()
    _, icons = library("library.txt", "icons")
    if len(icons) < 28:
        raise SystemExit(f"library.txt: {len(icons)} icons, a game needs 28")
    write_library(os.path.join(args.out, "TAVELON.LIB"), icons)
    _, title = library("title.txt", "title")
    if len(title) < 6:
        raise SystemExit(f"title.txt: {len(title)} icons, the title screen reads 6")
    write_library(os.path.join(args.out, "TAVELON.NDX"), title)


if __name__ == "__main__":
    main()
