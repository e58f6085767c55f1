#!/usr/bin/python3
"""Measures how well the icons of a library tell apart: from their own turned copies and from one another.

For every record it prints the share of its 1,024 pixels that differ from its upside-down copy
(rows reversed), its mirror image, its half-turn, and from the closest other record of the file,
and it exits with status 1 when any figure is below the limit (10 % unless told otherwise).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import record_pixels  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def flat(p):
    return [v for row in p for v in row]


def share(a, b):
    return sum(1 for x, y in zip(a, b) if x != y) / len(a)


def transforms(p):
    return (flat(p[::-1]), flat([r[::-1] for r in p]), flat([r[::-1] for r in p[::-1]]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("library", nargs="?", default=os.path.join(HERE, "..", "data", "TAVELON.LIB"))
    ap.add_argument("--names", default=os.path.join(HERE, "art", "library.txt"),
                    help="list of record names (blank to print numbers only)")
    ap.add_argument("--limit", type=float, default=10.0, help="lowest share allowed, in per cent")
    args = ap.parse_args()
    data = open(args.library, "rb").read()
    count = len(data) // 512
    icons = [record_pixels(data[i * 512:(i + 1) * 512]) for i in range(count)]
    names = [str(i + 1) for i in range(count)]
    if args.names and os.path.exists(args.names):
        with open(args.names, encoding="utf-8") as f:
            listed = [ln.split("#", 1)[0].strip() for ln in f if ln.split("#", 1)[0].strip()]
        if len(listed) == count:
            names = listed
    flats = [flat(p) for p in icons]
    print(f"{os.path.basename(args.library)}: {count} icons; share of pixels that differ, in per cent")
    print(f"{'#':>3} {'icon':14} {'upside':>6} {'mirror':>6} {'half':>6} {'other':>6}  closest")
    worst = [100.0] * 4
    failures = 0
    for i, p in enumerate(icons):
        own = [100 * share(flats[i], t) for t in transforms(p)]
        others = [(100 * share(flats[i], flats[j]), j) for j in range(count) if j != i]
        near, j = min(others) if others else (100.0, i)
        figures = own + [near]
        worst = [min(w, f) for w, f in zip(worst, figures)]
        low = any(f < args.limit for f in figures)
        failures += low
        print(f"{i + 1:3} {names[i]:14} {figures[0]:6.1f} {figures[1]:6.1f} {figures[2]:6.1f} {figures[3]:6.1f}"
              f"  {names[j]}{'   < limit' if low else ''}")
    print(f"minima: upside {worst[0]:.1f}  mirror {worst[1]:.1f}  half {worst[2]:.1f}  other {worst[3]:.1f}"
          f"  (limit {args.limit:g}); {failures} icon(s) below the limit")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
