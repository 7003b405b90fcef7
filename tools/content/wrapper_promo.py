"""The wrapper's promotion pictures: the house adverts of the packaged feeds
(content/wrapper/ads/) and the daily file updater's screen
(content/wrapper/dailyUpdater/). Deterministic; run from anywhere:

    /usr/bin/python3 tools/content/wrapper_promo.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(REPO, "content", "wrapper")
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# The maker's other games, as the adverts show them: file stem, title,
# strap line, two gradient colours and an emblem.
ADVERTS = [
    ("lanternhunt", "Lantern Hunt", "Find what the night hides", (28, 40, 86), (236, 160, 60), "lantern"),
    ("attictales", "Attic Tales", "Every box holds a story", (92, 52, 30), (224, 190, 130), "box"),
    ("clockworkcellar", "Clockwork Cellar", "Wind it up, seek it out", (30, 70, 64), (180, 210, 160), "gear"),
]


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return img


def centred(d, text, font, cx, y, fill):
    box = d.textbbox((0, 0), text, font=font)
    d.text((cx - (box[2] - box[0]) / 2 - box[0], y), text, font=font, fill=fill)


def emblem(d, kind, cx, cy, colour):
    if kind == "lantern":
        d.rectangle([cx - 18, cy - 34, cx + 18, cy - 28], fill=colour)
        d.ellipse([cx - 26, cy - 28, cx + 26, cy + 30], outline=colour, width=5)
        d.ellipse([cx - 10, cy - 8, cx + 10, cy + 16], fill=(255, 236, 170))
        d.arc([cx - 14, cy - 52, cx + 14, cy - 24], 180, 360, fill=colour, width=4)
    elif kind == "box":
        d.rectangle([cx - 34, cy - 16, cx + 34, cy + 30], outline=colour, width=5)
        d.polygon([(cx - 40, cy - 16), (cx - 24, cy - 36), (cx + 44, cy - 36), (cx + 40, cy - 16)], outline=colour)
        d.line([(cx, cy - 16), (cx, cy + 30)], fill=colour, width=4)
    else:
        for i in range(10):
            a = i * math.pi / 5
            d.line([(cx + math.cos(a) * 20, cy + math.sin(a) * 20), (cx + math.cos(a) * 36, cy + math.sin(a) * 36)],
                   fill=colour, width=9)
        d.ellipse([cx - 26, cy - 26, cx + 26, cy + 26], outline=colour, width=8)
        d.ellipse([cx - 7, cy - 7, cx + 7, cy + 7], fill=colour)


def advert(title, strap, top, bottom, kind):
    w, h = 300, 250
    img = vertical_gradient(w, h, top, bottom)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([4, 4, w - 5, h - 5], radius=14, outline=(255, 255, 255), width=3)
    emblem(d, kind, w // 2, 76, (255, 255, 255))
    size = 30
    while size > 12 and d.textlength(title, font=ImageFont.truetype(FONT_SERIF, size)) > w - 30:
        size -= 1
    centred(d, title, ImageFont.truetype(FONT_SERIF, size), w / 2, 126 + (30 - size) // 2, (255, 255, 255))
    centred(d, strap, ImageFont.truetype(FONT_SANS, 14), w / 2, 166, (255, 250, 235))
    d.rounded_rectangle([80, 196, 220, 232], radius=16, fill=(255, 255, 255))
    centred(d, "Play now", ImageFont.truetype(FONT_SANS, 18), w / 2, 203, top)
    return img


def updater_background():
    # Covers a portrait 600 x 1024 stage and a landscape 1024 x 600 one.
    size = 1024
    img = vertical_gradient(size, size, (22, 30, 48), (70, 44, 30))
    d = ImageDraw.Draw(img)
    for i in range(14):
        r = 60 + i * 46
        d.ellipse([300 - r, 260 - r, 300 + r, 260 + r], outline=(44, 52, 72) if i % 2 else (60, 72, 96), width=2)
    centred(d, "Fresh levels on the way", ImageFont.truetype(FONT_SERIF, 40), 300, 200, (255, 240, 220))
    centred(d, "Getting today's files ready...", ImageFont.truetype(FONT_SANS, 22), 300, 262, (220, 210, 200))
    return img


def skip_button():
    w, h = 150, 44
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=20, fill=(196, 112, 58, 255), outline=(255, 255, 255, 255), width=2)
    centred(d, "Skip", ImageFont.truetype(FONT_SANS, 22), w / 2, 9, (255, 255, 255, 255))
    return img


def main():
    for stem, title, strap, top, bottom, kind in ADVERTS:
        save_png(advert(title, strap, top, bottom, kind), os.path.join(OUT, "ads", f"advert_{stem}.png"))
    save_png(updater_background(), os.path.join(OUT, "dailyUpdater", "background.png"))
    save_png(skip_button(), os.path.join(OUT, "dailyUpdater", "skipButton.png"))


if __name__ == "__main__":
    main()
