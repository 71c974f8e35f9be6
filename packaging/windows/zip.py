#!/usr/bin/env python3
"""Writes the portable zip of a folder, the same from every build of the same files.

Usage: zip.py OUT FOLDER EPOCH

The zip holds FOLDER under its own name: its folders and files in name order, each dated EPOCH
(UTC; a zip's dates have no zone), without owners or Unix modes, as a Windows zip has them.
"""
import os
import sys
import time
import zipfile

# MS-DOS attributes, the ones a Windows zip tool writes.
DIRECTORY = 0x10
ARCHIVE = 0x20


def entry(name, date, attributes):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 0  # MS-DOS: the attributes below, no Unix modes
    info.external_attr = attributes
    return info


def main():
    out, folder, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # A zip cannot date anything before 1980.
    date = time.gmtime(max(epoch, 315532800))[:6]
    parent, top = os.path.split(os.path.normpath(folder))
    names = []
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, parent).replace(os.sep, "/")
        names.append(rel + "/")
        names.extend(f"{rel}/{f}" for f in files)
    # Name order, part by part, so a folder comes right before what it holds.
    names.sort(key=lambda n: n.rstrip("/").split("/"))
    with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            if name.endswith("/"):
                z.writestr(entry(name, date, DIRECTORY), b"")
            else:
                info = entry(name, date, ARCHIVE)
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(parent, name), "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
