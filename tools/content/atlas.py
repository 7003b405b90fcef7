"""Packing pictures into one sheet and writing the atlas XML of the GPU
engine:

    <TextureAtlas imagePath="scene0.png">
      <SubTexture name="Apple" x="0" y="0" width="64" height="60"/>
    </TextureAtlas>
"""

import math
from xml.sax.saxutils import quoteattr

from PIL import Image

PAD = 2


def pack(pictures, max_width=2048):
    """pictures: list of (name, RGBA image). Returns (sheet, {name: (x, y, w, h)}).

    A shelf packer over the pictures sorted by height, then width, then name,
    so the same input always gives the same sheet."""
    order = sorted(pictures, key=lambda p: (-p[1].height, -p[1].width, p[0]))
    area = sum((p.width + PAD) * (p.height + PAD) for _, p in order)
    widest = max(p.width for _, p in order) + PAD
    width = max(widest, min(max_width, int(math.ceil(math.sqrt(area * 1.12) / 4.0) * 4)))
    x = y = shelf_h = 0
    rects = {}
    for name, pic in order:
        if x + pic.width + PAD > width:
            x = 0
            y += shelf_h
            shelf_h = 0
        rects[name] = (x + 1, y + 1, pic.width, pic.height)
        x += pic.width + PAD
        shelf_h = max(shelf_h, pic.height + PAD)
    height = y + shelf_h
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, pic in order:
        rx, ry, _, _ = rects[name]
        sheet.paste(pic, (rx, ry))
    return sheet, rects


def xml(image_path, rects):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f"<TextureAtlas imagePath={quoteattr(image_path)}>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines.append(f'  <SubTexture name={quoteattr(name)} x="{x}" y="{y}" width="{w}" height="{h}"/>')
    lines.append("</TextureAtlas>")
    return "\n".join(lines) + "\n"
