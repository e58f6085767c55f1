#!/usr/bin/env python3
"""Random automation-protocol sessions against the headless binary: every command gets exactly one final line.

Each session is a run of the game on a scratch copy of the bundled data, fed
random commands (valid and not, odd blanks, NUL bytes, long lines, text in
any encoding) from a fixed seed, under a time bound. A session fails when
the process crashes or hangs, a sanitizer reports, or the answers are not one
final line per command.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

MAX_LINE = 64 * 1024
BLANKS = b" \t\r\v\f"
KEY_NAMES = ["enter", "esc", "space", "tab", "backspace", "up", "down", "left", "right", "home", "end",
             "pgup", "pgdn", "ins", "del"] + ["f%d" % i for i in range(1, 13)]
PREFIXES = ["", "", "", "ctrl+", "alt+", "shift+", "ctrl+alt+", "CTRL+", "shift+ctrl+"]
BUTTONS = ["left", "right", "middle", "up", "", "LEFT"]
TEXTS = ["hello", "é à ü", "½¼", "€", "日本", "\t", "a b  c", "\x01", "~!@#$%^&*()_+", ""]
PARAMETERS = [[], [], [], ["/DEMO"], ["/?"], ["/GR"], ["!ICO"], ["/USER"]]


def number(rng, small=1000):
    roll = rng.random()
    if roll < 0.7:
        return str(rng.randint(0, small))
    if roll < 0.8:
        return str(rng.randint(-small, -1))
    return rng.choice(["x", "", "1e3", "0x10", "99999999999999999999", "-0", "+5", "1000000001", "１"])


def blank(rng):
    return bytes([rng.choice(BLANKS)]) * rng.randint(1, 2)


def command(rng, shots):
    """One line (without its newline)."""
    kind = rng.randrange(24)
    if kind < 5:
        return b"wait " + number(rng, 400).encode()
    if kind == 5:
        return b"idle" + ((b" " + number(rng, 500).encode()) if rng.random() < 0.7 else b"")
    if kind < 9:
        if rng.random() < 0.8:
            key = rng.choice(PREFIXES) + rng.choice(KEY_NAMES + list("aQz19/=;[`\\!?+ "))
        else:
            key = "".join(rng.choice("+ab1ctrlshift") for _ in range(rng.randint(0, 8)))
        return b"key " + key.encode()
    if kind == 9:
        text = rng.choice(TEXTS).encode()
        if rng.random() < 0.2:
            text += bytes([rng.randrange(256)])
        return b"type " + text
    if kind == 10:
        return b"mouse " + number(rng, 700).encode() + b" " + number(rng, 400).encode()
    if kind == 11:
        words = [b"click", number(rng, 700).encode(), number(rng, 400).encode()]
        if rng.random() < 0.5:
            words.append(rng.choice(BUTTONS).encode())
        return b" ".join(words)
    if kind == 12:
        return rng.choice([b"press ", b"release "]) + rng.choice(BUTTONS).encode()
    if kind == 13:
        name = "".join(rng.choice("abcxyz019._-") for _ in range(rng.randint(1, 10)))
        path = os.path.join(shots, name).encode()
        if rng.random() < 0.2:
            path += b"\0.png"
        if rng.random() < 0.1:
            path = shots.encode()  # a directory
        return b"shot " + path
    if kind == 14:
        return rng.choice([b"pixel ", b"rgb "]) + number(rng, 700).encode() + b" " + number(rng, 400).encode()
    if kind == 15:
        return rng.choice([b"screen", b"cursor", b"tones", b"time", b"said"])
    if kind == 16:
        return rng.choice([b"break", b"close"]) if rng.random() < 0.3 else b"time"
    if kind == 17:
        return rng.choice([b"", b"# a comment", b"  #x", b"\r", b"\v", b"\f", b"\r\r", b" \t\v\f\r"])
    if kind == 18:
        return blank(rng) + rng.choice([b"time", b"cursor", b"wait 5"]) + blank(rng)
    if kind == 19:
        return bytes(rng.randrange(256) for _ in range(rng.randint(1, 20))).replace(b"\n", b"")
    if kind == 20:
        return b"\0" * rng.randint(1, 3) + rng.choice([b"", b"time"])
    if kind == 21:
        size = rng.choice([MAX_LINE - 1, MAX_LINE, MAX_LINE + 1, 3 * MAX_LINE])
        return (b"#" if rng.random() < 0.5 else b"type ") + b"x" * (size - 1)
    if kind == 22:
        return rng.choice([b"wait", b"wait 1 2", b"idle 1 2", b"key", b"key a b", b"mouse 1", b"click",
                           b"shot", b"pixel 1", b"frobnicate", b"QUIT", b"Wait 10"])
    return b"time"


def answers_expected(line):
    """0 for a line the protocol ignores, 1 for a command; 'quit' when it ends the run."""
    if len(line) > MAX_LINE:
        return 1
    if line.endswith(b"\r"):
        line = line[:-1]
    words = list(_split(line))
    if not words or words[0].startswith(b"#"):
        return 0
    return "quit" if words[0] == b"quit" else 1


def _split(line):
    word = b""
    for byte in line:
        if byte in BLANKS:
            if word:
                yield word
            word = b""
        else:
            word += bytes([byte])
    if word:
        yield word


def is_final(line):
    return line == b"ok" or line.startswith((b"ok ", b"exited ", b"error "))


def is_part(line):
    return line.startswith((b"mode ", b"|", b"tone ", b"bell ", b"say "))


def session(rng, binary, data, work, count, timeout):
    drive = os.path.join(work, "c")
    shots = os.path.join(work, "shots")
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(data, drive)
    os.makedirs(shots)
    lines = [command(rng, shots) for _ in range(count)]
    if rng.random() < 0.3:
        lines.append(b"quit")
    expected = 0
    for line in lines:
        kind = answers_expected(line)
        if kind == "quit":
            expected += 1
            break
        expected += kind
    parameters = rng.choice(PARAMETERS)
    clock = "%02d:%02d:%02d.%02d" % (rng.randrange(24), rng.randrange(60), rng.randrange(60), rng.randrange(100))
    # Half the sessions with the assist: its kept clicks and key moves too.
    assist = ["--assist"] if rng.random() < 0.5 else []
    args = [binary, "--headless", "--dir", drive, "--clock", clock] + assist + parameters
    script = b"\n".join(lines) + (b"\n" if rng.random() < 0.8 else b"")
    try:
        run = subprocess.run(args, input=script, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "no end within %d s" % timeout, script
    err = run.stderr.decode("utf-8", "replace")
    if run.returncode < 0:
        return "killed by signal %d" % -run.returncode, script
    for marker in ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"):
        if marker in err:
            return "sanitizer: " + err[:2000], script
    out = run.stdout.split(b"\n")
    if out and out[-1] == b"":
        out.pop()
    finals = 0
    for line in out:
        if is_final(line):
            finals += 1
        elif not is_part(line):
            return "unexpected output line %r" % line[:200], script
    if finals != expected:
        return "%d final lines for %d commands" % (finals, expected), script
    return None, script


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--data", required=True, help="the bundled data directory")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sessions", type=int, default=20)
    parser.add_argument("--commands", type=int, default=40)
    parser.add_argument("--timeout", type=int, default=60, help="seconds a session may take")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    work = tempfile.mkdtemp(prefix="tavelon_fuzz_")
    failures = 0
    try:
        for number_ in range(options.sessions):
            problem, script = session(rng, options.binary, options.data, os.path.join(work, "s"), options.commands,
                                      options.timeout)
            if problem is not None:
                failures += 1
                kept = os.path.join(tempfile.gettempdir(), "tavelon_fuzz_seed%d_session%d.txt" % (options.seed, number_))
                with open(kept, "wb") as f:
                    f.write(script)
                print("session %d: %s (script kept in %s)" % (number_, problem, kept))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d sessions of %d commands, seed %d: %d failed" % (options.sessions, options.commands, options.seed,
                                                             failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
