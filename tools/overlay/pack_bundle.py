#!/usr/bin/env python3
"""Packs a folder of overlay source files into an overlay bundle.

A bundle is a POSIX ustar archive whose entries the wrapper's asset library
registers in archive order, by entry name:

  NAME.xml   a document (UTF-8)
  NAME.png   a picture
  NAME.ttf / NAME.otf   a font: packed as the marker entry "NAMEfontdef"
             (its text names the family to register; empty takes the face's
             own family name) followed by the face itself under
             "NAME.tar"
  anything else: a data entry under its file name

The order of the entries is the order of the lines of the folder's
"order.txt" when it has one (the file itself is not packed), else the file
names sorted. Only plain files directly inside the folder are packed.
Output is byte-for-byte reproducible.

    pack_bundle.py SOURCE_FOLDER OUTPUT.tar [--family NAME=FAMILY ...]
"""

import argparse
import io
import os
import sys
import tarfile

BUNDLE_EXTENSION = ".tar"
FONT_SUFFIXES = (".ttf", ".otf")


def entry_order(folder):
    order_file = os.path.join(folder, "order.txt")
    if os.path.isfile(order_file):
        with open(order_file, encoding="utf-8") as f:
            names = [line.strip() for line in f if line.strip()]
    else:
        names = sorted(n for n in os.listdir(folder) if n != "order.txt")
    for name in names:
        path = os.path.join(folder, name)
        if os.path.dirname(name) or not os.path.isfile(path):
            sys.exit(f"pack_bundle: {name} is not a plain file of {folder}")
    return names


def add(tar, name, data):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    info.mode = 0o644
    info.mtime = 0
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    tar.addfile(info, io.BytesIO(data))


def pack(folder, output, families):
    with open(output + ".tmp", "wb") as raw:
        with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
            for name in entry_order(folder):
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                stem, suffix = os.path.splitext(name)
                if suffix.lower() in FONT_SUFFIXES:
                    add(tar, stem + "fontdef", families.get(stem, "").encode("utf-8"))
                    add(tar, stem + BUNDLE_EXTENSION, data)
                else:
                    add(tar, name, data)
    os.replace(output + ".tmp", output)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("output")
    parser.add_argument("--family", action="append", default=[], help="FONTSTEM=Family name")
    args = parser.parse_args()
    families = {}
    for item in args.family:
        stem, _, family = item.partition("=")
        families[stem] = family
    pack(args.folder, args.output, families)


if __name__ == "__main__":
    main()
