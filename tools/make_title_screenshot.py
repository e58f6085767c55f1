#!/usr/bin/python3
"""Makes docs/screenshots/window-title.png: the game in its window, title bar and all, while a game runs.

With --opponent LEVEL it makes docs/screenshots/window-computer.png instead:
a game of pairs against the computer, the player's cards turned in slot
order (learnt headless from the game's reports) until a miss passes the
turn, then the window taken while the computer's hand is on its way.

A real run: the headless game (DOS clock 12:00:00.00, a scratch copy of data/)
is played first to learn the deals: a game of variant 1.1 won (one miss, then
every pair), then a second one begun (a miss, two pairs). The same commands then
run in the window, under a virtual X server with a small window manager for the
title bar, as a --script: the same clock gives the same deals, so the window
plays the same games and keeps the first in its own results file. Once the
script is done the window is taken with its frame. The titles seen on the way
and the --stats table of the window's results are printed for the README.

Needs Xvfb, openbox (the window manager, only for this picture), xdotool and
ImageMagick's import: apt-get install xvfb openbox xdotool imagemagick.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import make_screenshots as shots  # noqa: E402  the headless game and its board


class RecordedGame(shots.Game):
    """The headless game, keeping every command that runs the program (not the looks) for the window's script."""

    def __init__(self, binary, directory):
        super().__init__(binary, directory)
        self.script = []

    def command(self, line):
        if not line.startswith(("shot ", "screen", "quit")):
            self.script.append(line)
        return super().command(line)


def read_pairs(game, raw):
    """The pairs of the game just chosen, read while its faces are shown; then waits for the first pick."""
    game.command("wait 600")
    for _ in range(20):
        game.command("wait 100")
        pairs = shots.pairs_on_show(game.shot(raw)[2])
        if pairs:
            game.command("idle")
            return pairs
    raise RuntimeError("no game of 16 cards on show")


def pick(game, slot):
    x, y = shots.centre(slot)
    game.command("click %d %d" % (x, y))
    game.command("idle")


def learn_script(binary, game_dir, raw):
    """The commands of the two games, found on the headless game."""
    game = RecordedGame(binary, game_dir)
    try:
        shots.pass_start_picture(game)
        game.command("wait 4000")
        game.command("key space")
        game.command("idle")
        # The first game: one miss, then every pair; Enter back to the submenu.
        game.command("key 1")
        game.command("idle")
        game.command("key 1")
        pairs = read_pairs(game, raw)
        pick(game, pairs[0][0])
        pick(game, pairs[1][0])
        for pair in pairs:
            for slot in pair:
                pick(game, slot)
        game.command("key enter")
        game.command("idle")
        # The second: a miss, two pairs, the first card of the next turn.
        game.command("key 1")
        pairs = read_pairs(game, raw)
        pick(game, pairs[2][0])
        pick(game, pairs[3][0])
        for pair in pairs[:2]:
            for slot in pair:
                pick(game, slot)
        pick(game, pairs[4][0])
        game.command("mouse 96 200")
        game.command("idle")
    finally:
        game.close()
    return game.script


def start(argv, env, **kw):
    return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def window_title(env):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^TAVELON", "getwindowname"], env=env,
                       capture_output=True, text=True)
    return r.stdout.strip().splitlines()[-1] if r.returncode == 0 and r.stdout.strip() else ""


def make(binary, data, out):
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if shutil.which(tool) is None:
            raise RuntimeError(tool + " is missing: apt-get install xvfb openbox xdotool imagemagick")
    with tempfile.TemporaryDirectory(prefix="tavelon_title_") as scratch:
        game_dir = shots.game_directory(data, scratch)
        script = learn_script(binary, game_dir, os.path.join(scratch, "screen.png"))
        script_file = os.path.join(scratch, "script.txt")
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")

        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "900x640x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        env = dict(os.environ, DISPLAY=":" + number, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_DATA_HOME=os.path.join(scratch, "data"), SDL_AUDIODRIVER="dummy")
        wm = start(["openbox"], env)
        window = None
        try:
            time.sleep(1)
            window = start([binary, "--dir", game_dir, "--clock", "12:00:00.00", "--scale", "1", "--mute",
                            "--script", script_file], env)
            titles = []
            deadline = time.time() + 300
            while time.time() < deadline:
                title = window_title(env)
                if title and (not titles or titles[-1] != title):
                    titles.append(title)
                    print("make_title_screenshot: title: " + title)
                if " - turn 4 - 2 of 8 groups - best " in title:
                    break
                time.sleep(0.05)
            else:
                raise RuntimeError("the window never reached the second game's fourth turn")
            time.sleep(1)  # the last card drawn and shown
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^TAVELON"], env=env,
                                 capture_output=True, text=True).stdout.split()
            os.makedirs(out, exist_ok=True)
            picture = os.path.join(out, "window-title.png")
            subprocess.run(["import", "-window", ids[-1], "-frame", "-strip", picture], env=env, check=True)
            print("make_title_screenshot: " + os.path.relpath(picture))
            stats = subprocess.run([binary, "--stats", "--results",
                                    os.path.join(scratch, "data", "tavelon", "results.tsv")],
                                   capture_output=True, text=True, check=True).stdout
            print(stats, end="")
        finally:
            for p in (window, wm, xvfb):
                if p is not None:
                    p.terminate()
                    p.wait(timeout=30)


def learn_opponent_script(binary, game_dir, level):
    """The commands to the game and the player's first turn, up to the miss that passes it to the computer."""
    game = RecordedGame(binary, game_dir)
    game.process.kill()
    game.process = subprocess.Popen(
        [binary, "--headless", "--dir", game_dir, "--clock", "12:00:00.00", "--opponent", level],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    try:
        shots.pass_start_picture(game)
        for line in ("wait 4000", "key space", "idle", "key 1", "idle", "key 1", "idle"):
            game.command(line)
        places, seen = [], set()
        for line in game.command("reports")[:-1]:
            words = line.split()
            if words[0] == "started":
                places = [tuple(int(v) for v in p.split(",")) for p in words[5:]]
        for slot in range(1, len(places) + 1):
            if game.command("progress")[-1].endswith("Computer's turn"):
                break
            x, y = places[slot - 1]
            game.command("click %d %d" % (x + 32, y - 32))
            seen.add(slot)
        game.command("reports")
    finally:
        game.close()
    return game.script


def make_opponent(binary, data, out, level):
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if shutil.which(tool) is None:
            raise RuntimeError(tool + " is missing: apt-get install xvfb openbox xdotool imagemagick")
    with tempfile.TemporaryDirectory(prefix="tavelon_computer_") as scratch:
        game_dir = shots.game_directory(data, scratch)
        script = [line for line in learn_opponent_script(binary, game_dir, level)
                  if not line.startswith(("progress", "reports"))]
        script_file = os.path.join(scratch, "script.txt")
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "900x640x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        env = dict(os.environ, DISPLAY=":" + number, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_DATA_HOME=os.path.join(scratch, "data"), SDL_AUDIODRIVER="dummy")
        wm = start(["openbox"], env)
        window = None
        try:
            time.sleep(1)
            window = start([binary, "--dir", game_dir, "--clock", "12:00:00.00", "--scale", "1", "--mute",
                            "--opponent", level, "--opponent-seed", "1", "--script", script_file], env)
            deadline = time.time() + 300
            while time.time() < deadline:
                title = window_title(env)
                if title.endswith("Computer's turn"):
                    break
                time.sleep(0.02)
            else:
                raise RuntimeError("the window never reached the computer's turn")
            # The turned cards go back, the computer turns its first card, its hand sets off for the second.
            time.sleep(3.6)
            print("make_title_screenshot: title: " + window_title(env))
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^TAVELON"], env=env,
                                 capture_output=True, text=True).stdout.split()
            os.makedirs(out, exist_ok=True)
            picture = os.path.join(out, "window-computer.png")
            subprocess.run(["import", "-window", ids[-1], "-frame", "-strip", picture], env=env, check=True)
            print("make_title_screenshot: " + os.path.relpath(picture))
        finally:
            for p in (window, wm, xvfb):
                if p is not None:
                    p.terminate()
                    p.wait(timeout=30)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "tavelon"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    ap.add_argument("--opponent", choices=("easy", "fair", "hard"),
                    help="a game against the computer at this level (window-computer.png)")
    args = ap.parse_args()
    if args.opponent:
        make_opponent(args.binary, args.data, args.out, args.opponent)
    else:
        make(args.binary, args.data, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
