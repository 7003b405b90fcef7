"""The rewards services' main-menu buttons: the Lootsie button
(lootsieOverlay.png) and the SessionM button (storeButton.png), drawn here.
Each leaves a round badge behind the wrapper's count field, which sits at
x 65, y 70 and is 40 wide.

    python3 tools/content/service_buttons.py [out_dir]   (default content/wrapper)
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

SS = 4  # drawn large, then scaled down smooth
W, H = 112, 104
BADGE = (85, 82, 19)  # centre x, centre y, radius: behind the count field


def font(size):
    for path in ("/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def s(v):
    return int(round(v * SS))


def badge(d, fill, ring):
    cx, cy, r = BADGE
    d.ellipse([s(cx - r - 2), s(cy - r - 2), s(cx + r + 2), s(cy + r + 2)], fill=ring)
    d.ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], fill=fill)


def label(d, text, y, fill):
    # left of the badge
    f = font(s(10))
    w = d.textlength(text, font=f)
    d.text((s(36) - w / 2, s(y)), text, font=f, fill=fill)


def lootsie_overlay():
    img = Image.new("RGBA", (s(W), s(H)), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([s(2), s(4), s(94), s(92)], radius=s(16), fill=(24, 96, 72, 255))
    d.rounded_rectangle([s(4), s(6), s(92), s(88)], radius=s(14), fill=(46, 170, 120, 255))
    # a gift box: body, lid, ribbon and bow
    d.rectangle([s(24), s(34), s(70), s(66)], fill=(250, 206, 72, 255))
    d.rectangle([s(20), s(26), s(74), s(36)], fill=(255, 226, 110, 255))
    d.rectangle([s(43), s(26), s(51), s(66)], fill=(214, 54, 70, 255))
    for dx in (-1, 1):
        cx = 47 + dx * 9
        d.ellipse([s(cx - 8), s(14), s(cx + 8), s(28)], outline=(214, 54, 70, 255), width=s(3))
    label(d, "REWARDS", 72, (255, 255, 255, 255))
    badge(d, (214, 54, 70, 255), (255, 255, 255, 255))
    return img.resize((W, H), Image.Resampling.LANCZOS)


def store_button():
    img = Image.new("RGBA", (s(W), s(H)), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([s(2), s(4), s(94), s(92)], radius=s(46), fill=(56, 30, 110, 255))
    d.rounded_rectangle([s(4), s(6), s(92), s(88)], radius=s(44), fill=(112, 64, 196, 255))
    # a five-pointed star
    cx, cy, outer, inner = 48, 40, 24, 10
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((s(cx + r * math.cos(a)), s(cy + r * math.sin(a))))
    d.polygon(points, fill=(255, 214, 64, 255), outline=(200, 140, 20, 255))
    label(d, "POINTS", 70, (255, 255, 255, 255))
    badge(d, (236, 90, 40, 255), (255, 255, 255, 255))
    return img.resize((W, H), Image.Resampling.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                                            "wrapper")
    lootsie_overlay().save(os.path.join(out, "lootsieOverlay.png"), optimize=True)
    store_button().save(os.path.join(out, "storeButton.png"), optimize=True)


if __name__ == "__main__":
    main()
