#!/usr/bin/env python3
"""Says which tests of the given builds did not run, and why, from ctest's JUnit files.

make test ends with it, so that a run that skipped something says so in its last lines.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

RESULTS = Path("Testing") / "results.xml"


def reason(output: str) -> str:
    """The skip's own words: a test's line after "Skipped", a script's "skipped: ..." line, else its last line."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1]
        if line.lower().startswith("skipped:") or line.lower().startswith("skipped "):
            return line
    return lines[-1] if lines else "no reason given"


def main() -> int:
    skipped = []
    for build in sys.argv[1:]:
        path = Path(build) / RESULTS
        if not path.is_file():
            continue
        for case in ET.parse(path).getroot().iter("testcase"):
            if case.get("status") != "notrun":
                continue
            name = case.get("name", "?").split("  #")[0]
            skipped.append(f"  {build}: {name}: {reason(case.findtext('system-out') or '')}")
    if skipped:
        print(f"Skipped, {len(skipped)} test{'s' if len(skipped) > 1 else ''}:")
        print("\n".join(skipped))
    else:
        print("No test was skipped.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
