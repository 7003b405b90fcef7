"""Builds one level: paints its set, places the objects (hard finds first,
smaller and tinted, easy finds last and whole), stands clutter in front of
the medium and hard finds, checks at 1x that every find stays at least half
in view, and returns the scene entries, the pictures of its atlas and its
layers."""

import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import catalog
import clipart
import levels as L
import scenes

W, H = scenes.W, scenes.H
Q = 4  # the occupancy grid works on 4 x 4 scene-unit cells
MIN_VISIBLE = 0.72  # visible share kept by pieces placed without a tier (the front scenery)
FINDABLES = 24
DECOYS = 24
MIN_OPAQUE_1X = 340  # opaque pixels (alpha >= 128) of every findable at 1x; the pack test asks 300
EXACT_FLOOR = 0.53  # exact unobscured share at 1x; the pack test asks 0.5


# How hard the finds of a level are. Every level mixes easy finds (whole and
# in full colour, drawn last so nothing covers them) with medium and hard ones
# (smaller, tinted towards what lies around them, tucked behind scenery and
# other objects); the share of hard finds and how far they hide grows from
# the first level to the last.
class Tier:
    def __init__(self, name, size, tint, floor, target, overlap):
        self.name = name
        self.size = size  # scale of the object's usual size
        self.tint = tint  # share of the surrounding colour mixed into the picture
        self.floor = floor  # visible share it never falls below (occupancy grid)
        self.target = target  # visible share the cover pass aims at
        self.overlap = overlap  # share of itself it may lay over earlier objects


def tiers_for(n):
    t = n / max(1, len(L.LEVELS) - 1)
    hard = Tier("hard", 0.80 - 0.10 * t, 0.22 + 0.22 * t, 0.58, 0.64 - 0.05 * t, 0.04)
    medium = Tier("medium", 0.92 - 0.04 * t, 0.08 + 0.12 * t, 0.66, 0.78 - 0.04 * t, 0.12)
    easy = Tier("easy", 1.0, 0.0, 0.90, 1.0, 0.20)
    n_hard = round(5 + 7 * t)
    n_medium = round(6 + 2 * t)
    n_easy = FINDABLES - n_hard - n_medium
    # drawn in this order: the hard finds lie lowest
    return [hard] * n_hard + [medium] * n_medium + [easy] * n_easy


class Ctx:
    def __init__(self, renderer):
        self.renderer = renderer


class Placed:
    def __init__(self, name, pic, x, y):
        self.name, self.pic, self.x, self.y = name, pic, x, y
        a = np.asarray(pic.getchannel("A"))
        gx0, gy0 = x // Q, y // Q
        gw, gh = max(1, (pic.width + Q - 1) // Q), max(1, (pic.height + Q - 1) // Q)
        small = Image.fromarray(a).resize((gw, gh), Image.Resampling.BOX)
        self.mask = np.asarray(small) > 60
        self.gbox = (gx0, gy0, gx0 + gw, gy0 + gh)
        self.area = max(1, int(self.mask.sum()))
        self.visible = self.mask.copy()
        self.floor = MIN_VISIBLE
        self.place_min = 0.9  # visible share after the foreground when placed
        self.tier = None

    def visible_share(self):
        return self.visible.sum() / self.area


def _intersect(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[2], b[2]), min(a[3], b[3])
    if x0 >= x1 or y0 >= y1:
        return None
    return x0, y0, x1, y1


def _cover(target, cover):
    """The cells of `target.visible` that `cover` hides (a view into its mask)."""
    box = _intersect(target.gbox, cover.gbox)
    if box is None:
        return None, None
    x0, y0, x1, y1 = box
    tv = target.visible[y0 - target.gbox[1]:y1 - target.gbox[1], x0 - target.gbox[0]:x1 - target.gbox[0]]
    cm = cover.mask[y0 - cover.gbox[1]:y1 - cover.gbox[1], x0 - cover.gbox[0]:x1 - cover.gbox[0]]
    return tv, cm


def _even(v):
    return int(math.floor(v / 2.0)) * 2


def _pad_even(pic):
    """Pads a picture to even width and height so the 1x art is exactly half."""
    w, h = pic.size
    if w % 2 == 0 and h % 2 == 0:
        return pic
    out = Image.new("RGBA", (w + w % 2, h + h % 2), (0, 0, 0, 0))
    out.paste(pic, (0, 0))
    return out


def _candidate(zone, pic, rng):
    w, h = pic.size
    kind = zone[0]
    if kind == "stand":
        _, x0, x1, y, depth = zone
        if x1 - x0 < w:
            return None
        bottom = y - rng.uniform(0, depth)
        cx = rng.uniform(x0 + w / 2, x1 - w / 2)
    elif kind == "area":
        _, x0, y0, x1, y1 = zone
        bottom = rng.uniform(y0, y1)
        cx = rng.uniform(x0, x1)
    else:
        _, x0, y0, x1, y1 = zone
        if x1 - x0 < w or y1 - y0 < h:
            return None
        cx = rng.uniform(x0 + w / 2, x1 - w / 2)
        bottom = rng.uniform(y0 + h, y1)
    x, y = cx - w / 2, bottom - h
    # the whole object stays inside the scene, clear of the edges
    x = min(max(x, 16), W - 16 - w)
    y = min(max(y, 16), H - 16 - h)
    return _even(x), _even(y)


def _rotation_for(zone_kind, rng):
    if zone_kind == "stand":
        return rng.uniform(-7, 7)
    if zone_kind == "wall":
        return rng.uniform(-8, 8)
    r = rng.random()
    if r < 0.15:
        return rng.choice([-1, 1]) * rng.uniform(70, 100)
    return rng.uniform(-38, 38)


class Layout:
    def __init__(self, fg_mask=None):
        self.items = []  # findables in drawing order
        self.fg_mask = fg_mask
        self.centres = []  # centres of everything placed, decoys included

    def _apply_fg(self, p):
        if self.fg_mask is None:
            return
        x0, y0, x1, y1 = p.gbox
        gh, gw = self.fg_mask.shape
        cx0, cy0, cx1, cy1 = max(0, x0), max(0, y0), min(gw, x1), min(gh, y1)
        if cx0 >= cx1 or cy0 >= cy1:
            return
        sub = self.fg_mask[cy0:cy1, cx0:cx1]
        v = p.visible[cy0 - y0:cy1 - y0, cx0 - x0:cx1 - x0]
        v &= ~sub

    def try_add(self, p, strict=True):
        """Adds p on top if every object stays visible enough. Returns the
        share of p's area that overlaps earlier objects, or None."""
        self._apply_fg(p)
        if strict and p.visible_share() < p.place_min:
            return None
        overlap = 0
        changes = []
        for o in self.items:
            tv, cm = _cover(o, p)
            if tv is None:
                continue
            hidden = tv & cm
            n = int(hidden.sum())
            if n == 0:
                continue
            overlap += n
            if strict and (o.visible.sum() - n) / o.area < o.floor:
                return None
            changes.append((tv, cm))
        for tv, cm in changes:
            tv &= ~cm
        self.items.append(p)
        return overlap / p.area

    def fits(self, p):
        """Like try_add without adding; returns the overlap share or None."""
        probe = Placed.__new__(Placed)
        probe.__dict__.update(p.__dict__)
        probe.visible = p.visible.copy()
        self._apply_fg(probe)
        if probe.visible_share() < p.place_min:
            return None
        overlap = 0
        for o in self.items:
            tv, cm = _cover(o, p)
            if tv is None:
                continue
            n = int((tv & cm).sum())
            if n and (o.visible.sum() - n) / o.area < o.floor:
                return None
            overlap += n
        return overlap / p.area

    def cover_effect(self, c):
        """The visible shares a cover piece c (drawn in front of every
        object) would leave, by object index, or None when one would fall
        below its floor."""
        out = {}
        for i, o in enumerate(self.items):
            tv, cm = _cover(o, c)
            if tv is None:
                continue
            n = int((tv & cm).sum())
            if n == 0:
                continue
            share = (o.visible.sum() - n) / o.area
            if share < o.floor:
                return None
            out[i] = share
        return out

    def add_cover(self, c):
        for o in self.items:
            tv, cm = _cover(o, c)
            if tv is not None:
                tv &= ~cm


def _zones_for(obj_name, size_class, zones):
    hang = obj_name in L.HANGING and any(z[0] == "wall" for z in zones)
    out = []
    for z in zones:
        if (z[0] == "wall") != hang and not (hang and z[0] == "stand" and size_class == "S"):
            continue
        if z[0] == "stand" and size_class in ("L", "XL"):
            continue
        out.append(z)
    return out


def _zone_weight(z):
    if z[0] == "stand":
        return (z[2] - z[1]) / 100.0
    if z[0] == "area":
        return (z[3] - z[1]) * (z[4] - z[2]) / 40000.0
    return (z[3] - z[1]) * (z[4] - z[2]) / 80000.0


def place_object(layout, ctx, key, name, size, zones, rng, strict=True, tries=3, tier=None):
    """Finds a spot for one object. Returns the Placed item or None."""
    usable = [z for z in zones]
    if not usable:
        return None
    weights = [_zone_weight(z) for z in usable]
    for _attempt in range(tries):
        zone = rng.choices(usable, weights=weights)[0]
        rot = _rotation_for(zone[0], rng)
        flip = rng.random() < 0.4
        pic = _pad_even(ctx.renderer.picture(key, size, rotation=rot, flip=flip))
        if tier is not None:
            # small finds still get enough pixels to be seen and tapped
            grow = 0
            while opaque_1x(pic) < MIN_OPAQUE_1X and grow < 8:
                size = int(size * 1.12) + 1
                grow += 1
                pic = _pad_even(ctx.renderer.picture(key, size, rotation=rot, flip=flip))
        want = tier.overlap if tier is not None else 0.10
        best = None
        for _ in range(28):
            pos = _candidate(zone, pic, rng)
            if pos is None:
                break
            p = Placed(name, pic, *pos)
            if tier is not None:
                p.tier = tier
                p.floor = tier.floor
                p.place_min = max(tier.target, tier.floor + 0.04)
            share = layout.fits(p) if strict else 0.0
            if share is None:
                continue
            # partial overlaps make the search fair but not trivial; crowding
            # is kept down so the objects spread over the whole scene
            cx, cy = p.x + pic.width / 2, p.y + pic.height / 2
            crowd = sum(1 for ox, oy in layout.centres if (ox - cx) ** 2 + (oy - cy) ** 2 < 190 ** 2)
            score = abs(share - want) + 0.06 * crowd + rng.uniform(0, 0.04)
            if best is None or score < best[0]:
                best = (score, p)
        if best is not None:
            p = best[1]
            layout.try_add(p, strict=strict)
            layout.centres.append((p.x + p.pic.width / 2, p.y + p.pic.height / 2))
            return p
    return None


def opaque_1x(pic):
    """Pixels of the 1x picture with alpha of at least 128."""
    return int((np.asarray(clipart.half(pic).getchannel("A")) >= 128).sum())


def colour_around(cv, p):
    """The mean colour of the painted set around and under an object."""
    pad_x, pad_y = p.pic.width // 4, p.pic.height // 4
    box = [max(0, p.x - pad_x), max(0, p.y - pad_y), min(W, p.x + p.pic.width + pad_x),
           min(H, p.y + p.pic.height + pad_y)]
    crop = cv.img.crop(tuple(int(v * 2) for v in box)).resize((16, 16), Image.Resampling.BOX)
    return np.asarray(crop, np.float32).reshape(-1, 3).mean(axis=0)


def tinted(pic, colour, k):
    """The picture with a share k of `colour` mixed into every pixel; the
    shape (alpha) stays as it is."""
    arr = np.asarray(pic, np.float32).copy()
    arr[..., :3] = arr[..., :3] * (1 - k) + colour[None, None, :] * k
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGBA")


def place_covers(layout, ctx, findables, specs, rng):
    """Stands a piece of clutter in front of each medium and hard find that
    shows more than its tier wants, so that it is partly hidden without any
    find falling below its floor. Returns the pieces, in drawing order."""
    covers = []
    k = 0
    index = {id(o): i for i, o in enumerate(layout.items)}
    for o in findables:
        if o.tier is None or o.tier.name == "easy" or k >= len(specs):
            continue
        if o.visible_share() <= o.tier.target + 0.04:
            continue
        i = index[id(o)]
        best = None
        for _attempt in range(5 if o.tier.name == "hard" else 3):
            if k >= len(specs):
                break
            key, _cls = specs[k]
            k += 1
            longest = max(110, int(max(o.pic.width, o.pic.height) * rng.uniform(0.85, 1.25)))
            pic = _pad_even(ctx.renderer.picture(key, longest, rotation=rng.uniform(-8, 8),
                                                 flip=rng.random() < 0.5))
            for _ in range(40):
                cx = o.x + o.pic.width / 2 + rng.uniform(-1, 1) * (o.pic.width + pic.width) / 2 * 0.7
                bottom = o.y + o.pic.height * rng.uniform(0.95, 1.3)
                x = min(max(cx - pic.width / 2, 0), W - pic.width)
                y = min(max(bottom - pic.height, 0), H - pic.height)
                c = Placed(f"cover_{len(covers)}", pic, _even(x), _even(y))
                effect = layout.cover_effect(c)
                if effect is None or i not in effect:
                    continue
                if any(layout.items[j].tier is not None and layout.items[j].tier.name == "easy" for j in effect):
                    continue
                score = abs(effect[i] - o.tier.target)
                for j, share in effect.items():
                    t = layout.items[j].tier
                    if j != i and t is not None:
                        score += max(0.0, t.target - share)
                if best is None or score < best[0]:
                    best = (score, c, effect[i])
            if best is not None and best[2] < o.visible_share() - 0.08:
                break
        if best is None or best[2] >= o.visible_share() - 0.08:
            continue
        c = best[1]
        c.name = f"cover_{len(covers)}"
        layout.add_cover(c)
        covers.append(c)
    return covers


def exact_check(n, findables, front, ghost, fg):
    """Measures at 1x, pixel by pixel, the share of every find that nothing
    drawn after it covers (alpha >= 128 on both sides), drops cover pieces
    that leave a find below EXACT_FLOOR, and returns the shares."""
    w1, h1 = W // 2, H // 2

    def mask_of(p):
        return np.asarray(clipart.half(p.pic).getchannel("A")) >= 128

    def measure():
        covered = np.zeros((h1, w1), bool)
        if fg is not None:
            pic, fx, fy = fg
            m = np.asarray(clipart.half(pic).getchannel("A")) >= 128
            _stamp(covered, m, fx // 2, fy // 2)
        if ghost is not None:
            _stamp(covered, mask_of(ghost), ghost.x // 2, ghost.y // 2)
        for p in reversed(front):
            _stamp(covered, mask_of(p), p.x // 2, p.y // 2)
        shares = []
        for p in reversed(findables):
            m = mask_of(p)
            x0, y0 = p.x // 2, p.y // 2
            sub = covered[y0:y0 + m.shape[0], x0:x0 + m.shape[1]]
            hidden = int((m[:sub.shape[0], :sub.shape[1]] & sub).sum())
            shares.append(1 - hidden / max(1, int(m.sum())))
            _stamp(covered, m, x0, y0)
        return list(reversed(shares))

    for _round in range(80):
        shares = measure()
        low = [i for i, v in enumerate(shares) if v < EXACT_FLOOR]
        if not low:
            return shares
        o = findables[low[0]]
        culprits = [c for c in front if c.name.startswith("cover_") and _boxes_meet(o, c)]
        if culprits:
            front.remove(culprits[-1])
        elif findables[-1] is not o:
            # hidden by finds drawn after it (thin shapes fool the coarse
            # grid): it is drawn above the other finds instead
            findables.remove(o)
            findables.append(o)
        else:
            raise RuntimeError(f"level {n}: '{o.name}' shows only {shares[low[0]]:.2f}")
    raise RuntimeError(f"level {n}: the covers could not be settled")


def _stamp(covered, m, x0, y0):
    h, w = covered.shape
    x1, y1 = min(w, x0 + m.shape[1]), min(h, y0 + m.shape[0])
    if x1 <= x0 or y1 <= y0:
        return
    covered[y0:y1, x0:x1] |= m[:y1 - y0, :x1 - x0]


def _boxes_meet(a, b):
    return not (a.x + a.pic.width <= b.x or b.x + b.pic.width <= a.x or a.y + a.pic.height <= b.y or
                b.y + b.pic.height <= a.y)


def shadow_picture(w, h):
    """A soft contact shadow, drawn under an object as its companion."""
    sw, sh = max(8, int(w * 0.9)), max(8, int(h * 0.22) + 12)
    img = Image.new("L", (sw + 24, sh + 24), 0)
    d = ImageDraw.Draw(img)
    d.ellipse([12, 12, 12 + sw, 12 + sh], fill=120)
    img = img.filter(ImageFilter.GaussianBlur(7))
    out = Image.new("RGBA", img.size, (20, 14, 8, 0))
    out.putalpha(img)
    return _pad_even(clipart.crop_visible(out, threshold=2))


def build_level(n, ctx):
    plan = L.LEVELS[n]
    rng = random.Random(1000 + n * 7919)
    catalog.check_unique()
    # the painted set, with scenery and decoys to be baked in
    cv, zones = scenes.paint(dict(plan, **{k: _scenery_key(plan, k) for k in ("furniture", "scenery")}),
                             ctx, rng)
    fg = None
    fg_mask = None
    if plan.get("fg"):
        pic, fx, fy = scenes.foreground(plan["fg"], ctx, random.Random(n * 31 + 7))
        fg = (_pad_even(pic), _even(fx), _even(fy))
        full = Image.new("L", (W, H), 0)
        full.paste(pic.getchannel("A"), (fx, fy))
        fg_mask = np.asarray(full.resize((W // Q, H // Q), Image.Resampling.BOX)) > 90

    tags = plan["tags"].split()
    primary = [o for o in catalog.OBJECTS if set(o[3].split()) & set(tags)]
    others = [o for o in catalog.OBJECTS if o not in primary]
    rng.shuffle(primary)
    rng.shuffle(others)
    # the first tag is the theme: its objects come first
    primary.sort(key=lambda o: 0 if tags[0] in o[3].split() else 1)
    # one object of each look-alike group; painted clocks rule out a clock
    pool = []
    used_groups = set()
    if plan.get("clock_face"):
        used_groups.add(catalog.group_of("Clock"))
    lookalike = catalog.GHOST_LOOKALIKES.get(plan.get("ghost"))
    for o in primary + others:
        if o[1] == lookalike:
            continue
        g = catalog.group_of(o[1])
        if g is not None:
            if g in used_groups:
                continue
            used_groups.add(g)
        pool.append(o)

    # decoys are painted into the background; they never enter the scene data
    decoy_layout = Layout()
    decoy_count = 0
    chosen_names = set()
    findable_specs = pool[:FINDABLES + 10]
    decoy_specs = [o for o in pool[FINDABLES + 10:]]
    used_decoys = 0
    for key, name, cls, _t in decoy_specs:
        if decoy_count >= DECOYS:
            break
        used_decoys += 1
        size = int(catalog.SIZES[cls] * rng.uniform(0.8, 1.05))
        p = place_object(decoy_layout, ctx, key, name, size, _zones_for(name, cls, zones), rng,
                         strict=False, tries=1)
        if p:
            decoy_count += 1
            cv.drop_shadow(p.pic, p.x, p.y)
            cv.sprite(p.pic, p.x, p.y)

    layout = Layout(fg_mask)
    layout.centres = list(decoy_layout.centres)
    findables = []
    tiers = tiers_for(n)
    for key, name, cls, _t in findable_specs:
        if len(findables) >= FINDABLES:
            break
        tier = tiers[len(findables)]
        size = int(catalog.SIZES[cls] * rng.uniform(0.88, 1.12) * tier.size)
        p = place_object(layout, ctx, key, name, size, _zones_for(name, cls, zones), rng, tier=tier)
        if p is None:
            continue
        if tier.tint > 0:
            # the find takes on some of the colour around it
            p.pic = tinted(p.pic, colour_around(cv, p), tier.tint)
        findables.append(p)
        chosen_names.add(name)
    if len(findables) < 20:
        raise RuntimeError(f"level {n}: only {len(findables)} objects could be placed")
    # soft shadows ground the objects; they stay painted when an object goes
    for p in findables:
        cv.drop_shadow(p.pic, p.x, p.y)
    bg = cv.result()

    # scenery items of the scene data, drawn after the objects they half hide
    front = []
    for i, (skey, longest) in enumerate(_front_scenery(plan)):
        pic = _pad_even(ctx.renderer.picture(catalog.SCENERY[skey], longest, flip=rng.random() < 0.5))
        areas = [z for z in zones if z[0] == "area"]
        if not areas:
            break
        for _ in range(60):
            pos = _candidate(areas[0], pic, rng)
            p = Placed(f"scenery_{skey}_{i}", pic, *pos)
            if layout.fits(p) is not None:
                layout.try_add(p)
                front.append(p)
                break

    # things standing in front of the medium and hard finds, so they are
    # only partly seen: clutter of the level's own kind and, outdoors, plants
    cover_specs = [(key, cls) for key, _name, cls, _t in decoy_specs[used_decoys:]]
    if plan["kind"] == "outdoor":
        plants = [(catalog.SCENERY[k], "M") for k in ("fern", "flower_red", "flower_blue", "flower_lilac")]
        cover_specs = [x for pair in zip(plants * 8, cover_specs) for x in pair]
    covers = place_covers(layout, ctx, findables, cover_specs, rng)
    front += covers
    # the ghost: it must not hide objects while it shows
    ghost = None
    gname = plan.get("ghost")
    if gname:
        gkey = catalog.GHOSTS[gname]
        pic = _pad_even(ctx.renderer.picture(gkey, 150, flip=rng.random() < 0.5))
        for _ in range(200):
            zone = rng.choice(zones)
            pos = _candidate(zone, pic, rng)
            if pos is None:
                continue
            p = Placed(gname, pic, *pos)
            if all(_cover(o, p)[0] is None or not (_cover(o, p)[0] & _cover(o, p)[1]).any()
                   for o in layout.items):
                ghost = p
                break

    shares = exact_check(n, findables, front, ghost, fg)
    return dict(plan=plan, bg=bg, fg=fg, findables=findables, front=front, ghost=ghost, rng=rng, shares=shares)


def _scenery_key(plan, field):
    out = []
    for f in plan.get(field, []):
        out.append((catalog.SCENERY[f[0]],) + tuple(f[1:]))
    return out


def _front_scenery(plan):
    """Scenery drawn in front of the objects: clearly not something to find."""
    if plan["kind"] == "room":
        return [("chair", 320)]
    if plan.get("ground") in ("snow",):
        return [("evergreen", 260)]
    if plan.get("sea"):
        return [("barrel", 150)]
    return [("fern", 220), ("fern", 180)]
