#!/usr/bin/env python3
"""Finishes the browser build's site directory: the page learns the sizes of
the program's files (for its progress bar), the service worker the list of
the site's files with a hash of each (it keeps them for offline visits, and
a new build is a new worker), and every file worth it
gets precompressed copies beside it, NAME.gz (gzip) and NAME.br (Brotli, when
the brotli encoder is installed), for a server that sends them as they are."""

import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# The program's files whose sizes the page shows its progress against.
PROGRAM_FILES = ("tavelon.js", "tavelon.wasm", "tavelon.data")
# Files already compressed gain nothing.
COMPRESSED_ALREADY = (".png", ".gz", ".br", ".tmp")


def rewrite(path, pattern, replacement):
    """Writes path anew only when the replacement changes it (its compressed copies stay valid otherwise)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    stamped = re.sub(pattern, lambda _: replacement, text, count=1)
    if stamped != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(stamped)


def stamp_sizes(site):
    sizes = " ".join(f"{name} {os.path.getsize(os.path.join(site, name))}" for name in PROGRAM_FILES
                     if os.path.exists(os.path.join(site, name)))
    rewrite(os.path.join(site, "index.html"), r'<meta name="tavelon-files" content="[^"]*">',
            f'<meta name="tavelon-files" content="{sizes}">')


def site_files(site):
    """The files a visit uses: all but the precompressed copies and the service worker itself."""
    return sorted(n for n in os.listdir(site) if os.path.isfile(os.path.join(site, n))
                  and not n.endswith((".gz", ".br", ".tmp")) and n != "sw.js")


def content_hash(path):
    """The start of the file's SHA-256, as the service worker computes it to check a copy."""
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:32]


def stamp_file_list(site):
    worker = os.path.join(site, "sw.js")
    if os.path.exists(worker):
        files = {name: content_hash(os.path.join(site, name)) for name in site_files(site)}
        listed = json.dumps(files, sort_keys=True)
        rewrite(worker, r"const FILES = \{[^}]*\};", "const FILES = " + listed + ";")
        rewrite(worker, r"const BUILD = '[^']*';", f"const BUILD = '{hashlib.sha256(listed.encode()).hexdigest()[:16]}';")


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
    stamp_file_list(args.site)
    precompress(args.site, shutil.which("brotli"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
