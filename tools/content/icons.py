"""The icons of the difficulty and play-mode choices (asset names "diff_easy",
"diff_normal", "diff_hard", "findByPic", "findBySil", "findByWord" and
"findByRand"). They sit on the magenta choice buttons, so each is a light
shape with a dark outline that reads at 60 to 200 pixels."""

import math

from PIL import Image, ImageDraw, ImageFont

import clipart

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
SIZE = 256
SS = 4
INK = (48, 16, 40, 255)
PAPER = (250, 244, 228, 255)
GOLD = (254, 212, 70, 255)


def _canvas():
    img = Image.new("RGBA", (SIZE * SS, SIZE * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def _done(img):
    return clipart.resize(img, SIZE, SIZE)


def _u(v):
    return v * SIZE * SS


def diff_easy():
    """A smiling sun: nothing to hurry for."""
    img, d = _canvas()
    c, r = _u(0.5), _u(0.3)
    for k in range(12):
        a = k * math.pi / 6
        p = [(c + math.cos(a) * r * 1.62, c + math.sin(a) * r * 1.62),
             (c + math.cos(a + 0.16) * r * 1.12, c + math.sin(a + 0.16) * r * 1.12),
             (c + math.cos(a - 0.16) * r * 1.12, c + math.sin(a - 0.16) * r * 1.12)]
        d.polygon(p, fill=GOLD, outline=INK, width=_w(0.012))
    d.ellipse([c - r, c - r, c + r, c + r], fill=GOLD, outline=INK, width=_w(0.02))
    e = r * 0.3
    for side in (-1, 1):
        d.ellipse([c + side * e - _u(0.03), c - e - _u(0.04), c + side * e + _u(0.03), c - e + _u(0.04)], fill=INK)
    d.arc([c - r * 0.55, c - r * 0.45, c + r * 0.55, c + r * 0.6], 20, 160, fill=INK, width=_w(0.03))
    return _done(img)


def _w(v):
    return max(1, int(_u(v)))


def diff_normal():
    """A stopwatch: the clock runs."""
    img, d = _canvas()
    c, cy, r = _u(0.5), _u(0.56), _u(0.34)
    d.rectangle([c - _u(0.06), cy - r - _u(0.14), c + _u(0.06), cy - r + _u(0.02)], fill=(200, 200, 210, 255),
                outline=INK, width=_w(0.015))
    d.rectangle([c - _u(0.11), cy - r - _u(0.19), c + _u(0.11), cy - r - _u(0.12)], fill=(200, 200, 210, 255),
                outline=INK, width=_w(0.015))
    d.ellipse([c - r, cy - r, c + r, cy + r], fill=(200, 200, 210, 255), outline=INK, width=_w(0.02))
    ri = r * 0.84
    d.ellipse([c - ri, cy - ri, c + ri, cy + ri], fill=PAPER, outline=INK, width=_w(0.01))
    for k in range(12):
        a = k * math.pi / 6
        d.line([(c + math.cos(a) * ri * 0.8, cy + math.sin(a) * ri * 0.8),
                (c + math.cos(a) * ri * 0.95, cy + math.sin(a) * ri * 0.95)], fill=INK, width=_w(0.015))
    d.pieslice([c - ri * 0.7, cy - ri * 0.7, c + ri * 0.7, cy + ri * 0.7], -90, 30, fill=(230, 80, 80, 255))
    d.line([(c, cy), (c + math.cos(math.radians(30)) * ri * 0.75, cy + math.sin(math.radians(30)) * ri * 0.75)],
           fill=INK, width=_w(0.025))
    d.ellipse([c - _u(0.03), cy - _u(0.03), c + _u(0.03), cy + _u(0.03)], fill=INK)
    return _done(img)


def diff_hard():
    """A lightning bolt: quick and sharp."""
    img, d = _canvas()
    pts = [(0.58, 0.04), (0.22, 0.56), (0.46, 0.56), (0.36, 0.96), (0.80, 0.40), (0.55, 0.40), (0.70, 0.04)]
    d.polygon([(_u(x), _u(y)) for x, y in pts], fill=(255, 196, 40, 255), outline=INK, width=_w(0.025))
    return _done(img)


def find_by_pic():
    """A framed picture: find what you see."""
    img, d = _canvas()
    d.rectangle([_u(0.08), _u(0.18), _u(0.92), _u(0.82)], fill=(160, 110, 60, 255), outline=INK, width=_w(0.02))
    x0, y0, x1, y1 = _u(0.16), _u(0.26), _u(0.84), _u(0.74)
    d.rectangle([x0, y0, x1, y1], fill=(140, 200, 240, 255))
    d.polygon([(x0, y1), (_u(0.38), _u(0.42)), (_u(0.56), _u(0.62)), (_u(0.68), _u(0.5)), (x1, y1)],
              fill=(70, 150, 70, 255))
    d.ellipse([_u(0.62), _u(0.3), _u(0.74), _u(0.42)], fill=GOLD)
    d.rectangle([x0, y0, x1, y1], outline=INK, width=_w(0.012))
    return _done(img)


def find_by_sil(renderer=None):
    """A shape in shadow: find it by its outline."""
    img, d = _canvas()
    d.rounded_rectangle([_u(0.08), _u(0.1), _u(0.92), _u(0.9)], radius=_u(0.1), fill=PAPER, outline=INK,
                        width=_w(0.02))
    # a teapot in black
    d.ellipse([_u(0.26), _u(0.36), _u(0.7), _u(0.8)], fill=(20, 20, 24, 255))
    d.polygon([(_u(0.68), _u(0.56)), (_u(0.86), _u(0.38)), (_u(0.88), _u(0.44)), (_u(0.7), _u(0.68))],
              fill=(20, 20, 24, 255))
    d.arc([_u(0.14), _u(0.44), _u(0.36), _u(0.7)], 90, 270, fill=(20, 20, 24, 255), width=_w(0.05))
    d.ellipse([_u(0.42), _u(0.26), _u(0.54), _u(0.38)], fill=(20, 20, 24, 255))
    d.rectangle([_u(0.32), _u(0.34), _u(0.64), _u(0.42)], fill=(20, 20, 24, 255))
    return _done(img)


def find_by_word():
    """A name tag: find it by its name."""
    img, d = _canvas()
    d.polygon([(_u(0.06), _u(0.5)), (_u(0.22), _u(0.26)), (_u(0.94), _u(0.26)), (_u(0.94), _u(0.74)),
               (_u(0.22), _u(0.74))], fill=PAPER, outline=INK)
    d.line([(_u(0.06), _u(0.5)), (_u(0.22), _u(0.26)), (_u(0.94), _u(0.26)), (_u(0.94), _u(0.74)),
            (_u(0.22), _u(0.74)), (_u(0.06), _u(0.5))], fill=INK, width=_w(0.02), joint="curve")
    d.ellipse([_u(0.15), _u(0.46), _u(0.23), _u(0.54)], fill=INK)
    font = ImageFont.truetype(FONT, int(_u(0.25)))
    box = d.textbbox((0, 0), "Abc", font=font)
    tw, th = box[2] - box[0], box[3] - box[1]
    d.text((_u(0.58) - tw / 2 - box[0], _u(0.5) - th / 2 - box[1]), "Abc", font=font, fill=(150, 20, 110, 255))
    return _done(img)


def find_by_rand():
    """Two crossing arrows: any of the three, object by object."""
    img, d = _canvas()
    colour = (120, 220, 240, 255)

    def arrow(y_from, y_to):
        pts = []
        for k in range(21):
            t = k / 20
            s = 3 * t * t - 2 * t * t * t
            pts.append((_u(0.1 + 0.62 * t), _u(y_from + (y_to - y_from) * s)))
        d.line(pts, fill=INK, width=_w(0.13), joint="curve")
        d.line(pts, fill=colour, width=_w(0.08), joint="curve")
        tip = (_u(0.94), _u(y_to))
        head = [tip, (_u(0.7), _u(y_to - 0.14)), (_u(0.7), _u(y_to + 0.14))]
        d.polygon(head, fill=colour, outline=INK, width=_w(0.02))

    arrow(0.74, 0.28)
    arrow(0.28, 0.74)
    return _done(img)


ICONS = {
    "diff_easy": diff_easy,
    "diff_normal": diff_normal,
    "diff_hard": diff_hard,
    "findByPic": find_by_pic,
    "findBySil": find_by_sil,
    "findByWord": find_by_word,
    "findByRand": find_by_rand,
}
