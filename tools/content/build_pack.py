#!/usr/bin/python3
"""Builds the game's content pack (its install directory) from scratch.

    /usr/bin/python3 tools/content/build_pack.py [--out content] [--jobs N]

Same input, same output: every random choice comes from fixed seeds, no file
carries a time stamp, and files are written in a fixed order.
"""

import argparse
import io
import os
import shutil
import sys
from multiprocessing import Pool
from xml.sax.saxutils import escape, quoteattr

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import clipart  # noqa: E402
import level_builder as LB  # noqa: E402
import levels as L  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
PLATFORM = "other"  # the desktop build reads levels/other/<t>x/
JPEG_Q = {1: 84, 2: 80}


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def save_jpg(img, path, quality):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "JPEG", quality=quality, optimize=True, progressive=False,
                            subsampling="4:2:0")


def _attr(name, value):
    return f"{name}={quoteattr(str(value))}"


def _scene_entries(n, built):
    """The scene data items of one level, in drawing order, and the pictures
    its atlas must hold."""
    base = f"images/scenes/{n}/"
    entries = []
    pictures = []
    entries.append([("name", "Background_back"), ("source", base + "Background_back.png"),
                    ("x", 0), ("y", 0), ("type", "background")])
    rng = built["rng"]
    f = built["findables"]
    # a few entries exercise the loose spots of the format
    companions = {f[i].name for i in (2, 9) if i < len(f)}
    multi = {f[5].name} if n % 2 == 0 and len(f) > 5 else set()
    padded = {f[7].name} if n % 3 == 0 and len(f) > 7 else set()
    typo = {f[11].name} if n % 4 == 1 and len(f) > 11 else set()
    for idx, p in enumerate(f):
        if p.name in companions:
            sh = LB.shadow_picture(p.pic.width, p.pic.height)
            sx = LB._even(p.x + p.pic.width / 2 - sh.width / 2)
            sy = LB._even(p.y + p.pic.height - sh.height * 0.62)
            cname = p.name + "_back"
            entries.append([("name", cname), ("source", base + cname + ".png"), ("x", sx), ("y", sy),
                            ("type", "background")])
            pictures.append((cname, sh))
        name = f" {p.name} " if p.name in padded else p.name
        typ = "normal " if p.name in typo else "normal"
        e = [("name", name), ("source", base + p.name + ".png"), ("x", p.x), ("y", p.y), ("type", typ)]
        if idx % 5 == 3:
            # attribute order carries no meaning
            e = [e[4], e[2], e[3], e[0], e[1]]
        if p.name in multi:
            e.append(("multiLocation", "true"))
        entries.append(e)
        pictures.append((p.name, p.pic))
        if p.name in multi:
            ax = LB._even(rng.uniform(40, LB.W - 40 - p.pic.width))
            ay = LB._even(rng.uniform(LB.H * 0.55, LB.H - 40 - p.pic.height))
            entries.append([("name", p.name), ("source", base + p.name + "_location1.png"), ("x", ax),
                            ("y", ay), ("type", "normal"), ("multiLocation", "true"),
                            ("original", base + p.name + ".png")])
    for p in built["front"]:
        entries.append([("name", p.name), ("source", base + p.name + ".png"), ("x", p.x), ("y", p.y),
                        ("type", "background")])
        pictures.append((p.name, p.pic))
    g = built["ghost"]
    if g is not None:
        entries.append([("name", g.name), ("source", base + g.name + ".png"), ("x", g.x), ("y", g.y),
                        ("type", "ghost")])
        pictures.append((g.name, g.pic))
    if built["fg"] is not None:
        _pic, fx, fy = built["fg"]
        typ = "background" if n in L.FOREGROUND_TYPED_BACKGROUND else "foreground"
        entries.append([("name", "Foreground_back"), ("source", base + "Foreground_back.png"), ("x", fx),
                        ("y", fy), ("type", typ)])
    return entries, pictures


def build_one(args):
    n, out, cache = args
    ctx = LB.Ctx(clipart.Renderer(cache))
    built = LB.build_level(n, ctx)
    entries, pictures = _scene_entries(n, built)
    for t in (1, 2):
        pics = pictures if t == 2 else [(name, clipart.half(pic)) for name, pic in pictures]
        sheet, rects = atlas.pack(pics, max_width=2048 if t == 2 else 1024)
        save_png(sheet, os.path.join(out, "levels", PLATFORM, f"{t}x", f"scene{n}.png"))
        with open(os.path.join(out, "game", f"{t}x", f"scene{n}.xml"), "w", encoding="utf-8") as fh:
            fh.write(atlas.xml(f"scene{n}.png", rects))
        bg = built["bg"] if t == 2 else built["bg"].resize((LB.W // 2, LB.H // 2), Image.Resampling.LANCZOS)
        save_jpg(bg, os.path.join(out, "game", f"{t}x", f"bg{n}.jpg"), JPEG_Q[t])
        if built["fg"] is not None:
            pic = built["fg"][0] if t == 2 else clipart.half(built["fg"][0])
            save_png(pic, os.path.join(out, "levels", PLATFORM, f"{t}x", f"fg{n}.png"))
    # the finished look at 1x, for the level thumbnail
    comp = built["bg"].resize((LB.W // 2, LB.H // 2), Image.Resampling.LANCZOS).convert("RGBA")
    for p in built["findables"] + built["front"]:
        half = clipart.half(p.pic)
        comp.alpha_composite(half, (p.x // 2, p.y // 2))
    if built["fg"] is not None:
        pic, fx, fy = built["fg"]
        comp.alpha_composite(clipart.half(pic), (fx // 2, fy // 2))
    buf = io.BytesIO()
    comp.convert("RGB").save(buf, "PNG")
    sh = built["shares"]
    stats = (f"{sum(v >= 0.85 for v in sh):2d} easy, {sum(v < 0.75 for v in sh):2d} hard, "
             f"{1 - sum(sh) / len(sh):.2f} hidden on average, {len(built['front'])} pieces in front")
    return n, entries, buf.getvalue(), (len(built["findables"]), stats)


def write_scene_data(out, all_entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<scenes>"]
    for n, entries in all_entries:
        lines.append(f'  <scene name="{n}">')
        for e in entries:
            lines.append("    <item " + " ".join(_attr(k, v) for k, v in e) + "/>")
        lines.append("  </scene>")
    lines.append("</scenes>")
    with open(os.path.join(out, "game", "sceneData.xml"), "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(REPO, "content"))
    ap.add_argument("--cache", default=os.path.join(REPO, "build-content-cache"))
    ap.add_argument("--jobs", type=int, default=min(12, os.cpu_count() or 1))
    ap.add_argument("--levels", default="", help="comma-separated level indexes (quick look; partial pack)")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    todo = list(range(len(L.LEVELS))) if not args.levels else [int(v) for v in args.levels.split(",")]
    if not args.levels:
        for sub in ("game", "levels", "ui", "audio", "gallery"):
            shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    for t in (1, 2):
        os.makedirs(os.path.join(out, "game", f"{t}x"), exist_ok=True)
        os.makedirs(os.path.join(out, "levels", PLATFORM, f"{t}x"), exist_ok=True)
    with Pool(args.jobs) as pool:
        results = sorted(pool.map(build_one, [(n, out, args.cache) for n in todo]))
    for n, _e, _t, (count, stats) in results:
        print(f"level {n:2d} {L.LEVELS[n]['title']:<22} {count} objects: {stats}")
    if args.levels:
        for n, _e, thumb, _c in results:
            with open(os.path.join(out, f"preview{n}.png"), "wb") as fh:
                fh.write(thumb)
        return
    write_scene_data(out, [(n, e) for n, e, _t, _c in results])
    import extras  # noqa: E402  (the rest of the pack)
    extras.build_all(out, [Image.open(io.BytesIO(t)) for _n, _e, t, _c in results], args.cache)


if __name__ == "__main__":
    main()
