#!/usr/bin/env python3
"""The release's version, said once in CMakeLists.txt, is the one the package's files give.

  versions_agree.py VERSION SOURCE_DIR   (VERSION: the project's, MAJOR.MINOR.PATCH)
"""
import re
import sys
from pathlib import Path


def main() -> int:
    version, source = sys.argv[1], Path(sys.argv[2])
    short = ".".join(version.split(".")[:2])
    packaging = source / "packaging"
    found = {
        "packaging/changelog (its newest entry)":
            re.search(r"^tavelon \(([^)]+)\)", (packaging / "changelog").read_text(encoding="utf-8"), re.M),
        "packaging/io.github.tavelon.tavelon.metainfo.xml (its first release)":
            re.search(r'<release version="([^"]+)"',
                      (packaging / "io.github.tavelon.tavelon.metainfo.xml").read_text(encoding="utf-8")),
        "packaging/tavelon.6 (its .TH line)":
            re.search(r'^\.TH \S+ \S+ \S+ "TAVELON ([^"]+)"', (packaging / "tavelon.6").read_text(encoding="utf-8"),
                      re.M),
    }
    expected = {name: short if name.endswith("(its .TH line)") else version for name in found}
    wrong = [f"{name}: {match.group(1) if match else 'no version found'}, not {expected[name]}"
             for name, match in found.items() if not match or match.group(1) != expected[name]]
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        print(f"the release is {version} (CMakeLists.txt's project()): update the files above", file=sys.stderr)
        return 1
    print(f"every packaging file gives {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
