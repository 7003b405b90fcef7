#!/usr/bin/python3
"""Draws the retention pictures and writes the newsletter sign-up screens into
content/wrapper: the main menu's e-mail button (emailOverlay.png), the
quick-launch settings button (lockscreen.png), and the two sign-up screen
documents (newsletterSignUp-l.xml, newsletterSignUp-p.xml) with their panel
and envelope pictures under screens/. The screens' buttons use the reward
screens' button pictures. Deterministic; run from anywhere:

    /usr/bin/python3 tools/content/retention_pictures.py
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "wrapper")
PICS = os.path.join(ROOT, "screens")
os.makedirs(PICS, exist_ok=True)

COPPER = (184, 115, 51, 255)
COPPER_DARK = (110, 64, 28, 255)
CREAM = (252, 240, 212, 255)
NIGHT = (36, 28, 60, 255)


def save(img, path):
    img.save(path, "PNG", optimize=True)


def badge(w, h):
    """A round-cornered copper badge with a soft shadow, the buttons' ground."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([3, 6, w - 1, h - 1], radius=20, fill=(0, 0, 0, 90))
    d.rounded_rectangle([1, 1, w - 4, h - 6], radius=20, fill=NIGHT, outline=COPPER, width=4)
    shine = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shine).rounded_rectangle([10, 6, w - 14, h // 2 - 6], radius=12, fill=(255, 255, 255, 40))
    return Image.alpha_composite(img, shine)


def envelope(d, x0, y0, x1, y1, paper, edge, width):
    d.rectangle([x0, y0, x1, y1], fill=paper, outline=edge, width=width)
    cx = (x0 + x1) / 2
    mid = y0 + (y1 - y0) * 0.55
    d.line([(x0, y0), (cx, mid), (x1, y0)], fill=edge, width=width)
    d.line([(x0, y1), (x0 + (x1 - x0) * 0.38, mid - (y1 - y0) * 0.08)], fill=edge, width=max(1, width - 1))
    d.line([(x1, y1), (x1 - (x1 - x0) * 0.38, mid - (y1 - y0) * 0.08)], fill=edge, width=max(1, width - 1))


def email_button():
    img = badge(112, 96)
    d = ImageDraw.Draw(img)
    envelope(d, 22, 24, 88, 68, CREAM, COPPER_DARK, 3)
    # a little copper moth seal on the flap
    d.ellipse([48, 40, 62, 54], fill=COPPER)
    d.polygon([(55, 47), (44, 41), (46, 51)], fill=(150, 90, 40, 255))
    d.polygon([(55, 47), (66, 41), (64, 51)], fill=(150, 90, 40, 255))
    save(img, os.path.join(ROOT, "emailOverlay.png"))


def lock_button():
    img = badge(96, 96)
    d = ImageDraw.Draw(img)
    # a phone with a padlock on its screen
    d.rounded_rectangle([30, 14, 66, 80], radius=6, fill=(20, 16, 34, 255), outline=CREAM, width=3)
    d.rectangle([35, 22, 61, 68], fill=(70, 58, 110, 255))
    d.ellipse([45, 72, 51, 78], fill=CREAM)
    d.arc([41, 28, 55, 46], 180, 360, fill=COPPER, width=4)
    d.line([(41, 37), (41, 42)], fill=COPPER, width=4)
    d.line([(55, 37), (55, 42)], fill=COPPER, width=4)
    d.rounded_rectangle([38, 41, 58, 60], radius=3, fill=COPPER)
    d.ellipse([46, 46, 50, 50], fill=(40, 24, 10, 255))
    d.line([(48, 49), (48, 55)], fill=(40, 24, 10, 255), width=2)
    save(img, os.path.join(ROOT, "lockscreen.png"))


def panel(w, h, name):
    img = Image.new("RGBA", (w, h), (10, 8, 20, 180))
    d = ImageDraw.Draw(img)
    pw, ph = int(w * 0.82), int(h * 0.76)
    x0, y0 = (w - pw) // 2, (h - ph) // 2
    top, bottom = (46, 56, 98), (20, 24, 52)
    for i in range(ph):
        t = i / ph
        c = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        d.line([(x0, y0 + i), (x0 + pw, y0 + i)], fill=c)
    # faint airmail stripes along the top and bottom edges
    stripe = 22
    for k in range(0, pw, stripe * 2):
        for yy in (y0 + 8, y0 + ph - 18):
            colour = (190, 70, 60, 120) if (k // (stripe * 2)) % 2 == 0 else (80, 110, 190, 120)
            d.polygon([(x0 + k, yy + 10), (x0 + k + stripe, yy), (x0 + k + stripe * 2, yy),
                       (x0 + k + stripe, yy + 10)], fill=colour)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=28, fill=255)
    veil = Image.new("RGBA", (w, h), (10, 8, 20, 180))
    veil.paste(img, (0, 0), mask)
    ImageDraw.Draw(veil).rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=28, outline=(240, 214, 140, 255),
                                           width=6)
    save(veil, os.path.join(PICS, name))


def big_envelope():
    s = 180
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([10, 10, s - 10, s - 10], fill=(255, 214, 110, 36))
    img = Image.alpha_composite(img, glow)
    d = ImageDraw.Draw(img)
    envelope(d, 30, 52, 150, 132, CREAM, COPPER_DARK, 5)
    # sparkles of news leaving the envelope
    for k, (cx, cy) in enumerate([(40, 34), (142, 30), (92, 18)]):
        r = 9 - k * 2
        pts = []
        for j in range(8):
            a = j * math.pi / 4
            rr = r if j % 2 == 0 else r / 3
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d.polygon(pts, fill=(255, 236, 170, 255))
    save(img, os.path.join(PICS, "newsletter-envelope.png"))


email_button()
lock_button()
panel(1024, 600, "newsletter-panel-l.png")
panel(600, 1024, "newsletter-panel-p.png")
big_envelope()


def text(x, y, w, h, size, colour, value, name=""):
    n = f' name="{name}"' if name else ""
    return (f'    <text{n} x="{x}" y="{y}" width="{w}" height="{h}" size="{size}" color="{colour}">'
            f'{value}</text>\n')


def button(name, x, y, pic, label):
    return (f'    <clip name="{name}" x="{x}" y="{y}">\n'
            f'      <picture src="screens/{pic}"/>\n'
            f'      <text x="0" y="4" width="280" height="64" size="26" color="FFFFFF">{label}</text>\n'
            f'    </clip>\n')


for o, (w, h) in {"l": (1024, 600), "p": (600, 1024)}.items():
    cx = w // 2
    top = 90 if o == "l" else 180
    tw = 640 if o == "l" else 440
    body = f'    <picture name="backdrop" src="screens/newsletter-panel-{o}.png"/>\n'
    body += f'    <picture name="envelope" x="{cx - 90}" y="{top}" src="screens/newsletter-envelope.png"/>\n'
    body += text(cx - tw // 2, top + 170, tw, 56, 38 if o == "l" else 32, "FFE9A8", "Join our newsletter!", "title")
    body += text(cx - tw // 2, top + 226, tw, 80, 24 if o == "l" else 22, "FFFFFF",
                 "Be the first to hear about new mysteries and special offers for subscribers.", "pitch")
    y = top + 320
    if o == "l":
        body += button("btn_signUp", cx - 300, y, "button-go.png", "Sign me up!")
        body += button("btn_noThanks", cx + 20, y, "button-no.png", "No thanks")
    else:
        body += button("btn_signUp", cx - 140, y, "button-go.png", "Sign me up!")
        body += button("btn_noThanks", cx - 140, y + 96, "button-no.png", "No thanks")
    doc = (f'<?xml version="1.0" encoding="utf-8"?>\n'
           f'<screen name="newsletterSignUp-{o}" width="{w}" height="{h}">\n'
           f'  <clip name="content">\n{body}  </clip>\n</screen>\n')
    with open(os.path.join(ROOT, f"newsletterSignUp-{o}.xml"), "w") as f:
        f.write(doc)
