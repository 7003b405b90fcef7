#!/usr/bin/env python3
"""The wrapper's packaged promotion overlays.

Each overlay has a source folder under tools/overlay/sources/NAME/: its
document NAME.xml (written by hand), the pictures it uses (drawn here) and
order.txt (the entry order of its bundle). This script draws the pictures
into the folders that use them and packs every folder into
content/wrapper/overlays/NAME.tar with pack_bundle.py. Deterministic; run
from anywhere:

    /usr/bin/python3 tools/overlay/draw_overlays.py          # draw and pack
    /usr/bin/python3 tools/overlay/draw_overlays.py --pack   # pack only (no PIL needed)
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SOURCES = os.path.join(HERE, "sources")
OUT = os.path.join(REPO, "content", "wrapper", "overlays")

sys.path.insert(0, HERE)
import pack_bundle  # noqa: E402

# The pictures each overlay's menus name.
PICTURES = {
    "notifyDynamic": ["smallHappy.png", "smallSad.png", "smallSmoke.png", "closeButton.png"],
    "notifyHiddenObject": ["smallHappy.png", "smallSad.png", "smallSmoke.png"],
    "quickLaunch": ["smallHappy.png", "smallSmoke.png"],
    "rewardedVideoTesting": [],
    "message": ["closeButton.png"],
}

# Drawn at four times the size and reduced, for smooth edges.
SS = 4


def canvas(w, h):
    from PIL import Image
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    from PIL import Image
    return img.resize((w, h), Image.LANCZOS)


def face(happy):
    from PIL import ImageDraw
    w = h = 84
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    s = SS
    body = (255, 206, 64, 255) if happy else (120, 170, 230, 255)
    rim = (176, 112, 18, 255) if happy else (44, 84, 150, 255)
    d.ellipse([3 * s, 3 * s, 81 * s, 81 * s], fill=body, outline=rim, width=4 * s)
    # Eyes, with a glint.
    for cx in (29, 55):
        d.ellipse([(cx - 6) * s, 28 * s, (cx + 6) * s, 42 * s], fill=(40, 30, 24, 255))
        d.ellipse([(cx - 2) * s, 30 * s, (cx + 2) * s, 34 * s], fill=(255, 255, 255, 255))
    if happy:
        d.arc([20 * s, 34 * s, 64 * s, 66 * s], 20, 160, fill=(90, 40, 20, 255), width=5 * s)
        for cx in (18, 66):
            d.ellipse([(cx - 7) * s, 46 * s, (cx + 7) * s, 56 * s], fill=(255, 150, 110, 160))
    else:
        d.arc([24 * s, 52 * s, 60 * s, 76 * s], 200, 340, fill=(30, 40, 80, 255), width=5 * s)
        d.polygon([(60 * s, 44 * s), (56 * s, 54 * s), (64 * s, 54 * s)], fill=(210, 240, 255, 255))
        d.ellipse([56 * s, 50 * s, 64 * s, 58 * s], fill=(210, 240, 255, 255))
    return finish(img, w, h)


def smoke():
    from PIL import ImageDraw
    w, h = 100, 110
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    s = SS
    # A lamp with a curl of smoke rising from it.
    for i, (cx, cy, r) in enumerate([(50, 76, 14), (44, 60, 12), (56, 46, 13), (46, 30, 12), (58, 16, 10)]):
        shade = 200 + i * 10
        d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                  fill=(shade, shade, shade + 10 if shade < 245 else 255, 170))
    d.pieslice([22 * s, 78 * s, 78 * s, 118 * s], 180, 360, fill=(196, 140, 58, 255), outline=(120, 80, 30, 255),
               width=2 * s)
    d.rectangle([44 * s, 88 * s, 56 * s, 98 * s], fill=(150, 100, 40, 255))
    d.polygon([(76 * s, 98 * s), (96 * s, 86 * s), (92 * s, 96 * s), (78 * s, 104 * s)], fill=(196, 140, 58, 255))
    d.rectangle([26 * s, 98 * s, 74 * s, 104 * s], fill=(120, 80, 30, 255))
    return finish(img, w, h)


def close_button():
    from PIL import ImageDraw
    w = h = 50
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    s = SS
    d.ellipse([6 * s, 6 * s, 44 * s, 44 * s], fill=(200, 40, 40, 255), outline=(255, 255, 255, 255), width=3 * s)
    arm = 8
    for a in (45, 135):
        dx, dy = math.cos(math.radians(a)) * arm, math.sin(math.radians(a)) * arm
        d.line([((25 - dx) * s, (25 - dy) * s), ((25 + dx) * s, (25 + dy) * s)], fill=(255, 255, 255, 255),
               width=5 * s)
    return finish(img, w, h)


def draw():
    drawn = {
        "smallHappy.png": face(True),
        "smallSad.png": face(False),
        "smallSmoke.png": smoke(),
        "closeButton.png": close_button(),
    }
    for overlay, names in PICTURES.items():
        for name in names:
            drawn[name].save(os.path.join(SOURCES, overlay, name), "PNG", optimize=True)


def pack():
    os.makedirs(OUT, exist_ok=True)
    for overlay in PICTURES:
        pack_bundle.pack(os.path.join(SOURCES, overlay), os.path.join(OUT, overlay + pack_bundle.BUNDLE_EXTENSION), {})


if __name__ == "__main__":
    if "--pack" not in sys.argv[1:]:
        draw()
    pack()
