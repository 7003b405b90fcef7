"""Objects drawn by the generator itself, where the clip art would read too
thin at phone size. Each painter returns an RGBA picture about `box` pixels
on its longer side; the renderer crops, scales and turns it like clip art."""

import math

from PIL import Image, ImageChops, ImageDraw


def yarn_ball(box):
    """A wound ball of wool with a loose strand and two knitting needles."""
    s = box
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy, r = s * 0.46, s * 0.54, s * 0.33
    # needles behind the ball
    for (x0, y0, x1, y1) in ((s * 0.12, s * 0.10, s * 0.86, s * 0.80), (s * 0.80, s * 0.08, s * 0.22, s * 0.84)):
        d.line([(x0, y0), (x1, y1)], fill=(120, 84, 48, 255), width=int(s * 0.035))
        d.line([(x0, y0), (x1, y1)], fill=(196, 150, 96, 255), width=int(s * 0.018))
        d.ellipse([x0 - s * 0.04, y0 - s * 0.04, x0 + s * 0.04, y0 + s * 0.04], fill=(60, 110, 170, 255))
    base, dark, light = (196, 58, 96), (130, 30, 62), (236, 120, 150)
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=base + (255,), outline=dark + (255,), width=int(s * 0.012))
    # the windings: arcs clipped to the ball
    # the windings: bands of thread around the ball at several angles
    wind = Image.new("L", (s, s), 0)
    for k, (angle, squash) in enumerate(((20, 0.34), (75, 0.55), (130, 0.28), (160, 0.7), (-35, 0.45))):
        band = Image.new("L", (s, s), 0)
        bd = ImageDraw.Draw(band)
        for j in range(3):
            ry = r * (squash + 0.09 * j)
            bd.ellipse([cx - r * 0.98, cy - ry, cx + r * 0.98, cy + ry], outline=255, width=int(s * 0.013))
        wind = ImageChops.lighter(wind, band.rotate(angle, center=(cx, cy), resample=Image.Resampling.BICUBIC))
    clip = Image.new("L", (s, s), 0)
    ImageDraw.Draw(clip).ellipse([cx - r * 0.96, cy - r * 0.96, cx + r * 0.96, cy + r * 0.96], fill=255)
    wind = ImageChops.multiply(wind, clip)
    img.paste(Image.new("RGBA", (s, s), dark + (255,)), (0, 0), wind)
    shifted = Image.new("L", (s, s), 0)
    shifted.paste(wind, (int(-s * 0.01), int(-s * 0.012)))
    img.paste(Image.new("RGBA", (s, s), light + (255,)), (0, 0), ImageChops.multiply(shifted, clip).point(
        lambda v: v // 2))
    # a highlight and the loose strand
    d.ellipse([cx - r * 0.55, cy - r * 0.62, cx - r * 0.15, cy - r * 0.3], fill=light + (150,))
    pts = [(cx + r * 0.7, cy + r * 0.7)]
    for k in range(1, 9):
        t = k / 8.0
        pts.append((cx + r * 0.7 + t * s * 0.22, cy + r * 0.7 + math.sin(t * math.pi * 1.6) * s * 0.06 + t * s * 0.05))
    d.line(pts, fill=base + (255,), width=int(s * 0.028), joint="curve")
    return img


PAINTERS = {"@yarn_ball": yarn_ball}
