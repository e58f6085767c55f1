#!/usr/bin/env python3
"""Checks the layers: every project include under src/ must follow the allowed table.

Each file belongs to a unit (its folder, and for the platform its top level,
machine/ or private/); a unit may include only the units the table names. The
program runs down shell > images > game > library > graphics > toolkit > mouse
onto the platform's program-facing headers (src/platform/*.h); the platform
includes only the platform; the hosts include the hosts below them and the
platform's top level and machine/, and the operating-system layer (host/os),
which includes only itself and is the one place for a system header of one
platform (SYSTEM_HEADERS: <unistd.h>, <windows.h>, ...). The program, and the
platform's headers that it includes, see only the standard headers of
PROGRAM_STANDARD: no files, clocks, threads, environment or output of their
own, which are the machine's to give.
Exits 1 with one line an offending include.

  check_includes.py [--root DIR]   (DIR holds src/; default: the repository)
"""

import argparse
import pathlib
import re
import sys

def program_folders():
    """The program's folders, in their order, from the one line the build reads too."""
    text = (pathlib.Path(__file__).resolve().parent.parent / "cmake" / "program_folders.cmake").read_text()
    return re.search(r"set\(TAVELON_PROGRAM_FOLDERS ([^)]+)\)", text).group(1).split()


PROGRAM = program_folders()
PLATFORM = "platform"
# What the program may take from the standard library: containers, text and
# arithmetic. Files, time, threads, the environment and output come through
# the platform, as they came through DOS and the BIOS.
PROGRAM_STANDARD = {
    "algorithm", "array", "bitset", "cctype", "climits", "cstddef", "cstdint", "cstring", "functional",
    "initializer_list", "iterator", "limits", "memory", "new", "numeric", "optional", "span", "string",
    "string_view", "type_traits", "utility", "vector",
}
MACHINE = "platform/machine"
PRIVATE = "platform/private"
OS = "host/os"
# The headers of one operating system's own interface (POSIX's, Windows'):
# only the operating-system layer includes them. Libraries' headers (SDL,
# X11, Emscripten) belong to the back end that uses them.
SYSTEM_HEADERS = {
    "aio.h", "arpa/inet.h", "dirent.h", "dlfcn.h", "fcntl.h", "fnmatch.h", "glob.h", "grp.h", "libgen.h",
    "netdb.h", "poll.h", "pthread.h", "pwd.h", "sched.h", "semaphore.h", "signal.h", "spawn.h", "strings.h",
    "syslog.h", "termios.h", "unistd.h", "utime.h", "wordexp.h",
    "direct.h", "io.h", "process.h", "windows.h", "winbase.h", "wincon.h", "winuser.h", "shlobj.h",
    "shellapi.h", "knownfolders.h", "fileapi.h", "processenv.h", "libloaderapi.h", "synchapi.h", "objbase.h",
}
SYSTEM_FOLDERS = ("sys/", "linux/", "netinet/", "mach/", "mach-o/")


def is_system_header(target):
    name = target.lower()
    return name in SYSTEM_HEADERS or name.startswith(SYSTEM_FOLDERS)


def allowed_table():
    """Unit -> (what its headers may include, what its sources may include)."""
    table = {}
    for i, unit in enumerate(PROGRAM):
        below = PROGRAM[i:] + [PLATFORM]
        table[unit] = (below, below)
    # A program-facing header reaches the program, so it includes only its like.
    table[PLATFORM] = ([PLATFORM], [PLATFORM, MACHINE, PRIVATE])
    # A machine header reaches the hosts, which never see private/.
    table[MACHINE] = ([PLATFORM, MACHINE], [PLATFORM, MACHINE, PRIVATE])
    table[PRIVATE] = ([PLATFORM, MACHINE, PRIVATE],) * 2
    hosts_see = [PLATFORM, MACHINE, OS]
    table[OS] = ([OS],) * 2
    table["host/common"] = (["host/common"] + hosts_see,) * 2
    for back_end in ["headless", "sdl", "web"]:
        table["host/" + back_end] = (["host/" + back_end, "host/common"] + hosts_see,) * 2
    table["host"] = (["host", "host/common", "host/headless", "host/sdl", "host/web"] + hosts_see,) * 2
    # The entry point: the program's start and the host's main.
    table["main"] = (["shell", "host"],) * 2
    return table


def unit_of(relative):
    """The unit of a path relative to src/ ("game/board.h" -> "game"), or None."""
    parts = relative.split("/")
    if len(parts) == 1:
        return "main" if parts[0] == "main.cpp" else None
    if parts[0] in (PLATFORM, "host") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def sees_program_standard_only(unit, path):
    """The program's files and the platform's program-facing headers, which the program includes."""
    return unit in PROGRAM or (unit == PLATFORM and path.suffix == ".h")


def label(unit):
    return {PLATFORM: "platform/*.h", "main": "src/main.cpp"}.get(unit, unit)


def describe(units):
    names = {PLATFORM: "the platform's program-facing headers (platform/*.h)",
             MACHINE: "platform/machine", PRIVATE: "platform/private"}
    shown = [names.get(u, u) for u in units]
    return shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + " and " + shown[-1]


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check(root):
    src = root / "src"
    table = allowed_table()
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    errors = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        unit = unit_of(relative)
        if unit not in table:
            errors.append(f"src/{relative}: in no layer of the table (a new folder goes into tools/check_includes.py)")
            continue
        may = table[unit][0 if path.suffix == ".h" else 1]
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, target = match.groups()
            where = f"src/{relative}:{number}: #include {quote}{target}{'>' if quote == '<' else quote}"
            first = target.split("/")[0]
            if quote == "<" and first not in folders:
                if unit != OS and is_system_header(target):
                    errors.append(f"{where}: a system header of one platform; only {OS} includes those "
                                  "(tools/check_includes.py, SYSTEM_HEADERS)")
                elif sees_program_standard_only(unit, path) and target not in PROGRAM_STANDARD:
                    errors.append(f"{where}: the program sees only the standard headers of PROGRAM_STANDARD "
                                  "in tools/check_includes.py")
                continue  # a system or library header
            if quote == '"' and ("/" not in target or ".." in target.split("/")):
                errors.append(f"{where}: a project include names its file from src/ (folder/file.h)")
                continue
            if first not in folders:
                errors.append(f"{where}: no folder src/{first}")
                continue
            target_unit = unit_of(target)
            if target_unit not in may:
                errors.append(f"{where}: {label(unit)} may include only {describe(may)}")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    errors = check(args.root)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} include(s) outside the layers' table (docs/architecture.md)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
