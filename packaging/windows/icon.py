#!/usr/bin/env python3
"""Writes the exe's icon: the program icon's own images (32 x 32 and 16 x 16), and the larger
sizes that Explorer shows (48, 256) from the drawn PNGs, stored as PNG as Windows allows.

Usage: icon.py OUT.ico PROGRAM.ico PNG...
"""

import struct
import sys


def main(out, ico, pngs):
    with open(ico, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        sys.exit(f"{ico} is not an icon")
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data,
                                                                          6 + 16 * i)
        images.append(((w, h, colours, planes, bits), data[offset:offset + size]))
    for png in pngs:
        with open(png, "rb") as f:
            blob = f.read()
        if blob[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"{png} is not a PNG")
        w, h = struct.unpack_from(">II", blob, 16)
        # 0 stands for 256 in the directory.
        images.append(((w % 256, h % 256, 0, 1, 32), blob))

    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for (w, h, colours, planes, bits), blob in images:
        directory += struct.pack("<BBBBHHII", w, h, colours, 0, planes, bits, len(blob),
                                 offset + len(blobs))
        blobs += blob
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + directory + blobs)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
