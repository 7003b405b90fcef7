"""Everything of the pack besides the levels: ui/config.xml, the story, the
sounds, the start-up pictures, the level thumbnails, the slot symbols, the
coin, the story corner, the particles, the tiled textures and the gallery."""

import math
import os
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import atlas
import audio
import clipart
import levels as L
from painter import mix, rgb, shade

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
COPPER = (196, 112, 58)
COPPER_LIGHT = (240, 178, 112)
COPPER_DARK = (110, 52, 24)


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def save_jpg(img, path, quality=84):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "JPEG", quality=quality, optimize=True)


# ---------------------------------------------------------------------------
# ui/config.xml

COLORS = [
    ("main_menu_text_color", "0xffffff"),
    ("main_menu_text_outline_color", "0x000000"),
    ("menu_text_color", "0xffffff"),
    ("menu_text_color_small", "0xffffff"),
    ("menu_btn_bg_color", "0x990077"),
    ("menu_btn_bg_down_color", "0x63004d"),
    ("menu_btn_bg_alpha", "0.89"),
    ("level_select_text_color", "0xb6d7d7"),
    ("level_select_lock_color", "0x7395b2"),
    ("level_select_bg_color", "0x384967"),
    ("level_select_bg_bottom_color", "0x990077"),
    ("hint_button_bg_color", "0x990077"),
    ("game_hud_text_color", "0xffffff"),
    ("game_panel_color_overlay", "0x9cc9c9"),
    ("game_prog_bar", "0x829ebb"),
    ("game_prog_bar_bg", "0x32505c"),
    ("game_bg_texture_color", "0x24423f"),
    ("overlay_bg_color", "0x42796e"),
    ("down_color_darken_percent", "21"),
    ("menu_bg_alpha", "0.08"),
    ("credits_text_color", "0xffffff"),
    ("story_corner_color", "0x000000"),
    ("story_bg_color", "0x000000"),
]

TUNABLES = [
    ("resolution", "all"),
    ("video_awards_on", "false"),
    ("video_awards_win_amount", "5"),
    ("main_menu_font", "Freestyle Script"),
    ("main_menu_size", "1.53"),
    ("main_menu_y_offset", "0.8"),
    ("menu_btn_bg_corner_radius", "42"),
    ("difficulty_label_size", "1.93"),
    ("difficulty_main_text_offset", "-25.64"),
    ("difficulty_description_leading", "-16.73"),
    ("playmode_label_size", "1.36"),
    ("playmode_label_leading", "-15.83"),
    ("playmode_label_y_offset", "1.45"),
    ("menu_label_size", "1.23"),
    ("menu_label_leading", "-16.48"),
    ("credits_font_size", "1.24"),
    ("story_corner_size", "0"),
    ("story_modal_transparency", "0"),
    ("story_button_text_size", "0"),
]

GRADIENT = [("top", "0.05"), ("mid_top", "0.22"), ("middle", "0.59"),
            ("mid_bottom", "0.35000000000000003"), ("bottom", "0.21")]

# The level-opening mode. The coin economy (levels bought with coins, the
# daily slot machine) is what this game is built around.
UNLOCK_MODE = "locked"

CREDITS = """Copper Moths

Objects and scenery: public-domain clip art of the Open Clip Art Library, as packaged by Debian (openclipart-svg).
Scenes, pictures, music and sounds: made by the game's own content generator.
Fonts: DejaVu (Bitstream Vera licence)."""


def config_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<config>", "  <ui_colors>",
           '    <colorscheme type="custom">']
    for k, v in COLORS:
        out.append(f"      <{k}>{v}</{k}>")
    out += ["    </colorscheme>", "  </ui_colors>", "  <ui_config>"]
    for k, v in TUNABLES:
        out.append(f"    <{k}>{v}</{k}>")
    out.append(f"    <buy_full_version_mode>{UNLOCK_MODE}</buy_full_version_mode>")
    out.append("    <background_gradient>")
    for k, v in GRADIENT:
        out.append(f"      <{k}>{v}</{k}>")
    out += ["    </background_gradient>", "  </ui_config>", "  <screens>",
            '    <about_game include="false">', "      <title>About the Game</title>", "      <url></url>",
            "    </about_game>",
            '    <link_page include="false">', "      <title>More</title>", "      <url></url>", "    </link_page>",
            '    <credits include="false">', "      <title>Credits</title>",
            "      <content><![CDATA[" + CREDITS + "]]></content>", "    </credits>",
            "  </screens>", "</config>"]
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------
# The story

STORIES = {
    0: "Great-aunt Ottilie left you her old house, and with it a riddle: somewhere inside, "
       "she hid her collection of copper moths. Start in the living room and look closely!",
    1: "The kitchen smells of fresh bread. Ottilie always said the best things hide in plain sight.",
    2: "A note in the garden shed reads: 'Count the flowers, then count again.'",
    3: "Her study is full of maps and letters. One letter mentions a beach far away...",
    5: "The attic creaks under your feet. Dusty boxes, old toys, and something glinting in the moonlight.",
    8: "Ottilie played the cello every evening. Perhaps the music room remembers a clue.",
    10: "The path leads into the forest. Moths love the quiet under the tall trees.",
    11: "At the harbour an old sailor remembers her: 'She came every summer with a green suitcase.'",
    16: "Snow covers the village where Ottilie grew up. The chalet on the hill was hers.",
    17: "Around the campfire, the moths dance in the warm light. You are getting close!",
    21: "Her flower garden is still in bloom. The last moth must be near.",
    25: "Sitting by the sea, you open her diary at the final page: 'Thank you for looking so carefully.'",
}


def story_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<stories>"]
    for level in sorted(STORIES):
        if level >= len(L.LEVELS):
            continue
        out.append(f'  <story level="{level}">')
        out.append(f"    <content>{STORIES[level]}</content>")
        out.append("  </story>")
    out.append("</stories>")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------
# Drawing helpers


def vgrad(w, h, top, bottom):
    t = np.linspace(0, 1, h, dtype=np.float32)[:, None, None]
    a, b = np.array(rgb(top), np.float32), np.array(rgb(bottom), np.float32)
    arr = np.repeat(a + (b - a) * t, w, axis=1)
    return Image.fromarray(arr.astype(np.uint8), "RGB")


def periodic_noise(size, beta, seed):
    """Tileable noise in [0, 1] (1/f^beta spectrum)."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((size, size))
    f = np.fft.fftfreq(size)
    fx, fy = np.meshgrid(f, f)
    amp = 1.0 / np.maximum(np.sqrt(fx ** 2 + fy ** 2), 1.0 / size) ** beta
    out = np.real(np.fft.ifft2(np.fft.fft2(white) * amp))
    out -= out.min()
    return out / out.max()


def moth(size, body=COPPER, light=COPPER_LIGHT, dark=COPPER_DARK, ss=4):
    """A copper moth seen from above, drawn in a size x size RGBA picture."""
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = s / 2, s / 2
    for side in (-1, 1):
        # fore wing
        pts = [(cx, cy - s * 0.08), (cx + side * s * 0.47, cy - s * 0.30), (cx + side * s * 0.45, cy - s * 0.05),
               (cx + side * s * 0.10, cy + s * 0.04)]
        d.polygon(pts, fill=dark)
        inner = [(cx + (x - cx) * 0.86, cy + (y - cy) * 0.86 - s * 0.01) for x, y in pts]
        d.polygon(inner, fill=body)
        ex, ey = cx + side * s * 0.30, cy - s * 0.16
        d.ellipse([ex - s * 0.06, ey - s * 0.06, ex + s * 0.06, ey + s * 0.06], fill=dark)
        d.ellipse([ex - s * 0.035, ey - s * 0.035, ex + s * 0.035, ey + s * 0.035], fill=light)
        # hind wing
        pts2 = [(cx, cy), (cx + side * s * 0.36, cy + s * 0.06), (cx + side * s * 0.30, cy + s * 0.30),
                (cx + side * s * 0.06, cy + s * 0.16)]
        d.polygon(pts2, fill=dark)
        inner2 = [(cx + (x - cx) * 0.84, cy + (y - cy) * 0.84) for x, y in pts2]
        d.polygon(inner2, fill=shade(body, 0.9))
        # antennae
        d.line([(cx, cy - s * 0.16), (cx + side * s * 0.14, cy - s * 0.36)], fill=dark, width=max(1, s // 60))
        d.ellipse([cx + side * s * 0.14 - s * 0.02, cy - s * 0.38, cx + side * s * 0.14 + s * 0.02,
                   cy - s * 0.34], fill=dark)
    d.ellipse([cx - s * 0.045, cy - s * 0.2, cx + s * 0.045, cy + s * 0.24], fill=dark)
    d.ellipse([cx - s * 0.028, cy - s * 0.18, cx + s * 0.028, cy + s * 0.2], fill=light)
    return clipart.resize(img, size, size)


def text_center(d, xy, text, font, fill, shadow=None, stroke=0, stroke_fill=None):
    x, y = xy
    box = d.textbbox((0, 0), text, font=font, stroke_width=stroke)
    tw, th = box[2] - box[0], box[3] - box[1]
    if shadow:
        d.text((x - tw / 2 + 4, y - th / 2 + 6), text, font=font, fill=shadow, stroke_width=stroke,
               stroke_fill=shadow)
    d.text((x - tw / 2, y - th / 2), text, font=font, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)


# ---------------------------------------------------------------------------
# Start-up pictures and loading logo


def startup_picture(w, h, renderer, with_title=True, seed=3):
    rng = random.Random(seed)
    img = vgrad(w, h, (22, 48, 52), (60, 30, 22)).convert("RGBA")
    # soft light in the middle
    glow = Image.new("L", (w, h), 0)
    gd = ImageDraw.Draw(glow)
    gd.ellipse([w * 0.05, h * 0.18, w * 0.95, h * 0.78], fill=110)
    glow = glow.filter(ImageFilter.GaussianBlur(w * 0.12))
    img.paste(Image.new("RGBA", (w, h), (240, 170, 100, 255)), (0, 0), glow)
    # The menus are laid over this picture stretched to the screen: the main
    # menu's entries take the middle (about 26% to 88% of the height, the
    # left 85% of the width), the level pages' dots the bottom middle and the
    # sound switches the bottom right. The title stays above the entries and
    # the objects keep to the right edge, the bottom left and the top corners.
    keys = ["hurricane_lamp_ganson", "bussola_architetto_franc_01", "45_rpm_record_gerald_g._01",
            "magnifying_glass_01", "clessidra_architetto_fra_01", "teapot_ganson", "chiave_architetto_france_01"]
    unit = min(w / 480.0, h / 800.0)
    spots = [(0.92, 0.37, 64), (0.93, 0.56, 60), (0.92, 0.74, 64), (0.11, 0.935, 86), (0.23, 0.965, 60),
             (0.09, 0.14, 60), (0.91, 0.14, 60)]
    for (fx, fy, longest), key in zip(spots, keys):
        pic = renderer.picture(key, int(unit * longest * rng.uniform(0.95, 1.1)), rotation=rng.uniform(-25, 25))
        x, y = int(w * fx - pic.width / 2), int(h * fy - pic.height / 2)
        sil = Image.new("RGBA", pic.size, (12, 20, 22, 255))
        sil.putalpha(pic.getchannel("A").point(lambda a: int(a * 0.55)))
        _composite(img, sil, x + int(6 * unit), y + int(8 * unit))
        _composite(img, pic, x, y)
    # moths flying round the title
    for fx, fy in ((0.3, 0.05), (0.7, 0.045), (0.08, 0.25), (0.92, 0.25)):
        size = int(unit * rng.uniform(30, 42))
        m = moth(size).rotate(rng.uniform(-40, 40), resample=Image.Resampling.BICUBIC, expand=True)
        _composite(img, m, int(w * fx - m.width / 2), int(h * fy - m.height / 2))
    if with_title:
        d = ImageDraw.Draw(img)
        # the choice pages' panels start at 23% of the height: the title ends above
        f = ImageFont.truetype(FONT_BOLD, int(54 * unit))
        big = moth(int(0.06 * h))
        _composite(img, big, int(w / 2 - big.width / 2), int(0.012 * h))
        text_center(d, (w / 2, 0.115 * h), "Copper", f, COPPER_LIGHT, shadow=(20, 10, 5), stroke=int(3 * unit),
                    stroke_fill=COPPER_DARK)
        text_center(d, (w / 2, 0.185 * h), "Moths", f, COPPER_LIGHT, shadow=(20, 10, 5),
                    stroke=int(3 * unit), stroke_fill=COPPER_DARK)
    return img.convert("RGB")


def _composite(dst, src, x, y):
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.width, x + src.width), min(dst.height, y + src.height)
    if x0 < x1 and y0 < y1:
        dst.alpha_composite(src.crop((x0 - x, y0 - y, x1 - x, y1 - y)), (x0, y0))


def loading_logo():
    w, h = 400, 220
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    m = moth(120)
    img.alpha_composite(m, ((w - 120) // 2, 0))
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT_BOLD, 42)
    text_center(d, (w / 2, 160), "Copper Moths", f, COPPER_LIGHT, stroke=2, stroke_fill=COPPER_DARK)
    return img


# ---------------------------------------------------------------------------
# Small UI pictures


def token(size=96):
    ss = 4
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, s - 1, s - 1], fill=(164, 110, 20))
    d.ellipse([s * 0.05, s * 0.05, s * 0.95, s * 0.95], fill=(254, 212, 70))
    d.ellipse([s * 0.14, s * 0.14, s * 0.86, s * 0.86], fill=(236, 178, 40))
    d.ellipse([s * 0.18, s * 0.16, s * 0.84, s * 0.8], fill=(250, 200, 60))
    img = clipart.resize(img, size, size)
    m = moth(int(size * 0.62), body=(200, 130, 20), light=(255, 236, 150), dark=(150, 90, 10))
    img.alpha_composite(m, ((size - m.width) // 2, (size - m.height) // 2))
    return img


def story_corner(size=128):
    """A corner ornament for the bottom-right corner of the story window,
    white so that its tint gives its colour."""
    ss = 4
    s = size * ss
    img = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(img)
    lw = int(s * 0.05)
    d.line([(s * 0.05, s * 0.95), (s * 0.95, s * 0.95), (s * 0.95, s * 0.05)], fill=255, width=lw)
    d.arc([s * 0.35, s * 0.35, s * 1.25, s * 1.25], 180, 270, fill=255, width=lw)
    d.ellipse([s * 0.72, s * 0.72, s * 0.9, s * 0.9], fill=255)
    for k in range(3):
        r = s * (0.08 + 0.04 * k)
        cx, cy = s * (0.25 + 0.22 * k), s * 0.86
        d.ellipse([cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3], fill=255)
        d.ellipse([s * 0.86 - r / 3, s * (0.25 + 0.22 * k) - r / 3, s * 0.86 + r / 3, s * (0.25 + 0.22 * k) + r / 3],
                  fill=255)
    img = img.resize((size, size), Image.Resampling.LANCZOS)
    out = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    out.putalpha(img)
    return out


def share_icon(size=96):
    """The social-page button's icon: a neutral "share" sign (three linked
    dots) in white on a blue rounded square."""
    ss = 4
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, s - 1, s - 1], radius=s * 0.2, fill=(59, 89, 152))
    pts = [(s * 0.68, s * 0.26), (s * 0.3, s * 0.5), (s * 0.68, s * 0.74)]
    d.line([pts[0], pts[1], pts[2]], fill=(255, 255, 255), width=int(s * 0.06))
    for x, y in pts:
        r = s * 0.11
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255))
    return img.resize((size, size), Image.Resampling.LANCZOS)


def particle(size=64):
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32)
    c = (size - 1) / 2
    dx, dy = (xx - c) / c, (yy - c) / c
    r = np.sqrt(dx * dx + dy * dy)
    core = np.clip(1 - r, 0, 1) ** 2
    star = np.clip(1 - np.minimum(np.abs(dx) * 6, np.abs(dy) * 6) - r * 0.6, 0, 1) ** 1.5
    a = np.clip(core * 0.9 + star * 0.8, 0, 1)
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    img.putalpha(Image.fromarray((a * 255).astype(np.uint8), "L"))
    return img


# The emitter description: a short burst of golden sparks. The layout follows
# the usual particle-emitter XML (one element per setting, its value in
# attributes); sizes are in pixels of a 480-pixel-wide view, times in seconds,
# angles in degrees, colours as 0..1 channels.
PARTICLES = [
    ("texture", {"name": "particleGFX.png"}),
    ("sourcePosition", {"x": "0", "y": "0"}),
    ("sourcePositionVariance", {"x": "0", "y": "0"}),
    ("speed", {"value": "90"}),
    ("speedVariance", {"value": "50"}),
    ("particleLifeSpan", {"value": "0.8"}),
    ("particleLifespanVariance", {"value": "0.3"}),
    ("angle", {"value": "270"}),
    ("angleVariance", {"value": "180"}),
    ("gravity", {"x": "0", "y": "120"}),
    ("radialAcceleration", {"value": "0"}),
    ("tangentialAcceleration", {"value": "0"}),
    ("radialAccelVariance", {"value": "0"}),
    ("tangentialAccelVariance", {"value": "0"}),
    ("startColor", {"red": "1", "green": "0.86", "blue": "0.35", "alpha": "1"}),
    ("startColorVariance", {"red": "0", "green": "0.1", "blue": "0.2", "alpha": "0"}),
    ("finishColor", {"red": "1", "green": "0.45", "blue": "0.15", "alpha": "0"}),
    ("finishColorVariance", {"red": "0", "green": "0", "blue": "0", "alpha": "0"}),
    ("maxParticles", {"value": "80"}),
    ("startParticleSize", {"value": "22"}),
    ("startParticleSizeVariance", {"value": "10"}),
    ("finishParticleSize", {"value": "6"}),
    ("finishParticleSizeVariance", {"value": "4"}),
    ("duration", {"value": "-1"}),
    ("emitterType", {"value": "0"}),
    ("maxRadius", {"value": "0"}),
    ("maxRadiusVariance", {"value": "0"}),
    ("minRadius", {"value": "0"}),
    ("minRadiusVariance", {"value": "0"}),
    ("rotatePerSecond", {"value": "0"}),
    ("rotatePerSecondVariance", {"value": "0"}),
    ("rotationStart", {"value": "0"}),
    ("rotationStartVariance", {"value": "180"}),
    ("rotationEnd", {"value": "0"}),
    ("rotationEndVariance", {"value": "360"}),
    ("blendFuncSource", {"value": "770"}),
    ("blendFuncDestination", {"value": "1"}),
]


def particles_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<particleEmitterConfig>"]
    for tag, attrs in PARTICLES:
        out.append(f"  <{tag} " + " ".join(f'{k}="{v}"' for k, v in attrs.items()) + "/>")
    out.append("</particleEmitterConfig>")
    return "\n".join(out) + "\n"


def tile_texture(kind, size=256):
    if kind == "paper":
        n = periodic_noise(size, 1.1, 11)
        fine = periodic_noise(size, 0.3, 12)
        v = 0.82 + (n - 0.5) * 0.12 + (fine - 0.5) * 0.06
        base = np.array([236, 226, 204], np.float32)
    else:  # granite
        n = periodic_noise(size, 1.4, 21)
        fine = periodic_noise(size, 0.2, 22)
        speck = (periodic_noise(size, 0.0, 23) > 0.82).astype(np.float32)
        v = 0.55 + (n - 0.5) * 0.3 + (fine - 0.5) * 0.15 - speck * 0.12
        base = np.array([150, 150, 152], np.float32)
    arr = np.clip(base[None, None, :] * v[..., None] / 0.8, 0, 255).astype(np.uint8)
    return Image.fromarray(arr, "RGB")


# ---------------------------------------------------------------------------
# Slot symbols


def slot_symbols(renderer, cell=200):
    pics = []
    specs = [("first", "cherries", (250, 236, 226)), ("second", "jingle_bells_01", (232, 244, 250)),
             ("third", "diamond_juliane_krug_01", (240, 232, 250)), ("fourth", None, (252, 240, 214))]
    for name, key, bg in specs:
        # the reels are drawn without blending, so every cell is opaque
        img = Image.new("RGBA", (cell, cell), bg + (255,))
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, cell - 1, cell - 1], outline=shade(bg, 0.7), width=4)
        sym = moth(int(cell * 0.8)) if key is None else renderer.picture(key, int(cell * 0.72))
        img.alpha_composite(sym, ((cell - sym.width) // 2, (cell - sym.height) // 2))
        pics.append((name, img))
    return pics


# ---------------------------------------------------------------------------
# Gallery


def specimen_case(w, h, seed, frame=(92, 58, 32), paper=(236, 226, 200)):
    rng = random.Random(seed)
    img = Image.new("RGBA", (w, h), frame + (255,))
    inner = vgrad(w - 80, h - 80, paper, shade(paper, 0.9)).convert("RGBA")
    img.alpha_composite(inner, (40, 40))
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT_SANS, 22)
    names = ["Aes cuprea", "Noctua rubra", "Tinea aurata", "Phalaena fulva", "Lumen vespera", "Ottiliae rara",
             "Geometra flava", "Sphinx aenea", "Bombyx rutila"]
    for r in range(3):
        for c in range(3):
            cx, cy = w * (0.2 + 0.3 * c), h * (0.18 + 0.3 * r)
            tint = mix(COPPER, rng.choice([(200, 90, 40), (180, 140, 60), (150, 80, 50), (210, 150, 90)]), 0.5)
            m = moth(int(w * 0.22), body=tint, light=shade(tint, 1.3), dark=shade(tint, 0.55))
            m = m.rotate(rng.uniform(-8, 8), resample=Image.Resampling.BICUBIC)
            sh = Image.new("RGBA", m.size, (40, 30, 20, 0))
            sh.putalpha(m.getchannel("A").point(lambda a: a // 3).filter(ImageFilter.GaussianBlur(6)))
            img.alpha_composite(sh, (int(cx - m.width / 2 + 8), int(cy - m.height / 2 + 10)))
            img.alpha_composite(m, (int(cx - m.width / 2), int(cy - m.height / 2)))
            d.ellipse([cx - 5, cy - 5, cx + 5, cy + 5], fill=(200, 40, 40))
            label = names[(r * 3 + c + seed) % len(names)]
            box = d.textbbox((0, 0), label, font=f)
            tw = box[2] - box[0]
            d.rectangle([cx - tw / 2 - 10, cy + w * 0.12, cx + tw / 2 + 10, cy + w * 0.12 + 34], fill=(250, 246, 232),
                        outline=(120, 100, 80), width=2)
            d.text((cx - tw / 2, cy + w * 0.12 + 4), label, font=f, fill=(60, 40, 30))
    return img.convert("RGB")


# ---------------------------------------------------------------------------


def build_all(out, thumbs_full, cache):
    renderer = clipart.Renderer(cache)
    ui = os.path.join(out, "ui")
    game = os.path.join(out, "game")
    os.makedirs(ui, exist_ok=True)
    with open(os.path.join(ui, "config.xml"), "w", encoding="utf-8") as fh:
        fh.write(config_xml())
    with open(os.path.join(ui, "story.xml"), "w", encoding="utf-8") as fh:
        fh.write(story_xml())
    # the pictures and files the configuration embeds, by their asset names
    with open(os.path.join(ui, "particlesConfig.xml"), "w", encoding="utf-8") as fh:
        fh.write(particles_xml())
    save_png(particle(), os.path.join(ui, "particleGFX.png"))
    save_png(token(), os.path.join(ui, "tokenGFX.png"))
    save_png(tile_texture("paper"), os.path.join(ui, "gameBGTex.png"))
    save_png(tile_texture("granite"), os.path.join(ui, "menuTex.png"))
    save_png(share_icon(), os.path.join(ui, "facebookIcon.png"))
    # the shared textures the screens ask the asset manager for
    save_png(token(), os.path.join(ui, "token.png"))
    save_png(story_corner(), os.path.join(ui, "storyCorner.png"))
    import icons
    for name, paint in icons.ICONS.items():
        save_png(paint(), os.path.join(ui, name + ".png"))
    sheet, rects = atlas.pack(slot_symbols(renderer), max_width=512)
    save_png(sheet, os.path.join(ui, "slots.png"))
    with open(os.path.join(ui, "slots.xml"), "w", encoding="utf-8") as fh:
        fh.write(atlas.xml("slots.png", rects))
    audio.build(os.path.join(out, "audio"))
    # start-up pictures: "narrow" views (below 460 px) and the rest
    sizes = {"startup": (480, 800), "startupHD": (960, 1600), "startupIOS": (640, 1136),
             "startupHDIOS": (1125, 2000), "startupPadIOS": (768, 1024), "startupHDPadIOS": (1536, 2048)}
    for name in sorted(sizes):
        w, h = sizes[name]
        save_jpg(startup_picture(w, h, renderer), os.path.join(game, name + ".jpg"), 82)
    save_png(loading_logo(), os.path.join(game, "loadingLogo.png"))
    # level thumbnails
    cell = 160
    thumbs = []
    for n, comp in enumerate(thumbs_full):
        w, h = comp.size
        side = w
        top = int(h * 0.18)
        crop = comp.crop((0, top, side, top + side)).resize((cell, cell), Image.Resampling.LANCZOS)
        thumbs.append((f"bg{n}", crop.convert("RGBA")))
    sheet, rects = atlas.pack(thumbs, max_width=cell * 6 + 20)
    save_png(sheet.convert("RGB"), os.path.join(game, "levelsThumbs.png"))
    with open(os.path.join(game, "levelsThumbs.xml"), "w", encoding="utf-8") as fh:
        fh.write(atlas.xml("levelsThumbs.png", rects))
    # gallery
    gal = os.path.join(out, "gallery")
    save_jpg(startup_picture(960, 1280, renderer, with_title=False, seed=9), os.path.join(gal, "moths_at_dusk.jpg"))
    save_jpg(specimen_case(960, 1280, 1), os.path.join(gal, "specimen_case.jpg"))
    save_jpg(specimen_case(960, 1280, 4, frame=(40, 50, 60), paper=(224, 232, 236)),
             os.path.join(gal, "specimen_case_blue.jpg"))
