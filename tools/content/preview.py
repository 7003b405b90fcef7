#!/usr/bin/python3
"""Composes levels of a built pack the way the game's loader reads them, for
a look by eye:

    /usr/bin/python3 tools/content/preview.py [--content content] [--scale 1] [--mark] LEVEL... -o OUT_DIR

It reads only the pack (game/sceneData.xml, the atlases, the backgrounds and
foregrounds of levels/other/), follows the scene parse rules (trimmed names,
skipped alternates and "Background_back", "Foreground_back" drawn from fg<n>,
ghosts shown at full alpha) and writes OUT_DIR/level<N>.png. With --mark the
findable objects get a red outline and the list of names is printed.
"""

import argparse
import os
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw


def kept_items(scene):
    for item in scene.findall("item"):
        name = item.get("name", "").strip(" ")
        source = item.get("source", "")
        loc = source.find("location")
        if item.get("multiLocation") == "true" and loc > 0:
            continue
        if name == "Background_back":
            continue
        typ = item.get("type", "")
        if typ == "normal ":
            typ = "normal"
        if name == "Foreground_back":
            typ = "foreground"
        yield name, typ, int(item.get("x")), int(item.get("y"))


def compose(content, n, t, mark=False):
    root = ET.parse(os.path.join(content, "game", "sceneData.xml")).getroot()
    scene = [s for s in root.findall("scene") if s.get("name") == str(n)][0]
    atlas = ET.parse(os.path.join(content, "game", f"{t}x", f"scene{n}.xml")).getroot()
    sheet = Image.open(os.path.join(content, "levels", "other", f"{t}x", atlas.get("imagePath"))).convert("RGBA")
    regions = {st.get("name"): tuple(int(st.get(k)) for k in ("x", "y", "width", "height"))
               for st in atlas.findall("SubTexture")}
    img = Image.open(os.path.join(content, "game", f"{t}x", f"bg{n}.jpg")).convert("RGBA")
    boxes = []
    names = []
    for name, typ, x, y in kept_items(scene):
        # at 1x the corner is (int(x / 2), int(y / 2)); the game draws the 2x
        # art at twice its size at (2x, 2y), which in pixels of the 2x art
        # is (x, y)
        left, top = (int(x / 2), int(y / 2)) if t == 1 else (x, y)
        if typ == "foreground":
            path = os.path.join(content, "levels", "other", f"{t}x", f"fg{n}.png")
            if os.path.exists(path):
                pic = Image.open(path).convert("RGBA")
                _paste(img, pic, left, top)
            continue
        if name not in regions:
            print(f"level {n}: no picture for '{name}'")
            continue
        rx, ry, rw, rh = regions[name]
        pic = sheet.crop((rx, ry, rx + rw, ry + rh))
        _paste(img, pic, left, top)
        if typ == "normal":
            boxes.append((left, top, left + rw, top + rh))
            names.append(name)
    if mark:
        d = ImageDraw.Draw(img)
        for b in boxes:
            d.rectangle(b, outline=(255, 0, 0, 255), width=2)
    return img.convert("RGB"), names


def _paste(dst, src, x, y):
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.width, x + src.width), min(dst.height, y + src.height)
    if x0 < x1 and y0 < y1:
        dst.alpha_composite(src.crop((x0 - x, y0 - y, x1 - x, y1 - y)), (x0, y0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("levels", nargs="+", type=int)
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.dirname(here)), "content"))
    ap.add_argument("--scale", type=int, default=1, choices=(1, 2))
    ap.add_argument("--mark", action="store_true")
    ap.add_argument("-o", "--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for n in args.levels:
        img, names = compose(args.content, n, args.scale, args.mark)
        img.save(os.path.join(args.out, f"level{n}.png"))
        print(f"level {n}: {len(names)} to find: " + ", ".join(names))


if __name__ == "__main__":
    main()
