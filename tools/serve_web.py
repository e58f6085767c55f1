#!/usr/bin/env python3
"""Serves the browser build's site on the loopback interface, sending each
file's precompressed copy (NAME.br, NAME.gz) when the browser accepts it,
with the headers a browser needs for it: Content-Encoding, Vary, the type of
the file itself, and validators so that a later visit costs only a check."""

import argparse
import email.utils
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
    ".webmanifest": "application/manifest+json", ".json": "application/json",
}
# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    codings = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            codings.add(fields[0].lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "TAVELON"
    dirs = ()
    quiet = False

    def find(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = "index.html" if path == "/" else path[1:]
        if not name or "/" in name or "\\" in name or name.startswith(".") or name.endswith((".gz", ".br")):
            return None
        for d in self.dirs:
            candidate = os.path.join(d, name)
            if os.path.isfile(candidate):
                return candidate
        return None

    def respond(self, body):
        file = self.find()
        if file is None:
            self.send_error(404)
            return
        codings = accepted(self.headers.get("Accept-Encoding"))
        sent, encoding = file, None
        for coding, suffix in ENCODINGS:
            if coding in codings and os.path.isfile(file + suffix) and os.path.getmtime(file + suffix) >= os.path.getmtime(file):
                sent, encoding = file + suffix, coding
                break
        stat = os.stat(sent)
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        # Kept by the browser, but checked on each visit: a new build is seen at once.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        if body:
            with open(sent, "rb") as f:
                self.wfile.write(f.read())

    def do_GET(self):
        self.respond(True)

    def do_HEAD(self):
        self.respond(False)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8000, help="0 for any free port")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("dirs", nargs="+", help="directories served, the first that has a file wins")
    args = parser.parse_args()
    Handler.dirs = tuple(os.path.abspath(d) for d in args.dirs)
    Handler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"TAVELON on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
