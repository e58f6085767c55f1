#!/usr/bin/env python3
"""Serves the browser build's site on the loopback interface, sending each
file's precompressed copy (NAME.br, NAME.gz) when the browser accepts it,
with the headers a browser needs for it: Content-Encoding, Vary, the type of
the file itself, and validators (ETag, Last-Modified) so that a later visit
costs only a check. One thread serves every connection; a connection idle
for too long is closed, and when connections would use up the process's file
descriptors the one idle the longest makes room for a new one."""

import argparse
import asyncio
import collections
import email.utils
import errno
import os
import resource
import socket
import sys
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
    ".webmanifest": "application/manifest+json", ".json": "application/json",
}
# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# A request's line and headers larger than this are refused.
HEAD_LIMIT = 16 * 1024
# Descriptors kept for what is not a connection: the standard streams, the listening socket, the event loop's own,
# the file being read.
SPARE_DESCRIPTORS = 16
# Bodies are written in pieces of this size, each waiting until the client has taken the one before.
PIECE = 64 * 1024
# The files' contents kept for the next request, at most this many bytes in all.
CACHE_BYTES = 64 * 1024 * 1024
# After its last answer a connection takes at most this long, and this much, for the client to close it.
LINGER_SECONDS = 2.0
LINGER_BYTES = 1 << 20
# When accept() fails for want of descriptors or memory, the next try comes after this pause, not at once.
ACCEPT_PAUSE = 0.1
REASONS = {200: "OK", 304: "Not Modified", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           408: "Request Timeout", 431: "Request Header Fields Too Large", 503: "Service Unavailable",
           505: "HTTP Version Not Supported"}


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


def matches(if_none_match, tag):
    """Whether an If-None-Match header names tag (weak comparison, as for a GET)."""
    for candidate in if_none_match.split(","):
        candidate = candidate.strip()
        if candidate == "*" or candidate.removeprefix("W/") == tag:
            return True
    return False


def not_modified_since(if_modified_since, mtime):
    """Whether an If-Modified-Since date is at or after mtime (the header's resolution is a second)."""
    try:
        since = email.utils.parsedate_to_datetime(if_modified_since)
    except (TypeError, ValueError, IndexError):
        return False
    if since is None or since.tzinfo is None:
        return False
    return int(mtime) <= since.timestamp()


def inside(path, root):
    return os.path.commonpath((path, root)) == root


class Site:
    """The directories served (the first that has a file wins) and the contents read from them."""

    def __init__(self, dirs):
        self.dirs = tuple(os.path.realpath(d) for d in dirs)
        self.cache = collections.OrderedDict()  # real path -> (stat key, bytes)
        self.cached_bytes = 0

    def find(self, target):
        """The real path of the file a request's target names, or None: a plain name in one of the directories
        (the site's page for "/"), never a precompressed copy, never a file outside the directories through a
        symbolic link."""
        path = urllib.parse.urlsplit(target).path
        name = "index.html" if path == "/" else urllib.parse.unquote(path[1:]) if path.startswith("/") else ""
        if (not name or "/" in name or "\\" in name or "\0" in name or name.startswith(".")
                or name.endswith((".gz", ".br"))):
            return None
        for d in self.dirs:
            real = self.real_file(os.path.join(d, name), d)
            if real:
                return real
        return None

    @staticmethod
    def real_file(path, root):
        real = os.path.realpath(path)
        return real if inside(real, root) and os.path.isfile(real) else None

    def variant(self, file, codings):
        """The file to send for file (its precompressed copy when the client takes it and it is up to date) and its
        coding, or None for the file as it is."""
        root = next(d for d in self.dirs if inside(file, d))
        for coding, suffix in ENCODINGS:
            if coding in codings:
                copy = self.real_file(file + suffix, root)
                try:
                    if copy and os.path.getmtime(copy) >= os.path.getmtime(file):
                        return copy, coding
                except OSError:
                    pass
        return file, None

    def read(self, path):
        """(os.stat_result, bytes) of path; the file opened without following a symbolic link (path is already
        resolved: a link put there meanwhile is refused)."""
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
        try:
            stat = os.fstat(fd)
            key = (stat.st_dev, stat.st_ino, stat.st_mtime_ns, stat.st_size)
            kept = self.cache.get(path)
            if kept and kept[0] == key:
                self.cache.move_to_end(path)
                return stat, kept[1]
            parts = []
            while True:
                part = os.read(fd, 1 << 20)
                if not part:
                    break
                parts.append(part)
            data = b"".join(parts)
        finally:
            os.close(fd)
        if kept:
            self.cached_bytes -= len(self.cache.pop(path)[1])
        if len(data) <= CACHE_BYTES:
            self.cache[path] = (key, data)
            self.cached_bytes += len(data)
            while self.cached_bytes > CACHE_BYTES:
                self.cached_bytes -= len(self.cache.popitem(last=False)[1][1])
        return stat, data


class Connection:
    def __init__(self):
        self.task = None
        self.idle_since = time.monotonic()
        self.waiting = True  # for a request, none under way: may be closed to make room


class Server:
    def __init__(self, site, idle_timeout, max_connections, quiet):
        self.site = site
        self.idle_timeout = idle_timeout
        self.max_connections = max_connections
        self.quiet = quiet
        self.connections = set()
        self.room = asyncio.Event()
        self.room.set()

    def log(self, peer, line, status, size):
        if not self.quiet:
            when = time.strftime("%d/%b/%Y %H:%M:%S")
            sys.stderr.write(f'{peer} - - [{when}] "{line}" {status} {size}\n')

    # ---- Accepting -----------------------------------------------------------------
    async def accept_forever(self, listener):
        loop = asyncio.get_running_loop()
        while True:
            if len(self.connections) >= self.max_connections:
                # Someone waits to be let in: the connection idle the longest gives way to them, or else the next
                # one to end.
                await self.readable(listener)
                self.room.clear()
                self.make_room()
                await self.room.wait()
                continue
            try:
                sock, peer = await loop.sock_accept(listener)
            except OSError as e:
                if e.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM):
                    self.make_room()
                    await asyncio.sleep(ACCEPT_PAUSE)
                    continue
                if e.errno in (errno.ECONNABORTED, errno.EPROTO, errno.EINTR, errno.EAGAIN):
                    continue
                raise
            self.start(sock, peer[0])

    @staticmethod
    async def readable(sock):
        loop = asyncio.get_running_loop()
        ready = loop.create_future()
        loop.add_reader(sock.fileno(), lambda: ready.done() or ready.set_result(None))
        try:
            await ready
        finally:
            loop.remove_reader(sock.fileno())

    def make_room(self):
        """Closes the connection that has waited for a request the longest; False when none waits."""
        waiting = [c for c in self.connections if c.waiting]
        if not waiting:
            return False
        oldest = min(waiting, key=lambda c: c.idle_since)
        oldest.waiting = False
        oldest.task.cancel()
        return True

    def start(self, sock, peer):
        connection = Connection()
        self.connections.add(connection)
        connection.task = asyncio.get_running_loop().create_task(self.serve(sock, peer, connection))

        def gone(_):
            self.connections.discard(connection)
            self.room.set()
        connection.task.add_done_callback(gone)

    # ---- One connection ----------------------------------------------------------------
    async def serve(self, sock, peer, connection):
        writer = None
        try:
            sock.setblocking(False)
            reader, writer = await asyncio.open_connection(sock=sock, limit=HEAD_LIMIT)
            while True:
                connection.waiting = True
                connection.idle_since = time.monotonic()
                try:
                    async with asyncio.timeout(self.idle_timeout):
                        head = await reader.readuntil(b"\r\n\r\n")
                except asyncio.LimitOverrunError:
                    connection.waiting = False
                    await self.answer_error(writer, peer, "-", 431)
                    await self.linger(reader, writer, connection)
                    return
                except (asyncio.IncompleteReadError, TimeoutError):
                    return
                connection.waiting = False
                if not await self.answer(head, writer, peer):
                    await self.linger(reader, writer, connection)
                    return
        except (OSError, TimeoutError, asyncio.CancelledError):
            # The client has gone, stopped taking data for too long, or its connection was closed to make room.
            pass
        finally:
            if writer is None:
                sock.close()
            elif writer.transport.get_write_buffer_size() == 0:
                writer.close()
            else:
                writer.transport.abort()

    async def linger(self, reader, writer, connection):
        """Ends a connection after its last answer: what the client sent beyond its request is read and dropped for a
        moment, as closing with it unread would reset the connection, and the client might lose the answer."""
        connection.waiting = True
        try:
            writer.write_eof()
            async with asyncio.timeout(min(LINGER_SECONDS, self.idle_timeout)):
                taken = 0
                while taken < LINGER_BYTES:
                    part = await reader.read(PIECE)
                    if not part:
                        break
                    taken += len(part)
        except (OSError, TimeoutError):
            pass

    async def send(self, writer, head, body=b""):
        """Writes a response, piece by piece, each within the idle time-out."""
        writer.write(head)
        view = memoryview(body)
        for at in range(0, len(view), PIECE):
            writer.write(view[at:at + PIECE])
            async with asyncio.timeout(self.idle_timeout):
                await writer.drain()
        async with asyncio.timeout(self.idle_timeout):
            await writer.drain()

    @staticmethod
    def head(status, headers):
        lines = [f"HTTP/1.1 {status} {REASONS[status]}", f"Date: {email.utils.formatdate(usegmt=True)}",
                 "Server: TAVELON"]
        lines += [f"{k}: {v}" for k, v in headers]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    async def answer_error(self, writer, peer, line, status, method="GET", extra=()):
        """An error's page; the connection is closed after it."""
        body = f"<!DOCTYPE html><title>{status} {REASONS[status]}</title><p>{status} {REASONS[status]}</p>\n".encode()
        headers = [("Content-Type", "text/html; charset=utf-8"), ("Content-Length", str(len(body))),
                   ("Connection", "close"), *extra]
        self.log(peer, line, status, len(body))
        await self.send(writer, self.head(status, headers), b"" if method == "HEAD" else body)

    async def answer(self, head, writer, peer):
        """Answers one request; True when the connection stays open for the next."""
        try:
            text = head.decode("latin-1")
        except UnicodeDecodeError:
            text = ""
        lines = text.split("\r\n")
        line = lines[0]
        words = line.split(" ")
        if len(words) != 3 or not words[2].startswith("HTTP/1."):
            await self.answer_error(writer, peer, line[:200], 400 if not words[-1].startswith("HTTP/") else 505)
            return False
        method, target, version = words
        headers = {}
        for field in lines[1:]:
            if not field:
                continue
            name, colon, value = field.partition(":")
            if not colon or not name or name != name.strip():
                await self.answer_error(writer, peer, line, 400)
                return False
            name = name.lower()
            headers[name] = f"{headers[name]}, {value.strip()}" if name in headers else value.strip()
        # A request with a body is answered and the connection closed: its body is never read.
        has_body = "transfer-encoding" in headers or headers.get("content-length", "0").strip() not in ("", "0")
        keep = (version == "HTTP/1.1" and "close" not in headers.get("connection", "").lower()) and not has_body
        if method not in ("GET", "HEAD"):
            await self.answer_error(writer, peer, line, 405, extra=[("Allow", "GET, HEAD")])
            return False
        file = self.site.find(target)
        if file is None:
            await self.answer_error(writer, peer, line, 404, method)
            return False
        sent, encoding = self.site.variant(file, accepted(headers.get("accept-encoding")))
        try:
            stat, data = self.site.read(sent)
        except OSError as e:
            if e.errno in (errno.EMFILE, errno.ENFILE, errno.ENOMEM):
                await self.answer_error(writer, peer, line, 503, method, [("Retry-After", "1")])
            else:
                await self.answer_error(writer, peer, line, 404, method)
            return False
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        common = [("Vary", "Accept-Encoding"),
                  # Kept by the browser, but checked on each visit: a new build is seen at once.
                  ("Cache-Control", "no-cache"), ("ETag", tag), ("Last-Modified", modified)]
        if not keep:
            common.append(("Connection", "close"))
        # If-None-Match decides when there is one; If-Modified-Since only without it.
        if_none_match = headers.get("if-none-match")
        if (matches(if_none_match, tag) if if_none_match is not None
                else not_modified_since(headers.get("if-modified-since"), stat.st_mtime)):
            self.log(peer, line, 304, 0)
            await self.send(writer, self.head(304, common))
            return keep
        fields = [("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream")),
                  ("Content-Length", str(len(data)))]
        if encoding:
            fields.append(("Content-Encoding", encoding))
        self.log(peer, line, 200, len(data) if method == "GET" else 0)
        await self.send(writer, self.head(200, fields + common), data if method == "GET" else b"")
        return keep


def connection_limit(asked):
    """The connections open at once: as asked, within what the process's descriptors allow."""
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY:
        return asked
    return max(1, min(asked, soft - SPARE_DESCRIPTORS))


async def run(args):
    server = Server(Site(args.dirs), args.idle_timeout, connection_limit(args.max_connections), args.quiet)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(128)
    listener.setblocking(False)
    print(f"TAVELON on http://127.0.0.1:{listener.getsockname()[1]}/", flush=True)
    await server.accept_forever(listener)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8000, help="0 for any free port")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--idle-timeout", type=float, default=20.0, metavar="SECONDS",
                        help="a connection that sends no request, or takes no data, for this long is closed")
    parser.add_argument("--max-connections", type=int, default=512, metavar="N",
                        help="connections open at once (fewer where the descriptor limit is lower)")
    parser.add_argument("dirs", nargs="+", help="directories served, the first that has a file wins")
    args = parser.parse_args()
    try:
        asyncio.run(run(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
