"""Procedural painting of the scene backgrounds.

A `Canvas` works in scene (authoring) units, the pixels of the 2x art, and
draws internally at twice that size, so every shape comes out anti-aliased
when the canvas is reduced to its final size.
"""

import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 2  # supersampling factor


def rgb(c):
    if isinstance(c, str):
        c = c.lstrip("#")
        if len(c) == 3:
            c = "".join(ch * 2 for ch in c)
        return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(int(v) for v in c[:3])


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    c = rgb(c)
    if f <= 1:
        return tuple(int(v * f) for v in c)
    return mix(c, (255, 255, 255), min(1.0, f - 1))


def value_noise(w, h, cell, seed, octaves=3):
    """Smooth noise in [0, 1] with the given feature size (pixels)."""
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for _ in range(octaves):
        gw, gh = max(2, int(w / cell) + 2), max(2, int(h / cell) + 2)
        grid = rng.random((gh, gw)).astype(np.float32)
        img = Image.fromarray((grid * 255).astype(np.uint8), "L")
        img = img.resize((int(gw * cell), int(gh * cell)), Image.Resampling.BICUBIC)
        arr = np.asarray(img, np.float32)[:h, :w] / 255.0
        out += arr * amp
        total += amp
        amp *= 0.5
        cell = max(2, cell / 2)
    return out / total


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w * SS, h * SS), rgb(color))
        self.draw = ImageDraw.Draw(self.img)

    # -- coordinates ------------------------------------------------------
    @staticmethod
    def _p(pts):
        return [(x * SS, y * SS) for x, y in pts]

    @staticmethod
    def _b(box):
        x0, y0, x1, y1 = box
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    # -- primitives --------------------------------------------------------
    def rect(self, box, fill, outline=None, width=0):
        self.draw.rectangle(self._b(box), fill=rgb(fill),
                            outline=rgb(outline) if outline else None, width=width * SS)

    def rrect(self, box, r, fill, outline=None, width=0):
        self.draw.rounded_rectangle(self._b(box), r * SS, fill=rgb(fill),
                                    outline=rgb(outline) if outline else None, width=width * SS)

    def poly(self, pts, fill, outline=None, width=0):
        self.draw.polygon(self._p(pts), fill=rgb(fill), outline=rgb(outline) if outline else None)
        if outline and width:
            self.draw.line(self._p(pts + [pts[0]]), fill=rgb(outline), width=width * SS)

    def ellipse(self, box, fill, outline=None, width=0):
        self.draw.ellipse(self._b(box), fill=rgb(fill) if fill else None,
                          outline=rgb(outline) if outline else None, width=width * SS)

    def line(self, pts, fill, width=1):
        self.draw.line(self._p(pts), fill=rgb(fill), width=max(1, int(width * SS)))

    def vgradient(self, box, top, bottom):
        x0, y0, x1, y1 = [int(v) for v in self._b(box)]
        h = max(1, y1 - y0)
        t = np.linspace(0, 1, h, dtype=np.float32)[:, None]
        a, b = np.array(rgb(top), np.float32), np.array(rgb(bottom), np.float32)
        col = a + (b - a) * t
        arr = np.repeat(col[:, None, :], max(1, x1 - x0), axis=1)
        self.img.paste(Image.fromarray(arr.astype(np.uint8), "RGB"), (x0, y0))

    def overlay(self, layer, mask, box=None):
        """Pastes an RGB `layer` through an L `mask`, both at canvas pixel size
        (or sized to `box`, in scene units)."""
        if box is None:
            self.img.paste(layer, (0, 0), mask)
        else:
            x0, y0 = int(box[0] * SS), int(box[1] * SS)
            self.img.paste(layer, (x0, y0), mask)

    def texture(self, box, base, amount, cell, seed, stretch=(1, 1)):
        """Modulates a region's brightness by noise (wood grain, grass...)."""
        x0, y0, x1, y1 = [int(v) for v in self._b(box)]
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        sx, sy = stretch
        n = value_noise(max(2, int(w / sx)), max(2, int(h / sy)), max(2, cell * SS / max(sx, sy)), seed)
        n = np.asarray(Image.fromarray((n * 255).astype(np.uint8)).resize((w, h), Image.Resampling.BILINEAR),
                       np.float32) / 255.0
        region = np.asarray(self.img.crop((x0, y0, x1, y1)), np.float32)
        f = 1.0 + (n[..., None] - 0.5) * 2 * amount
        region = np.clip(region * f, 0, 255).astype(np.uint8)
        self.img.paste(Image.fromarray(region, "RGB"), (x0, y0))

    def shadow(self, box, strength=0.35, blur=18, ellipse=True):
        """A soft dark blot (contact shadow) in the given box."""
        x0, y0, x1, y1 = [int(v) for v in self._b(box)]
        pad = blur * SS * 2
        w, h = x1 - x0 + 2 * pad, y1 - y0 + 2 * pad
        mask = Image.new("L", (w, h), 0)
        d = ImageDraw.Draw(mask)
        shape = [pad, pad, pad + x1 - x0, pad + y1 - y0]
        (d.ellipse if ellipse else d.rectangle)(shape, fill=int(255 * strength))
        mask = mask.filter(ImageFilter.GaussianBlur(blur * SS))
        black = Image.new("RGB", (w, h), (0, 0, 0))
        self.img.paste(black, (x0 - pad, y0 - pad), mask)

    def glow(self, center, radius, color, strength=0.5):
        cx, cy = center[0] * SS, center[1] * SS
        r = radius * SS
        w = h = int(r * 2)
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        d = np.sqrt((xx - r) ** 2 + (yy - r) ** 2) / r
        a = np.clip(1 - d, 0, 1) ** 2 * strength
        mask = Image.fromarray((a * 255).astype(np.uint8), "L")
        self.img.paste(Image.new("RGB", (w, h), rgb(color)), (int(cx - r), int(cy - r)), mask)

    def sprite(self, picture, x, y):
        """Pastes an RGBA picture given at scene resolution with its top left
        corner at (x, y) in scene units."""
        big = picture.resize((picture.width * SS, picture.height * SS), Image.Resampling.BICUBIC)
        self.img.paste(big, (int(x * SS), int(y * SS)), big)

    def drop_shadow(self, picture, x, y, dx=7, dy=10, blur=6, strength=0.32):
        """The blurred shape of an RGBA picture, dark and offset, as if lit from
        the top left."""
        a = picture.getchannel("A")
        pad = blur * 3
        mask = Image.new("L", (a.width + 2 * pad, a.height + 2 * pad), 0)
        mask.paste(a, (pad, pad))
        mask = mask.resize((mask.width * SS, mask.height * SS), Image.Resampling.BILINEAR)
        mask = mask.filter(ImageFilter.GaussianBlur(blur * SS)).point(lambda v: int(v * strength))
        self.img.paste(Image.new("RGB", mask.size, (20, 12, 6)),
                       (int((x + dx - pad) * SS), int((y + dy - pad) * SS)), mask)

    def vignette(self, strength=0.35):
        w, h = self.img.size
        small_w, small_h = 160, int(160 * h / w)
        yy, xx = np.mgrid[0:small_h, 0:small_w].astype(np.float32)
        d = np.sqrt(((xx / small_w) - 0.5) ** 2 * 1.2 + ((yy / small_h) - 0.45) ** 2)
        f = 1 - np.clip((d - 0.3) / 0.5, 0, 1) ** 1.6 * strength
        fimg = Image.fromarray((f * 255).astype(np.uint8), "L").resize((w, h), Image.Resampling.BICUBIC)
        arr = np.asarray(self.img, np.float32) * (np.asarray(fimg, np.float32)[..., None] / 255.0)
        self.img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB")
        self.draw = ImageDraw.Draw(self.img)

    def result(self):
        return self.img.resize((self.w, self.h), Image.Resampling.LANCZOS)


# ---------------------------------------------------------------------------
# Reusable scenery pieces


def clouds(cv, rng, y0, y1, count, color=(255, 255, 255), alpha=0.85):
    layer = Image.new("L", cv.img.size, 0)
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        cx = rng.uniform(-100, cv.w + 100)
        cy = rng.uniform(y0, y1)
        s = rng.uniform(60, 130)
        for _ in range(6):
            ox, oy = rng.uniform(-1.6, 1.6) * s, rng.uniform(-0.35, 0.3) * s
            r = s * rng.uniform(0.45, 0.8)
            d.ellipse([(cx + ox - r) * SS, (cy + oy - r * 0.7) * SS, (cx + ox + r) * SS, (cy + oy + r * 0.7) * SS],
                      fill=int(255 * alpha))
    layer = layer.filter(ImageFilter.GaussianBlur(3 * SS))
    cv.img.paste(Image.new("RGB", cv.img.size, rgb(color)), (0, 0), layer)


def hills(cv, rng, base_y, amp, color, seed, wavelength=500):
    pts = []
    phase = [rng.uniform(0, 6.28) for _ in range(3)]
    for x in range(-20, cv.w + 41, 20):
        y = base_y
        y -= amp * 0.6 * math.sin(x / wavelength * 6.28 + phase[0])
        y -= amp * 0.3 * math.sin(x / (wavelength * 0.43) * 6.28 + phase[1])
        y -= amp * 0.15 * math.sin(x / (wavelength * 0.17) * 6.28 + phase[2])
        pts.append((x, y))
    pts += [(cv.w + 40, cv.h + 10), (-20, cv.h + 10)]
    cv.poly(pts, color)


def bush(cv, rng, cx, cy, size, color):
    for i in range(7):
        ox = rng.uniform(-0.8, 0.8) * size
        oy = rng.uniform(-0.5, 0.15) * size
        r = size * rng.uniform(0.35, 0.6)
        c = shade(color, 0.8 + 0.35 * (oy / size + 0.5))
        cv.ellipse((cx + ox - r, cy + oy - r, cx + ox + r, cy + oy + r), c)


def stars(cv, rng, y1, count):
    for _ in range(count):
        x, y = rng.uniform(0, cv.w), rng.uniform(0, y1)
        r = rng.choice([1.2, 1.5, 2, 2.5, 3.2])
        cv.ellipse((x - r, y - r, x + r, y + r), mix((255, 255, 230), (180, 190, 255), rng.random()))


def wood_planks_h(cv, box, color, plank, seed, gap_color=None):
    """Horizontal boards (a wooden wall or a shelf unit's back)."""
    x0, y0, x1, y1 = box
    rng = random.Random(seed)
    y = y0
    i = 0
    while y < y1:
        c = shade(color, rng.uniform(0.88, 1.08))
        cv.rect((x0, y, x1, min(y1, y + plank)), c)
        cv.line([(x0, y), (x1, y)], gap_color or shade(color, 0.55), 3)
        # joints
        jx = x0 + rng.uniform(0, 400)
        while jx < x1:
            cv.line([(jx, y), (jx, min(y1, y + plank))], shade(color, 0.6), 2)
            jx += rng.uniform(380, 700)
        y += plank
        i += 1
    cv.texture(box, None, 0.10, 40, seed, stretch=(12, 1))


def floor_planks(cv, y0, color, seed, vanish=(640, -900), n=14):
    """A wooden floor in perspective from y0 to the bottom."""
    rng = random.Random(seed)
    cv.rect((0, y0, cv.w, cv.h), color)
    vx, vy = vanish
    for i in range(-n, 2 * n + 1):
        xb = cv.w / 2 + (i - n / 2) * (cv.w / n) * 1.9
        # line from bottom point towards the vanishing point, cut at y0
        t = (y0 - cv.h) / (vy - cv.h)
        xt = xb + (vx - xb) * t
        c = shade(color, rng.uniform(0.86, 1.1))
        cv.poly([(xt, y0), (xt + (cv.w / n) * 1.9 * (1 - t), y0),
                 (xb + (cv.w / n) * 1.9, cv.h), (xb, cv.h)], c)
        cv.line([(xt, y0), (xb, cv.h)], shade(color, 0.6), 2)
    # cross joints
    y = y0 + 40
    step = 40
    while y < cv.h:
        step *= 1.28
        y += step
    cv.texture((0, y0, cv.w, cv.h), None, 0.12, 30, seed + 1, stretch=(1, 6))
    # darker far edge
    layer = Image.new("L", cv.img.size, 0)
    d = ImageDraw.Draw(layer)
    for k in range(30):
        d.rectangle([0, (y0 + k * 6) * SS, cv.w * SS, (y0 + k * 6 + 6) * SS], fill=int(110 * (1 - k / 30)))
    cv.img.paste(Image.new("RGB", cv.img.size, (20, 12, 5)), (0, 0), layer)


def floor_tiles(cv, y0, c1, c2, seed, vanish=(640, -900), n=8):
    cv.rect((0, y0, cv.w, cv.h), c1)
    vx, vy = vanish
    rows = []
    y, step = y0, 60
    while y < cv.h:
        rows.append((y, min(cv.h, y + step)))
        y += step
        step *= 1.22
    for r, (ya, yb) in enumerate(rows):
        ta = (ya - cv.h) / (vy - cv.h)
        tb = (yb - cv.h) / (vy - cv.h)
        for i in range(-n, 2 * n + 1):
            xb0 = cv.w / 2 + (i - n / 2) * (cv.w / n) * 1.7
            xb1 = xb0 + (cv.w / n) * 1.7
            pts = [(xb0 + (vx - xb0) * ta, ya), (xb1 + (vx - xb1) * ta, ya),
                   (xb1 + (vx - xb1) * tb, yb), (xb0 + (vx - xb0) * tb, yb)]
            cv.poly(pts, c1 if (i + r) % 2 == 0 else c2, outline=shade(c1, 0.7), width=2)
    cv.texture((0, y0, cv.w, cv.h), None, 0.05, 50, seed)


def wallpaper(cv, box, base, pattern, seed):
    x0, y0, x1, y1 = box
    rng = random.Random(seed)
    cv.vgradient(box, shade(base, 1.08), shade(base, 0.86))
    if pattern == "stripes":
        x = x0
        while x < x1:
            cv.rect((x, y0, x + 34, y1), shade(base, 0.93))
            x += 96
    elif pattern == "dots":
        for yy in range(int(y0) + 40, int(y1), 90):
            off = 45 if (yy // 90) % 2 else 0
            for xx in range(int(x0) + off, int(x1) + 1, 90):
                cv.ellipse((xx - 9, yy - 9, xx + 9, yy + 9), shade(base, 1.12))
    elif pattern == "damask":
        for yy in range(int(y0) + 60, int(y1), 150):
            off = 75 if (yy // 150) % 2 else 0
            for xx in range(int(x0) + off, int(x1) + 76, 150):
                c = shade(base, 0.9)
                for a in range(4):
                    ang = a * math.pi / 2 + math.pi / 4
                    ex, ey = xx + math.cos(ang) * 18, yy + math.sin(ang) * 18
                    cv.ellipse((ex - 13, ey - 13, ex + 13, ey + 13), c)
                cv.ellipse((xx - 8, yy - 8, xx + 8, yy + 8), shade(base, 1.1))
    elif pattern == "tiles":
        for yy in range(int(y0), int(y1), 80):
            for xx in range(int(x0), int(x1), 80):
                cv.rect((xx + 3, yy + 3, xx + 77, yy + 77), shade(base, rng.uniform(0.95, 1.06)))
        cv.texture(box, None, 0.03, 30, seed)
    elif pattern == "brick":
        row = 0
        for yy in range(int(y0), int(y1), 56):
            off = 60 if row % 2 else 0
            for xx in range(int(x0) - off, int(x1), 120):
                cv.rect((xx + 3, yy + 3, xx + 117, yy + 53), shade(base, rng.uniform(0.85, 1.1)))
            row += 1
        cv.texture(box, None, 0.08, 20, seed)
    elif pattern == "planks":
        wood_planks_h(cv, box, base, 110, seed)
        return
    cv.texture(box, None, 0.035, 60, seed)


def window(cv, box, sky, rng, frame=(245, 240, 230), curtains=None, view="hills"):
    x0, y0, x1, y1 = box
    cv.shadow((x0 - 10, y0 - 6, x1 + 16, y1 + 22), 0.35, 14, ellipse=False)
    top, bottom = {"day": ((120, 180, 240), (200, 230, 250)),
                   "morning": ((150, 195, 235), (250, 226, 200)),
                   "dusk": ((60, 60, 130), (250, 160, 110)),
                   "night": ((10, 14, 40), (40, 50, 100))}[sky]
    cv.vgradient(box, top, bottom)
    if sky == "night":
        for _ in range(40):
            sx, sy = rng.uniform(x0, x1), rng.uniform(y0, y1 - 60)
            cv.ellipse((sx - 2, sy - 2, sx + 2, sy + 2), (255, 255, 220))
        mx, my = x0 + (x1 - x0) * 0.7, y0 + (y1 - y0) * 0.25
        cv.ellipse((mx - 34, my - 34, mx + 34, my + 34), (250, 245, 210))
    else:
        for _ in range(3):
            cx, cy = rng.uniform(x0, x1), rng.uniform(y0 + 20, y0 + (y1 - y0) * 0.5)
            for k in range(4):
                r = rng.uniform(20, 40)
                ox = rng.uniform(-50, 50)
                cv.ellipse((cx + ox - r, cy - r * 0.6, cx + ox + r, cy + r * 0.6), (255, 255, 255))
    if view == "hills":
        hy = y0 + (y1 - y0) * 0.7
        gcol = {"day": (110, 170, 90), "morning": (120, 170, 100), "dusk": (70, 80, 70),
                "night": (20, 35, 40)}[sky]
        pts = [(x0, hy)]
        for k in range(0, 11):
            xx = x0 + (x1 - x0) * k / 10
            pts.append((xx, hy - 30 * math.sin(k * 0.9 + rng.uniform(0, 0.4))))
        pts += [(x1, y1), (x0, y1)]
        cv.poly(pts, gcol)
    elif view == "sea":
        hy = y0 + (y1 - y0) * 0.62
        cv.vgradient((x0, hy, x1, y1), (40, 110, 170), (80, 160, 200))
    # frame and mullions
    fw = 22
    cv.rect((x0 - fw, y0 - fw, x1 + fw, y0), frame)
    cv.rect((x0 - fw, y1, x1 + fw, y1 + fw + 8), frame)
    cv.rect((x0 - fw, y0, x0, y1), frame)
    cv.rect((x1, y0, x1 + fw, y1), frame)
    mx = (x0 + x1) / 2
    cv.rect((mx - 7, y0, mx + 7, y1), frame)
    my = y0 + (y1 - y0) * 0.45
    cv.rect((x0, my - 7, x1, my + 7), frame)
    cv.rect((x0 - fw - 14, y1 + fw, x1 + fw + 14, y1 + fw + 22), shade(frame, 0.85))
    if curtains:
        for side in (0, 1):
            cx0 = x0 - fw - 70 if side == 0 else x1 + fw - 60
            cx1 = cx0 + 130
            pts = [(cx0, y0 - fw - 40), (cx1, y0 - fw - 40),
                   (cx1 - (50 if side == 0 else -20), y1 + 60), (cx0, y1 + 90)]
            if side:
                pts = [(cx0, y0 - fw - 40), (cx1, y0 - fw - 40), (cx1, y1 + 90), (cx0 + 50, y1 + 60)]
            cv.poly(pts, curtains)
            for k in range(1, 5):
                fx = cx0 + (cx1 - cx0) * k / 5
                cv.line([(fx, y0 - fw - 40), (fx + (8 if side else -8), y1 + 70)], shade(curtains, 0.78), 6)
        cv.rect((x0 - fw - 90, y0 - fw - 58, x1 + fw + 90, y0 - fw - 40), (120, 85, 50))


def shelf(cv, x0, x1, y, color, depth=26, brackets=True):
    """A wall shelf whose top surface is at y (objects stand on y)."""
    cv.shadow((x0 + 8, y + depth - 4, x1 + 8, y + depth + 40), 0.35, 14, ellipse=False)
    cv.rect((x0, y, x1, y + depth), color)
    cv.rect((x0, y - 6, x1, y + 2), shade(color, 1.15))
    cv.line([(x0, y + depth), (x1, y + depth)], shade(color, 0.55), 3)
    if brackets:
        for bx in (x0 + 40, x1 - 60):
            cv.poly([(bx, y + depth), (bx + 20, y + depth), (bx + 20, y + depth + 60)], shade(color, 0.7))


def picture_on_wall(cv, box, rng, frame=(150, 110, 60)):
    x0, y0, x1, y1 = box
    cv.shadow((x0 + 6, y0 + 10, x1 + 14, y1 + 18), 0.4, 10, ellipse=False)
    cv.rect((x0, y0, x1, y1), frame)
    ix0, iy0, ix1, iy1 = x0 + 16, y0 + 16, x1 - 16, y1 - 16
    cv.vgradient((ix0, iy0, ix1, iy1), mix((120, 170, 220), (230, 150, 110), rng.random()), (240, 230, 200))
    hy = iy0 + (iy1 - iy0) * rng.uniform(0.5, 0.7)
    pts = [(ix0, hy)]
    for k in range(7):
        pts.append((ix0 + (ix1 - ix0) * k / 6, hy - rng.uniform(0, (iy1 - iy0) * 0.25)))
    pts += [(ix1, iy1), (ix0, iy1)]
    cv.poly(pts, mix((60, 110, 70), (110, 90, 60), rng.random()))
    cv.line([(ix0, iy0), (ix1, iy0), (ix1, iy1), (ix0, iy1), (ix0, iy0)], shade(frame, 0.6), 3)


def table(cv, x0, x1, y, color, height=260, depth=70, cloth=None):
    """A table seen from the front; its top surface runs from y - depth to y."""
    legw = 34
    cv.shadow((x0 - 20, y + height - 30, x1 + 20, y + height + 30), 0.45, 20)
    for lx in (x0 + 30, x1 - 30 - legw):
        cv.rect((lx, y, lx + legw, y + height), shade(color, 0.75))
    cv.poly([(x0 + 30, y - depth), (x1 - 30, y - depth), (x1, y), (x0, y)], shade(color, 1.1))
    cv.rect((x0, y, x1, y + 36), shade(color, 0.85))
    if cloth:
        cv.poly([(x0 + 24, y - depth - 2), (x1 - 24, y - depth - 2), (x1 + 10, y + 4), (x0 - 10, y + 4)], cloth)
        pts = [(x0 - 10, y + 4), (x1 + 10, y + 4)]
        n = 9
        for k in range(n, -1, -1):
            xx = x0 - 10 + (x1 - x0 + 20) * k / n
            pts.append((xx, y + 90 + (18 if k % 2 else 0)))
        cv.poly(pts, shade(cloth, 0.9))
    cv.texture((x0, y - depth, x1, y + 36), None, 0.06, 20, int(x0 + y), stretch=(10, 1))


def rug(cv, cx, cy, rx, ry, colors):
    for i, c in enumerate(colors):
        k = 1 - i * 0.16
        cv.ellipse((cx - rx * k, cy - ry * k, cx + rx * k, cy + ry * k), c)
    cv.texture((cx - rx, cy - ry, cx + rx, cy + ry), None, 0.06, 8, int(cx + cy))
