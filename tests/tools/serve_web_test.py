#!/usr/bin/env python3
"""The page's server (tools/serve_web.py) on the loopback interface, on a small site of its own: which files it
sends, its answers to a browser's validators, and how it stands many idle clients, a low descriptor limit and
clients that stop reading. Every wait is for a state, bounded: a hang fails the test, a slow machine does not."""

import email.utils
import http.client
import os
import pathlib
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "serve_web.py"
# Bounds for the waits: far beyond what any machine needs, short of a ctest time-out.
PATIENCE = 60.0


def wait_until(condition, what):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError(f"never came: {what}")


class Served:
    """The server started on the site, with options, under an optional descriptor limit."""

    def __init__(self, dirs, *options, descriptors=None):
        def limit():
            if descriptors:
                resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
        self.process = subprocess.Popen([sys.executable, str(SERVER), "--port", "0", "--quiet", *options, *map(str, dirs)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=limit)
        line = self.process.stdout.readline()
        if "http://" not in line:
            self.process.kill()
            raise AssertionError(f"the server did not start: {line}{self.process.stderr.read()}")
        self.port = int(line.rsplit(":", 1)[1].strip(" /\n"))

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def get(self, path, headers=None, method="GET"):
        """(status, headers, body) of one request on a connection of its own."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=PATIENCE)
        try:
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=PATIENCE)

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.process.pid}/fd"))

    def threads(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            return int(next(line for line in f if line.startswith("Threads:")).split()[1])

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_response(stream, head_only=False):
    """(status, Content-Length, body) of the next response on a connection's stream."""
    status = int(stream.readline().split()[1])
    length = None
    while (line := stream.readline()) not in (b"\r\n", b""):
        name, _, value = line.decode("latin-1").partition(":")
        if name.lower() == "content-length":
            length = value.strip()
    return status, length, b"" if head_only or length is None else stream.read(int(length))


def closed_by_server(sock):
    """Waits for the server to close sock (reading what it sends meanwhile); True when it did."""
    try:
        while sock.recv(65536):
            pass
        return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


class SiteTest(unittest.TestCase):
    """A site with a page, a style sheet and its gzip copy, a large file, and links in and out of it."""

    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="tavelon-serve-"))
        site = cls.site = cls.work / "site"
        outside = cls.work / "outside"
        site.mkdir()
        outside.mkdir()
        (site / "index.html").write_text("<!DOCTYPE html><title>site</title>\n")
        (site / "page.css").write_text("body { color: #bbb; }\n" * 50)
        (site / "page.css.gz").write_bytes(b"gzip copy of page.css")
        (site / "big.data").write_bytes(os.urandom(8 << 20))
        (outside / "secret.txt").write_text("not the site's\n")
        (outside / "secret.txt.gz").write_text("not the site's either\n")
        (site / "out.txt").symlink_to(outside / "secret.txt")
        (site / "style.css").symlink_to(site / "page.css")   # a link inside the site is the file it names
        (site / "index.html.gz").symlink_to(outside / "secret.txt.gz")  # a copy that is not the site's
        (site / "nothing.txt").symlink_to(site / "missing")
        (site / "sub").mkdir()
        (site / "sub" / "deep.txt").write_text("under a folder\n")
        (site / ".hidden").write_text("a dot file\n")
        # The copy older than its file is never sent; the gzip copy of page.css newer.
        older = time.time() - 100
        os.utime(site / "page.css", (older, older))
        cls.served = Served([site])

    @classmethod
    def tearDownClass(cls):
        cls.served.close()
        shutil.rmtree(cls.work)

    def test_only_the_sites_own_files(self):
        cases = [
            ("/", 200, b"<!DOCTYPE html><title>site</title>\n"),
            ("/index.html?args=/EN", 200, b"<!DOCTYPE html><title>site</title>\n"),
            ("/style.css", 200, b"body { color: #bbb; }\n" * 50),
            ("/out.txt", 404, None),
            ("/nothing.txt", 404, None),
            ("/../outside/secret.txt", 404, None),
            ("/%2e%2e/outside/secret.txt", 404, None),
            ("/..%2Foutside%2Fsecret.txt", 404, None),
            ("//etc/passwd", 404, None),
            ("/sub/deep.txt", 404, None),
            ("/sub", 404, None),
            ("/.hidden", 404, None),
            ("/page.css.gz", 404, None),
            ("/index.html%00.css", 404, None),
            ("/%69ndex.html", 200, b"<!DOCTYPE html><title>site</title>\n"),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got, _, content = self.served.get(path)
                self.assertEqual(got, status)
                self.assertNotIn(b"not the site", content)
                if body is not None:
                    self.assertEqual(content, body)

    def test_a_precompressed_copy_only_when_it_is_the_sites_and_up_to_date(self):
        status, headers, body = self.served.get("/page.css", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, headers.get("Content-Encoding"), body), (200, "gzip", b"gzip copy of page.css"))
        self.assertEqual(headers["Content-Type"], "text/css; charset=utf-8")
        self.assertIn("Accept-Encoding", headers["Vary"])
        # index.html.gz links out of the site: the page itself is sent.
        status, headers, body = self.served.get("/index.html", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, headers.get("Content-Encoding")), (200, None))
        self.assertEqual(body, b"<!DOCTYPE html><title>site</title>\n")

    def test_validators(self):
        _, headers, _ = self.served.get("/index.html")
        tag, modified = headers["ETag"], headers["Last-Modified"]
        stamp = email.utils.parsedate_to_datetime(modified).timestamp()
        later = email.utils.formatdate(stamp + 3600, usegmt=True)
        earlier = email.utils.formatdate(stamp - 1, usegmt=True)
        cases = [
            ("the same date", {"If-Modified-Since": modified}, 304),
            ("a later date", {"If-Modified-Since": later}, 304),
            ("an earlier date", {"If-Modified-Since": earlier}, 200),
            ("a date that is none", {"If-Modified-Since": "yesterday"}, 200),
            ("a date without its zone", {"If-Modified-Since": modified.replace(" GMT", "")}, 200),
            ("the tag", {"If-None-Match": tag}, 304),
            ("the tag, weak", {"If-None-Match": "W/" + tag}, 304),
            ("the tag in a list", {"If-None-Match": f'"other", {tag}'}, 304),
            ("any tag", {"If-None-Match": "*"}, 304),
            ("another tag", {"If-None-Match": '"other"'}, 200),
            ("another tag beats the date", {"If-None-Match": '"other"', "If-Modified-Since": later}, 200),
            ("the tag with an earlier date", {"If-None-Match": tag, "If-Modified-Since": earlier}, 304),
        ]
        for what, asked, status in cases:
            with self.subTest(what):
                got, headers, body = self.served.get("/index.html", asked)
                self.assertEqual(got, status)
                self.assertEqual(headers["ETag"], tag)
                if status == 304:
                    self.assertEqual(body, b"")
        # Each coding has a tag of its own.
        _, gz, _ = self.served.get("/page.css", {"Accept-Encoding": "gzip"})
        _, plain, _ = self.served.get("/page.css")
        self.assertNotEqual(gz["ETag"], plain["ETag"])
        self.assertEqual(self.served.get("/page.css", {"If-None-Match": gz["ETag"]})[0], 200)

    def test_requests_one_after_another_on_one_connection(self):
        with self.served.connect() as sock:
            sock.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\nHEAD /style.css HTTP/1.1\r\nHost: x\r\n\r\n")
            stream = sock.makefile("rb")
            self.assertEqual(read_response(stream), (200, "35", b"<!DOCTYPE html><title>site</title>\n"))
            self.assertEqual(read_response(stream, head_only=True), (200, "1100", b""))
            sock.sendall(b"GET /style.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            self.assertEqual(read_response(stream), (200, "1100", b"body { color: #bbb; }\n" * 50))
            self.assertEqual(stream.read(), b"", "closed after the request that asked for it")

    def test_bad_requests_are_refused_and_closed(self):
        cases = [
            ("a request line of two words", b"GET /\r\n\r\n", b"400"),
            ("another protocol", b"GET / HTTP/2.0\r\n\r\n", b"505"),
            ("a header without its colon", b"GET / HTTP/1.1\r\nHost x\r\n\r\n", b"400"),
            ("a method it does not serve", b"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", b"405"),
            ("a head too large", b"GET / HTTP/1.1\r\nX-Long: " + b"a" * 40000 + b"\r\n\r\n", b"431"),
        ]
        for what, request, status in cases:
            with self.subTest(what), self.served.connect() as sock:
                sock.sendall(request)
                answer = b""
                while True:
                    part = sock.recv(65536)
                    if not part:
                        break
                    answer += part
                self.assertTrue(answer.startswith(b"HTTP/1.1 " + status), answer[:80])


class LoadTest(unittest.TestCase):
    """The server under idle clients and clients that stop reading."""

    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="tavelon-serve-"))
        (cls.work / "index.html").write_text("<!DOCTYPE html><title>site</title>\n")
        (cls.work / "big.data").write_bytes(os.urandom(32 << 20))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def serves(self, served, rounds=5):
        for _ in range(rounds):
            status, _, body = served.get("/index.html")
            self.assertEqual((status, body), (200, b"<!DOCTYPE html><title>site</title>\n"))

    def test_idle_connections_are_closed(self):
        served = Served([self.work], "--idle-timeout", "2")
        try:
            baseline = served.descriptors()
            silent = served.connect()
            partial = served.connect()
            partial.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n")  # a head that never ends
            kept = served.connect()
            kept.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n")  # answered, then left open
            for what, sock in (("a client that sends nothing", silent), ("a head that never ends", partial),
                               ("a kept connection left idle", kept)):
                with self.subTest(what), sock:
                    self.assertTrue(closed_by_server(sock))
            wait_until(lambda: served.descriptors() <= baseline, "the server's descriptors back to their number")
        finally:
            served.close()

    def test_a_client_that_stops_reading_is_let_go(self):
        served = Served([self.work], "--idle-timeout", "2")
        try:
            baseline = served.descriptors()
            stuck = socket.socket()
            stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            stuck.settimeout(PATIENCE)
            stuck.connect(("127.0.0.1", served.port))
            with stuck:
                stuck.sendall(b"GET /big.data HTTP/1.1\r\nHost: x\r\n\r\n")
                self.serves(served)
                wait_until(lambda: served.descriptors() <= baseline, "the stuck connection closed")
            self.serves(served)
        finally:
            served.close()

    def test_many_idle_clients_one_thread(self):
        own, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
        clients = min(1100, own - 100)
        served = Served([self.work], "--idle-timeout", "3600")
        idle = []
        try:
            self.serves(served, 1)
            threads = served.threads()
            for _ in range(clients):
                idle.append(served.connect())
            self.serves(served)
            self.assertLessEqual(served.threads(), threads, f"threads with {clients} idle clients")
            print(f"{clients} idle clients: {served.threads()} thread(s), {served.descriptors()} descriptors", file=sys.stderr)
        finally:
            for sock in idle:
                sock.close()
            served.close()

    def test_out_of_descriptors_it_keeps_serving(self):
        # 64 descriptors for the server and more idle clients than that, kept open for the whole test.
        for clients in (70, 200):
            with self.subTest(clients=clients):
                served = Served([self.work], "--idle-timeout", "3600", descriptors=64)
                idle = []
                try:
                    for _ in range(clients):
                        idle.append(served.connect())
                    before = served.cpu_seconds()
                    started = time.monotonic()
                    self.serves(served, 20)
                    # A spinning server shows here; reported, not asserted (the machine may be loaded).
                    print(f"{clients} idle clients at 64 descriptors: 20 requests answered, the server used "
                          f"{served.cpu_seconds() - before:.2f} s of CPU in {time.monotonic() - started:.2f} s",
                          file=sys.stderr)
                    self.assertLessEqual(served.descriptors(), 64)
                finally:
                    for sock in idle:
                        sock.close()
                    served.close()


if __name__ == "__main__":
    unittest.main()
