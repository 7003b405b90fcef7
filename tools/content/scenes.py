"""Scene backgrounds by theme, and the places in them where objects can go.

Every painter returns the painted canvas and a list of zones:

- ("stand", x0, x1, y, depth): a surface (shelf, table, counter); an object's
  bottom edge lies between y - depth and y, its whole width within x0..x1.
- ("area", x0, y0, x1, y1): free ground or floor; an object's bottom edge
  lies between y0 and y1 and its centre between x0 and x1; it may be turned.
- ("wall", x0, y0, x1, y1): things that hang; the whole picture lies inside.

All coordinates are scene units (pixels of the 2x art).
"""

import math
import random

from PIL import Image

import painter as P
from painter import Canvas, mix, rgb, shade

W, H = 1280, 1760


def _sprite(ctx, key, longest, flip=False, rotation=0.0):
    return ctx.renderer.picture(key, longest, rotation=rotation, flip=flip)


def place_scenery(cv, ctx, key, cx, bottom, longest, flip=False, shadow=True):
    """Draws a clip-art scenery piece into the background, centred on cx with
    its bottom at `bottom`. Returns its box."""
    pic = _sprite(ctx, key, longest, flip=flip)
    x, y = cx - pic.width / 2, bottom - pic.height
    if shadow:
        cv.shadow((x + pic.width * 0.08, bottom - 26, x + pic.width * 0.92, bottom + 16), 0.4, 14)
    cv.sprite(pic, x, y)
    return (x, y, x + pic.width, bottom)


# ---------------------------------------------------------------------------
# Rooms


def paint_room(plan, ctx, rng):
    cv = Canvas(W, H)
    floor_y = plan.get("floor_y", 1180)
    wall = plan.get("wall", "#c8b89a")
    P.wallpaper(cv, (0, 0, W, floor_y), wall, plan.get("pattern", "stripes"), rng.randrange(1 << 30))
    zones = []
    if plan.get("attic"):
        # sloping roof beams in the top corners
        beam = "#5a3d24"
        cv.poly([(0, 0), (520, 0), (0, 420)], shade(beam, 1.1))
        cv.poly([(W, 0), (W - 520, 0), (W, 420)], shade(beam, 1.1))
        for k in range(4):
            o = k * 120
            cv.line([(0, 420 - o * 0.8), (520 - o, 0)], shade(beam, 0.7), 10)
            cv.line([(W, 420 - o * 0.8), (W - 520 + o, 0)], shade(beam, 0.7), 10)
        cv.rect((0, 0, W, 40), shade(beam, 0.8))
    if plan.get("dado"):
        dy = floor_y - 300
        cv.rect((0, dy, W, floor_y), shade(wall, 0.8))
        for x in range(30, W, 210):
            cv.rect((x, dy + 40, x + 170, floor_y - 40), shade(wall, 0.86), outline=shade(wall, 0.7), width=3)
        cv.rect((0, dy - 14, W, dy + 8), shade(wall, 0.65))
    # window
    win = plan.get("window")
    if win:
        P.window(cv, win["box"], win.get("sky", "day"), rng, frame=win.get("frame", (245, 240, 230)),
                 curtains=win.get("curtains"), view=win.get("view", "hills"))
        wx0, wy0, wx1, wy1 = win["box"]
        zones.append(("stand", wx0 - 30, wx1 + 30, wy1 + 22 + 8, 6))
    if plan.get("blackboard"):
        bx0, by0, bx1, by1 = 80, 240, 700, 660
        cv.shadow((bx0 + 8, by0 + 12, bx1 + 16, by1 + 20), 0.4, 12, ellipse=False)
        cv.rect((bx0, by0, bx1, by1), "#8a5a32")
        cv.rect((bx0 + 20, by0 + 20, bx1 - 20, by1 - 20), "#2f4a3a")
        cv.texture((bx0 + 20, by0 + 20, bx1 - 20, by1 - 20), None, 0.08, 30, rng.randrange(1 << 30))
        for k in range(5):
            yy = by0 + 70 + k * 60
            xx = bx0 + 60
            while xx < bx1 - 120 - k * 30:
                wl = rng.uniform(30, 90)
                cv.line([(xx, yy), (xx + wl, yy + rng.uniform(-3, 3))], (220, 225, 215), 4)
                xx += wl + 22
        cv.rect((bx0 + 10, by1 - 4, bx1 - 10, by1 + 14), "#6e4526")
        zones.append(("stand", bx0 + 30, bx1 - 30, by1 - 4, 2))
    for fr in plan.get("frames", []):
        P.picture_on_wall(cv, fr, rng)
    if plan.get("clock_face"):
        cx, cy, r = plan["clock_face"]
        cv.shadow((cx - r + 6, cy - r + 10, cx + r + 12, cy + r + 16), 0.4, 10)
        cv.ellipse((cx - r, cy - r, cx + r, cy + r), "#7a5230")
        cv.ellipse((cx - r + 14, cy - r + 14, cx + r - 14, cy + r - 14), "#f6f0e0")
        for k in range(12):
            a = k * math.pi / 6
            cv.line([(cx + math.cos(a) * (r - 30), cy + math.sin(a) * (r - 30)),
                     (cx + math.cos(a) * (r - 20), cy + math.sin(a) * (r - 20))], "#333", 4)
        cv.line([(cx, cy), (cx + r * 0.45, cy - r * 0.3)], "#222", 8)
        cv.line([(cx, cy), (cx - r * 0.1, cy - r * 0.62)], "#222", 5)
    # floor
    floor = plan.get("floor", "wood")
    if floor == "wood":
        P.floor_planks(cv, floor_y, plan.get("floor_color", "#9a6b3f"), rng.randrange(1 << 30))
    elif floor == "tiles":
        c1, c2 = plan.get("floor_colors", ("#e8e2d2", "#6b7b8c"))
        P.floor_tiles(cv, floor_y, c1, c2, rng.randrange(1 << 30))
    else:
        cv.vgradient((0, floor_y, W, H), shade(plan.get("floor_color", "#7c6a5a"), 0.8),
                     plan.get("floor_color", "#7c6a5a"))
        cv.texture((0, floor_y, W, H), None, 0.15, 6, rng.randrange(1 << 30))
    cv.rect((0, floor_y - 34, W, floor_y + 4), plan.get("skirting", "#f0ebe0"))
    cv.line([(0, floor_y + 4), (W, floor_y + 4)], "#4a3a2a", 3)
    if plan.get("rug"):
        cx, cy, rx, ry, cols = plan["rug"]
        P.rug(cv, cx, cy, rx, ry, cols)
    # furniture that carries objects, painted
    for sh in plan.get("shelves", []):
        x0, x1, y = sh[:3]
        col = sh[3] if len(sh) > 3 else "#8a5a32"
        P.shelf(cv, x0, x1, y, col)
        zones.append(("stand", x0 + 6, x1 - 6, y + 2, 4))
    if plan.get("bookcase"):
        x0, y0, x1, y1, rows = plan["bookcase"]
        col = "#6e4526"
        cv.shadow((x0 - 10, y1 - 20, x1 + 30, y1 + 30), 0.5, 16, ellipse=False)
        cv.rect((x0, y0, x1, y1), shade(col, 0.7))
        cv.rect((x0 + 20, y0 + 20, x1 - 20, y1 - 20), shade(col, 0.45))
        step = (y1 - y0 - 40) / rows
        for r in range(rows):
            sy = y0 + 20 + step * (r + 1)
            cv.rect((x0 + 20, sy - 16, x1 - 20, sy + 4), col)
            # some painted book spines at one end of each shelf
            bx = x0 + 26 if r % 2 == 0 else x1 - 26 - 150
            for k in range(rng.randrange(3, 7)):
                bw = rng.uniform(18, 30)
                bh = rng.uniform(step * 0.45, step * 0.7)
                cv.rect((bx, sy - 16 - bh, bx + bw, sy - 16), rng.choice(
                    ["#8b2e2e", "#2e4f8b", "#2f6b3a", "#b08a3a", "#5a2e6b", "#333333"]))
                bx += bw + 2
            zones.append(("stand", x0 + 30, x1 - 30, sy - 14, 2))
    for t in plan.get("tables", []):
        x0, x1, y = t[:3]
        col = t[3] if len(t) > 3 else "#8a5a32"
        cloth = t[4] if len(t) > 4 else None
        P.table(cv, x0, x1, y, col, height=H - y - 150 if y < H - 300 else 150, cloth=cloth)
        zones.append(("stand", x0 + 20, x1 - 20, y, 60))
    for cab in plan.get("cabinets", []):
        x0, x1, top = cab[:3]
        col = cab[3] if len(cab) > 3 else "#8a5a32"
        bottom = floor_y + 60
        cv.shadow((x0 - 10, bottom - 30, x1 + 20, bottom + 24), 0.5, 16, ellipse=False)
        cv.rect((x0, top, x1, bottom), col)
        rows = max(1, int((bottom - top - 40) // 110))
        dh = (bottom - top - 40) / rows
        for r in range(rows):
            dy = top + 30 + r * dh
            cv.rect((x0 + 18, dy, x1 - 18, dy + dh - 14), shade(col, 1.08), outline=shade(col, 0.7), width=3)
            mx = (x0 + x1) / 2
            cv.rrect((mx - 36, dy + dh / 2 - 14, mx + 36, dy + dh / 2 - 2), 6, "#d8c080")
        cv.rect((x0 - 14, top - 22, x1 + 14, top + 4), shade(col, 1.18))
        cv.texture((x0 - 14, top - 22, x1 + 14, bottom), None, 0.06, 20, int(x0 + top), stretch=(8, 1))
        zones.append(("stand", x0 + 6, x1 - 6, top - 20, 4))
    if plan.get("counter"):
        x0, x1, y, col, top = plan["counter"]
        cv.shadow((x0 - 10, H - 40, x1 + 10, H + 30), 0.5, 20, ellipse=False)
        cv.rect((x0, y, x1, H), col)
        for k in range(int((x1 - x0) // 300) + 1):
            dx = x0 + 20 + k * 300
            if dx + 260 > x1:
                break
            cv.rect((dx, y + 60, dx + 260, H - 30), shade(col, 1.08), outline=shade(col, 0.7), width=4)
            cv.ellipse((dx + 120, y + 100, dx + 140, y + 120), "#d8c080")
        cv.rect((x0 - 16, y - 20, x1 + 16, y + 16), top)
        cv.poly([(x0, y - 90), (x1, y - 90), (x1 + 16, y - 20), (x0 - 16, y - 20)], shade(top, 1.12))
        zones.append(("stand", x0 + 10, x1 - 10, y - 22, 66))
    # clip-art furniture (decoration only)
    for f in plan.get("furniture", []):
        key, cx, bottom, size = f[:4]
        flip = f[4] if len(f) > 4 else False
        box = place_scenery(cv, ctx, key, cx, bottom, size, flip=flip)
        if len(f) > 5 and f[5]:
            # a flat seat or top on which objects may lie
            fx0, fy0, fx1, fy1 = f[5]
            zones.append(("stand", box[0] + (box[2] - box[0]) * fx0, box[0] + (box[2] - box[0]) * fx1,
                          box[1] + (box[3] - box[1]) * fy1, (box[3] - box[1]) * (fy1 - fy0)))
    if plan.get("lamp_glow"):
        cx, cy, r = plan["lamp_glow"]
        cv.glow((cx, cy), r, (255, 230, 170), 0.35)
    # the open floor; a counter's front is no place to put things
    fx0, fx1 = 40, W - 40
    if plan.get("counter"):
        cx0 = plan["counter"][0]
        fx1 = cx0 - 60
    if fx1 - fx0 > 300:
        zones.append(("area", fx0, floor_y + 150, fx1, H - 30))
    for wz in plan.get("wall_zones", []):
        zones.append(("wall",) + tuple(wz))
    return cv, zones


# ---------------------------------------------------------------------------
# Outdoors


SKIES = {
    "day": ((96, 160, 230), (200, 228, 250)),
    "morning": ((140, 190, 235), (250, 226, 200)),
    "dusk": ((52, 56, 120), (246, 150, 104)),
    "night": ((8, 12, 36), (38, 50, 96)),
    "winter": ((150, 178, 210), (230, 236, 244)),
}


def paint_outdoor(plan, ctx, rng):
    cv = Canvas(W, H)
    sky = plan.get("sky", "day")
    horizon = plan.get("horizon", 700)
    top, bottom = SKIES[sky]
    cv.vgradient((0, 0, W, horizon + 200), top, bottom)
    if sky == "night":
        P.stars(cv, rng, horizon, 260)
        mx, my = plan.get("moon", (980, 210))
        cv.glow((mx, my), 220, (200, 210, 255), 0.35)
        cv.ellipse((mx - 70, my - 70, mx + 70, my + 70), (250, 246, 220))
        cv.ellipse((mx - 30, my - 30, mx - 6, my - 6), (230, 226, 200))
    elif sky == "dusk":
        sx, sy = plan.get("sun", (300, horizon - 60))
        cv.glow((sx, sy), 420, (255, 190, 120), 0.6)
        cv.ellipse((sx - 90, sy - 90, sx + 90, sy + 90), (255, 226, 150))
    else:
        if plan.get("sun", True):
            sx, sy = plan.get("sun_pos", (1040, 170))
            cv.glow((sx, sy), 260, (255, 250, 210), 0.6)
            cv.ellipse((sx - 70, sy - 70, sx + 70, sy + 70), (255, 246, 190))
        P.clouds(cv, rng, 80, horizon - 250, plan.get("clouds", 6),
                 color=(255, 255, 255) if sky != "winter" else (245, 248, 252))
    zones = []
    ground = plan.get("ground", "grass")
    gcol = rgb({"grass": "#6aa84f", "sand": "#e8d29a", "snow": "#eef3f8", "dirt": "#9c7a54",
                "night": "#23402e", "paving": "#a9a39a"}.get(ground, "#6aa84f"))
    if plan.get("sea"):
        sea_y = horizon
        cv.vgradient((0, sea_y, W, H), (40, 110, 170) if sky != "dusk" else (90, 80, 130), (90, 170, 200))
        for k in range(60):
            y = sea_y + 10 + (k ** 1.6) * 1.2
            if y > H:
                break
            x = rng.uniform(0, W)
            wlen = 40 + (y - sea_y) * 0.2
            cv.line([(x, y), (x + wlen, y)], (200, 230, 245), 2 + (y - sea_y) / 200)
        if plan.get("far_island"):
            P.hills(cv, rng, sea_y + 6, 50, shade(gcol, 0.6), rng.randrange(1 << 30), wavelength=300)
            cv.vgradient((0, sea_y + 8, W, sea_y + 40), (40, 110, 170), (60, 130, 180))
    else:
        # far and near hills
        far = plan.get("far_hills", mix(gcol, top, 0.55))
        P.hills(cv, rng, horizon - 40, 90, far, rng.randrange(1 << 30), 700)
        P.hills(cv, rng, horizon + 30, 60, mix(gcol, far, 0.4), rng.randrange(1 << 30), 500)
    shore = plan.get("shore_y")
    gy = shore if shore else horizon + 90
    if plan.get("sea"):
        if shore:
            pts = [(0, shore)]
            for x in range(0, W + 1, 40):
                pts.append((x, shore - 20 * math.sin(x / 210.0) - 12 * math.sin(x / 90.0 + 1)))
            pts += [(W, H), (0, H)]
            cv.poly(pts, gcol)
            cv.line(pts[1:-2], (250, 250, 250), 6)
    else:
        cv.vgradient((0, gy, W, H), shade(gcol, 0.9), shade(gcol, 1.12) if ground != "snow" else gcol)
    if ground in ("grass", "night"):
        cv.texture((0, gy, W, H), None, 0.16, 14, rng.randrange(1 << 30))
        for _ in range(500):
            x, y = rng.uniform(0, W), rng.uniform(gy + 20, H)
            h = 8 + (y - gy) * 0.03
            cv.line([(x, y), (x + rng.uniform(-4, 4), y - h)], shade(gcol, rng.uniform(0.7, 1.25)), 2)
    elif ground in ("sand", "dirt", "paving"):
        cv.texture((0, gy, W, H), None, 0.10, 5, rng.randrange(1 << 30))
    elif ground == "snow":
        cv.texture((0, gy, W, H), None, 0.04, 40, rng.randrange(1 << 30))
    # a path
    if plan.get("path"):
        pc = plan["path"]
        cv.poly([(W * 0.44, gy + 10), (W * 0.56, gy + 10), (W * 0.86, H), (W * 0.18, H)], pc)
        cv.texture((W * 0.18, gy + 10, W * 0.86, H), None, 0.12, 6, rng.randrange(1 << 30))
    if plan.get("pier"):
        py = plan["pier"]
        col = "#8b6540"
        cv.rect((0, py, W, H), col)
        for y in range(int(py), H, 64):
            cv.line([(0, y), (W, y)], shade(col, 0.6), 4)
        cv.texture((0, py, W, H), None, 0.12, 30, rng.randrange(1 << 30), stretch=(10, 1))
        for x in range(40, W, 300):
            cv.rect((x, py - 120, x + 40, py + 10), shade(col, 0.8))
            cv.ellipse((x - 4, py - 134, x + 44, py - 110), shade(col, 0.9))
    if plan.get("barn"):
        bx, by = plan["barn"]
        red = "#a23b2a"
        cv.shadow((bx - 20, by - 20, bx + 440, by + 30), 0.4, 16, ellipse=False)
        cv.rect((bx, by - 330, bx + 420, by), red)
        cv.poly([(bx - 30, by - 330), (bx + 210, by - 500), (bx + 450, by - 330)], "#6b2a20")
        cv.rect((bx + 140, by - 220, bx + 280, by), "#f1e6d0")
        cv.rect((bx + 152, by - 208, bx + 268, by), shade(red, 0.85))
        cv.line([(bx + 152, by - 208), (bx + 268, by)], "#f1e6d0", 10)
        cv.line([(bx + 268, by - 208), (bx + 152, by)], "#f1e6d0", 10)
        cv.rect((bx + 170, by - 300, bx + 250, by - 250), "#3a2a20")
        cv.texture((bx, by - 330, bx + 420, by), None, 0.08, 20, rng.randrange(1 << 30), stretch=(1, 8))
    if plan.get("fence"):
        fy = plan["fence"]
        fc = "#e8e0d0" if ground != "night" else "#6a6a70"
        cv.rect((0, fy - 90, W, fy - 74), fc)
        cv.rect((0, fy - 40, W, fy - 24), fc)
        for x in range(10, W, 70):
            cv.poly([(x, fy), (x, fy - 120), (x + 18, fy - 140), (x + 36, fy - 120), (x + 36, fy)], fc,
                    outline=shade(fc, 0.7), width=2)
    if plan.get("building"):
        bx0, by0, bx1, by1, col = plan["building"]
        cv.rect((bx0, by0, bx1, by1), col)
        P.wallpaper(cv, (bx0, by0, bx1, by1), col, "brick", rng.randrange(1 << 30))
        cv.rect((bx0 - 20, by0 - 30, bx1 + 20, by0), shade(col, 0.6))
        for wx in range(int(bx0) + 60, int(bx1) - 160, 260):
            cv.rect((wx, by0 + 80, wx + 160, by0 + 300), (60, 80, 110), outline="#f0ebe0", width=10)
            cv.line([(wx + 80, by0 + 80), (wx + 80, by0 + 300)], "#f0ebe0", 8)
    if plan.get("awning"):
        ax0, ay, ax1, c1, c2 = plan["awning"]
        n = 10
        for k in range(n):
            x0 = ax0 + (ax1 - ax0) * k / n
            x1 = ax0 + (ax1 - ax0) * (k + 1) / n
            cv.poly([(x0, ay - 110), (x1, ay - 110), (x1 + 10, ay), (x0 + 10, ay)], c1 if k % 2 else c2)
            cv.ellipse((x0 + 10, ay - 30, x1 + 10, ay + 30), c1 if k % 2 else c2)
    if plan.get("rails"):
        ry = plan["rails"]
        cv.rect((0, ry, W, ry + 150), "#6d6257")
        cv.texture((0, ry, W, ry + 150), None, 0.2, 4, rng.randrange(1 << 30))
        for x in range(0, W, 60):
            cv.rect((x, ry + 20, x + 34, ry + 140), "#5a3e28")
        cv.rect((0, ry + 40, W, ry + 52), "#b8b8c0")
        cv.rect((0, ry + 108, W, ry + 120), "#b8b8c0")
        cv.rect((0, ry + 150, W, ry + 190), "#d8d2c0")
        cv.rect((0, ry + 150, W, ry + 162), "#f0d040")
    # scenery pieces
    for f in plan.get("scenery", []):
        key, cx, bottom, size = f[:4]
        flip = f[4] if len(f) > 4 else False
        place_scenery(cv, ctx, key, cx, bottom, size, flip=flip)
    for b in plan.get("bushes", []):
        cx, cy, s, col = b
        P.bush(cv, rng, cx, cy, s, col)
    if plan.get("blanket"):
        x0, y0, x1, y1, c1, c2 = plan["blanket"]
        cv.shadow((x0, y0 + 10, x1, y1 + 20), 0.3, 14, ellipse=False)
        cv.poly([(x0 + 60, y0), (x1 - 60, y0), (x1, y1), (x0, y1)], c1)
        n = 8
        for k in range(n):
            if k % 2:
                t0, t1 = k / n, (k + 1) / n
                cv.poly([(x0 + 60 + (x1 - x0 - 120) * t0, y0), (x0 + 60 + (x1 - x0 - 120) * t1, y0),
                         (x0 + (x1 - x0) * t1, y1), (x0 + (x1 - x0) * t0, y1)], c2)
        zones.append(("area", x0 + 80, y0 + 40, x1 - 80, y1 - 10))
    if plan.get("campfire"):
        fx, fy = plan["campfire"]
        cv.glow((fx, fy - 60), 520, (255, 150, 60), 0.45)
        for k in range(6):
            a = k * math.pi / 3
            cv.line([(fx - math.cos(a) * 90, fy + 10), (fx + math.cos(a) * 90, fy - 10)], "#4a2e1a", 22)
        cv.poly([(fx - 70, fy), (fx - 20, fy - 190), (fx + 10, fy - 90), (fx + 40, fy - 220), (fx + 75, fy)],
                (255, 140, 40))
        cv.poly([(fx - 40, fy), (fx, fy - 120), (fx + 40, fy)], (255, 220, 90))
    for t in plan.get("tables", []):
        x0, x1, y = t[:3]
        col = t[3] if len(t) > 3 else "#8a5a32"
        cloth = t[4] if len(t) > 4 else None
        P.table(cv, x0, x1, y, col, height=220, cloth=cloth)
        zones.append(("stand", x0 + 20, x1 - 20, y, 60))
    for sh in plan.get("shelves", []):
        x0, x1, y = sh[:3]
        P.shelf(cv, x0, x1, y, sh[3] if len(sh) > 3 else "#8a5a32")
        zones.append(("stand", x0 + 6, x1 - 6, y + 2, 4))
    ground_zone = plan.get("ground_zone", (40, gy + 120, W - 40, H - 30))
    zones.append(("area",) + tuple(ground_zone))
    for extra in plan.get("areas", []):
        zones.append(("area",) + tuple(extra))
    for wz in plan.get("wall_zones", []):
        zones.append(("wall",) + tuple(wz))
    if plan.get("snowfall"):
        for _ in range(300):
            x, y = rng.uniform(0, W), rng.uniform(0, H)
            r = rng.uniform(2, 5)
            cv.ellipse((x - r, y - r, x + r, y + r), (255, 255, 255))
    return cv, zones


def paint(plan, ctx, rng):
    if plan["kind"] == "room":
        cv, zones = paint_room(plan, ctx, rng)
    else:
        cv, zones = paint_outdoor(plan, ctx, rng)
    return cv, zones


def composite_clipped(dst, src, x, y):
    """alpha_composite that accepts pictures reaching past the edges."""
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.width, x + src.width), min(dst.height, y + src.height)
    if x0 >= x1 or y0 >= y1:
        return
    dst.alpha_composite(src.crop((x0 - x, y0 - y, x1 - x, y1 - y)), (x0, y0))


# ---------------------------------------------------------------------------
# Foreground layers (drawn above everything, mostly transparent)


def foreground(kind, ctx, rng):
    """Returns (RGBA picture at scene resolution, x, y)."""
    if kind == "curtain":
        img = Image.new("RGBA", (W, 300), (0, 0, 0, 0))
        cv = Canvas(W, 300, (0, 0, 0))
        mask = Canvas(W, 300, (0, 0, 0))
        col = rng.choice(["#8b1e2e", "#2e4a7a", "#5e3a6e"])
        # a valance with swags along the top
        cv.rect((0, 0, W, 300), col)
        cv.texture((0, 0, W, 300), None, 0.10, 12, rng.randrange(1 << 30), stretch=(1, 6))
        n = 5
        pts_all = []
        for k in range(n):
            x0, x1 = W * k / n, W * (k + 1) / n
            pts_all.append([(x0, 0), (x1, 0), (x1, 120)] +
                           [(x1 - (x1 - x0) * t / 10, 120 + 110 * math.sin(math.pi * t / 10)) for t in range(11)])
        for pts in pts_all:
            mask.poly(pts, (255, 255, 255))
            for t in range(1, 4):
                cv.line([(pts[0][0] + 30, 20 + t * 40), (pts[1][0] - 30, 20 + t * 40)], shade(col, 0.75), 6)
        for x in (0, W - 120):
            mask.poly([(x, 0), (x + 120, 0), (x + 120, 300), (x, 300)], (255, 255, 255))
        cv.rect((0, 0, W, 28), "#c8a040")
        mask.rect((0, 0, W, 28), (255, 255, 255))
        img = cv.result().convert("RGBA")
        img.putalpha(mask.result().convert("L"))
        return img, 0, 0
    if kind == "leaves":
        h = 460
        img = Image.new("RGBA", (W, h), (0, 0, 0, 0))
        pieces = []
        for side in (0, 1):
            for k in range(4):
                size = rng.uniform(300, 420)
                rot = (rng.uniform(10, 50) if side == 0 else -rng.uniform(10, 50))
                pic = ctx.renderer.picture("fern_mo_01", size, rotation=rot, flip=side == 1)
                x = (rng.uniform(-160, 120) if side == 0 else W - pic.width + rng.uniform(-120, 160))
                y = h - pic.height + rng.uniform(40, 160)
                pieces.append((pic, x, y))
        for k in range(6):
            pic = ctx.renderer.picture("leaf_01", rng.uniform(110, 160), rotation=rng.uniform(0, 360))
            x = rng.uniform(0, W - pic.width)
            y = h - pic.height + rng.uniform(30, 90)
            pieces.append((pic, x, y))
        for pic, x, y in pieces:
            composite_clipped(img, pic, int(x), int(y))
        return img, 0, H - h
    if kind == "snow":
        h = 360
        cv = Canvas(W, h, (250, 252, 255))
        mask = Canvas(W, h, (0, 0, 0))
        pts = [(0, h)]
        for x in range(0, W + 1, 40):
            pts.append((x, h - 60 - 50 * abs(math.sin(x / 230.0)) - (120 if x < 200 or x > W - 200 else 0)))
        pts.append((W, h))
        mask.poly(pts, (255, 255, 255))
        for _ in range(120):
            x, y = rng.uniform(0, W), rng.uniform(0, h - 120)
            r = rng.uniform(3, 7)
            mask.ellipse((x - r, y - r, x + r, y + r), (255, 255, 255))
        cv.texture((0, 0, W, h), None, 0.03, 30, rng.randrange(1 << 30))
        img = cv.result().convert("RGBA")
        img.putalpha(mask.result().convert("L"))
        return img, 0, H - h
    if kind == "reeds":
        h = 460
        cv = Canvas(W, h, (0, 0, 0))
        mask = Canvas(W, h, (0, 0, 0))
        for _ in range(90):
            side = rng.random() < 0.5
            x = rng.uniform(0, 260) if side else rng.uniform(W - 260, W)
            top = rng.uniform(20, h * 0.6)
            bend = rng.uniform(-60, 60)
            col = mix("#4a6b2a", "#8aa84f", rng.random())
            pts = [(x - 7, h), (x + 7, h), (x + bend + 2, top), (x + bend - 2, top)]
            cv.poly(pts, col)
            mask.poly(pts, (255, 255, 255))
            if rng.random() < 0.3:
                cv.ellipse((x + bend - 9, top - 10, x + bend + 9, top + 60), "#6b4226")
                mask.ellipse((x + bend - 9, top - 10, x + bend + 9, top + 60), (255, 255, 255))
        img = cv.result().convert("RGBA")
        img.putalpha(mask.result().convert("L"))
        return img, 0, H - h
    raise ValueError(kind)
