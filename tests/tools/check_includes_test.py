#!/usr/bin/env python3
"""The layers' include check: each kind of edge it must refuse or let pass, on a small tree of its own."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_includes.py"

# (file under src/, the include it makes, the error's text or None when allowed)
CASES = [
    ("game/board.cpp", "host/common/protocol.h", "game may include only game, library, graphics, toolkit, mouse"),
    ("shell/program.cpp", "platform/machine/video_state.h", "shell may include only"),
    ("toolkit/keys.cpp", "platform/private/dos_path.h", "toolkit may include only"),
    ("game/board.cpp", "images/slideshow.h", "game may include only"),
    ("mouse/mouse.cpp", "toolkit/keys.h", "mouse may include only mouse and the platform's"),
    ("library/library_files.h", "game/board.h", "library may include only"),
    ("platform/console.h", "platform/machine/clock.h", "platform/*.h may include only the platform's"),
    ("platform/machine/video_state.h", "platform/private/dos_path.h", "platform/machine may include only"),
    ("platform/console.cpp", "toolkit/keys.h", "platform/*.h may include only"),
    ("host/common/pacing.cpp", "platform/private/dos_path.h", "host/common may include only"),
    ("host/sdl/sdl_host.cpp", "host/web/web_host.h", "host/sdl may include only"),
    ("host/common/pacing.cpp", "host/sdl/sdl_host.h", "host/common may include only"),
    ("host/web/web_host.cpp", "game/board.h", "host/web may include only"),
    ("host/os/system.h", "host/common/protocol.h", "host/os may include only host/os"),
    ("host/os/posix_system.cpp", "platform/machine/clock.h", "host/os may include only host/os"),
    ("game/board.cpp", "board.h", "names its file from src/"),
    ("game/board.cpp", "../host/common/protocol.h", "names its file from src/"),
    ("shell/program.cpp", "images/slideshow.h", None),
    ("images/slideshow.cpp", "game/board.h", None),
    ("game/board.cpp", "library/library_files.h", None),
    ("mouse/mouse.cpp", "platform/mouse_driver.h", None),
    ("platform/console.cpp", "platform/machine/clock.h", None),
    ("platform/machine/clock.cpp", "platform/private/dos_path.h", None),
    ("host/sdl/sdl_host.cpp", "platform/machine/video_state.h", None),
    ("host/host_main.cpp", "host/web/web_host.h", None),
    ("host/common/stop_signals.cpp", "host/os/system.h", None),
    ("host/sdl/sdl_window.cpp", "host/os/system.h", None),
    ("host/headless/standard_input.cpp", "host/os/system.h", None),
    ("main.cpp", "shell/program.h", None),
]


# Every layer's folder, so that each include names a folder that is there.
FOLDERS = ["shell", "images", "game", "library", "graphics", "toolkit", "mouse",
           "platform/machine", "platform/private", "host/common", "host/os"]


def check_tree(files):
    """Runs the check on a tree of the layers' folders holding files ({path under src/: text})."""
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root) / "src"
        for folder in FOLDERS:
            (src / folder).mkdir(parents=True)
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        return subprocess.run([sys.executable, str(CHECK), "--root", root], capture_output=True, text=True)


class IncludeCheck(unittest.TestCase):
    def test_each_edge(self):
        for source, target, error in CASES:
            with self.subTest(f"{source} includes {target}"):
                result = check_tree({source: f'// A file.\n#include "{target}"\n'})
                if error is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f'src/{source}:2: #include "{target}": ', result.stderr)
                    self.assertIn(error, result.stderr)

    def test_a_file_outside_every_layer(self):
        result = check_tree({"extras/x.cpp": "// A file.\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/extras/x.cpp: in no layer of the table", result.stderr)

    def test_a_project_header_in_angle_brackets_is_checked_too(self):
        result = check_tree({"game/x.cpp": "#include <host/common/protocol.h>\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/game/x.cpp:1: #include <host/common/protocol.h>: game may include only", result.stderr)

    def test_the_program_sees_only_its_standard_headers(self):
        # (file, header, refused): the program and the platform's program-facing headers are held to the list;
        # the platform's sources and the hosts are not.
        cases = [
            ("game/x.cpp", "fstream", True), ("toolkit/x.h", "filesystem", True), ("shell/x.cpp", "cstdlib", True),
            ("images/x.cpp", "thread", True), ("mouse/x.cpp", "chrono", True), ("platform/x.h", "cstdio", True),
            ("game/x.cpp", "cstdint", False), ("library/x.h", "string_view", False),
            ("platform/x.cpp", "fstream", False), ("host/common/x.cpp", "chrono", False),
        ]
        for source, header, refused in cases:
            with self.subTest(f"{source} includes <{header}>"):
                result = check_tree({source: f"// A file.\n#include <{header}>\n"})
                if refused:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"src/{source}:2: #include <{header}>: the program sees only", result.stderr)
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)

    def test_system_headers_only_in_the_operating_system_layer(self):
        # (file, header, refused): a system header of one platform anywhere but host/os is refused,
        # whatever its spelling; the standard library's and the back ends' libraries' are not.
        cases = [
            ("host/common/x.cpp", "unistd.h", True), ("host/sdl/x.cpp", "sys/file.h", True),
            ("host/headless/x.cpp", "poll.h", True), ("host/web/x.h", "fcntl.h", True),
            ("host/host_main.cpp", "signal.h", True), ("host/common/x.cpp", "Windows.h", True),
            ("platform/machine/x.cpp", "dlfcn.h", True), ("host/sdl/x.cpp", "io.h", True),
            ("host/os/posix_system.cpp", "unistd.h", False), ("host/os/windows_system.cpp", "windows.h", False),
            ("host/common/x.cpp", "csignal", False), ("host/sdl/x.cpp", "SDL.h", False),
            ("host/sdl/x.cpp", "X11/Xlib.h", False), ("host/web/x.cpp", "emscripten.h", False),
        ]
        for source, header, refused in cases:
            with self.subTest(f"{source} includes <{header}>"):
                result = check_tree({source: f"// A file.\n#include <{header}>\n"})
                if refused:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"src/{source}:2: #include <{header}>: a system header of one platform; "
                                  "only host/os includes those", result.stderr)
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
