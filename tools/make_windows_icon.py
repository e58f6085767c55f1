#!/usr/bin/env python3
"""Makes the Windows icon (.ico) of the desktop icon's PNG sizes: each image kept as its PNG, as Windows reads them.

  make_windows_icon.py OUTPUT PNG...
"""

import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_windows_icon.py: {name} is no PNG")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"make_windows_icon.py: {name} is larger than an icon may be (256 pixels)")
        images.append((width, height, data))
    images.sort()
    out = struct.pack("<HHH", 0, 1, len(images))  # reserved, an icon, the count
    offset = 6 + 16 * len(images)
    for width, height, data in images:
        # A side of 256 is written as 0; no palette; one plane; 32 bits a pixel.
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
