#!/usr/bin/env python3
"""Finishes the browser build's site directory: the page learns the sizes of
the program's files (for its progress bar) and every file worth it gets
precompressed copies beside it, NAME.gz (gzip) and NAME.br (Brotli, when the
brotli encoder is installed), for a server that sends them as they are."""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys

# The program's files whose sizes the page shows its progress against.
PROGRAM_FILES = ("tavelon.js", "tavelon.wasm", "tavelon.data")
# Files already compressed gain nothing.
COMPRESSED_ALREADY = (".png", ".gz", ".br")


def stamp_sizes(site):
    page = os.path.join(site, "index.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    sizes = " ".join(f"{name} {os.path.getsize(os.path.join(site, name))}" for name in PROGRAM_FILES
                     if os.path.exists(os.path.join(site, name)))
    stamped = re.sub(r'<meta name="tavelon-files" content="[^"]*">', f'<meta name="tavelon-files" content="{sizes}">', text)
    if stamped != text:
        with open(page, "w", encoding="utf-8") as f:
            f.write(stamped)


def up_to_date(source, target):
    return os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source)


def precompress(site, brotli):
    for name in sorted(os.listdir(site)):
        source = os.path.join(site, name)
        if not os.path.isfile(source) or name.endswith(COMPRESSED_ALREADY):
            continue
        target = source + ".gz"
        if not up_to_date(source, target):
            with open(source, "rb") as f:
                data = f.read()
            # No name or time in the header: the same file always gives the same bytes.
            with open(target + ".tmp", "wb") as out:
                with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
                    z.write(data)
            os.replace(target + ".tmp", target)
        target = source + ".br"
        if brotli and not up_to_date(source, target):
            subprocess.run([brotli, "--best", "--force", "--no-copy-stat", "--output=" + target + ".tmp", source], check=True)
            os.chmod(target + ".tmp", 0o644)
            os.replace(target + ".tmp", target)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site", help="the site directory of the browser build")
    args = parser.parse_args()
    stamp_sizes(args.site)
    precompress(args.site, shutil.which("brotli"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
