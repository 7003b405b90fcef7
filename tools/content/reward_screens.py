#!/usr/bin/python3
"""Draws the reward screens' pictures and writes their six screen documents
(opt-in, success, failure; landscape and portrait) into content/wrapper."""
import math
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "wrapper")
PICS = os.path.join(ROOT, "screens")
os.makedirs(PICS, exist_ok=True)


def panel(w, h, top, bottom, name):
    img = Image.new("RGBA", (w, h), (10, 8, 20, 170))
    d = ImageDraw.Draw(img)
    pw, ph = int(w * 0.8), int(h * 0.72)
    x0, y0 = (w - pw) // 2, (h - ph) // 2
    for i in range(ph):
        t = i / ph
        c = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        d.line([(x0, y0 + i), (x0 + pw, y0 + i)], fill=c)
    d.rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=28, outline=(240, 214, 140, 255), width=6)
    # little stars of lamplight along the border
    for k in range(14):
        a = k / 14 * 2 * math.pi
        cx = w / 2 + math.cos(a) * pw * 0.44
        cy = h / 2 + math.sin(a) * ph * 0.42
        d.ellipse([cx - 3, cy - 3, cx + 3, cy + 3], fill=(255, 236, 170, 200))
    # rounded corners outside the panel stay the veil
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=28, fill=255)
    veil = Image.new("RGBA", (w, h), (10, 8, 20, 170))
    veil.paste(img, (0, 0), mask)
    veil.save(os.path.join(PICS, name))


def button(name, fill, edge):
    w, h = 280, 76
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 6, w - 2, h - 2], radius=30, fill=(0, 0, 0, 90))
    d.rounded_rectangle([2, 2, w - 4, h - 8], radius=30, fill=fill, outline=edge, width=4)
    shine = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shine).rounded_rectangle([18, 8, w - 20, h // 2 - 4], radius=16, fill=(255, 255, 255, 55))
    Image.alpha_composite(img, shine).save(os.path.join(PICS, name))


def moth(name):
    s = 150
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = s / 2
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([c - 46, c - 46, c + 46, c + 46], fill=(255, 220, 120, 90))
    img = Image.alpha_composite(img, glow)
    d = ImageDraw.Draw(img)
    for sx in (-1, 1):
        d.polygon([(c, c - 6), (c + sx * 62, c - 44), (c + sx * 58, c + 6)], fill=(184, 115, 51, 255))
        d.polygon([(c, c + 2), (c + sx * 46, c + 14), (c + sx * 30, c + 48)], fill=(150, 90, 40, 255))
        d.ellipse([c + sx * 36 - 7, c - 26, c + sx * 36 + 7, c - 12], fill=(250, 230, 170, 255))
    d.ellipse([c - 7, c - 26, c + 7, c + 34], fill=(70, 45, 25, 255))
    d.line([(c - 3, c - 24), (c - 16, c - 46)], fill=(70, 45, 25, 255), width=3)
    d.line([(c + 3, c - 24), (c + 16, c - 46)], fill=(70, 45, 25, 255), width=3)
    img.save(os.path.join(PICS, name))


def star(name, colour):
    s = 120
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = []
    for k in range(10):
        r = 56 if k % 2 == 0 else 24
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((s / 2 + r * math.cos(a), s / 2 + r * math.sin(a)))
    d.polygon(pts, fill=colour, outline=(90, 60, 20, 255))
    img.save(os.path.join(PICS, name))


panel(1024, 600, (58, 42, 92), (24, 18, 46), "reward-panel-l.png")
panel(600, 1024, (58, 42, 92), (24, 18, 46), "reward-panel-p.png")
button("button-go.png", (76, 170, 80, 255), (220, 250, 200, 255))
button("button-no.png", (120, 112, 130, 255), (220, 214, 230, 255))
button("button-wait.png", (222, 140, 52, 255), (255, 226, 170, 255))
moth("brand-moth.png")
star("star-gold.png", (255, 204, 64, 255))
star("star-grey.png", (150, 150, 160, 255))


def text(name, x, y, w, h, size, colour, value, extra=""):
    return (f'    <text name="{name}" x="{x}" y="{y}" width="{w}" height="{h}" size="{size}" '
            f'color="{colour}"{extra}>{value}</text>\n')


def btn(kind, name, x, y, pic, label):
    return (f'    <{kind} name="{name}" x="{x}" y="{y}">\n'
            f'      <picture src="screens/{pic}"/>\n'
            f'      <text x="0" y="4" width="280" height="64" size="26" color="FFFFFF">{label}</text>\n'
            f'    </{kind}>\n')


def write(name, w, h, body, frames=""):
    doc = (f'<?xml version="1.0" encoding="utf-8"?>\n'
           f'<screen name="{name}" width="{w}" height="{h}">\n'
           f'  <clip name="content">\n{body}  </clip>\n{frames}</screen>\n')
    with open(os.path.join(ROOT, name + ".xml"), "w") as f:
        f.write(doc)


OPT_IN_FRAMES = """  <frames>
    <frame>
      <show part="sureButton"/><show part="noThanksButton"/><show part="question"/>
      <hide part="rewardText"/><hide part="btn_claimReward"/><hide part="btn_cancel"/>
      <hide part="noThanksButton2"/><hide part="waitButton"/>
      <goto button="sureButton" frame="2"/><goto button="noThanksButton" frame="3"/>
    </frame>
    <frame>
      <show part="rewardText"/><show part="btn_claimReward"/><show part="noThanksButton2"/><hide part="question"/>
      <hide part="btn_cancel"/><hide part="sureButton"/><hide part="noThanksButton"/><hide part="waitButton"/>
      <goto button="noThanksButton2" frame="3"/>
    </frame>
    <frame>
      <show part="btn_cancel"/><show part="waitButton"/><show part="question"/>
      <hide part="rewardText"/><hide part="btn_claimReward"/><hide part="sureButton"/>
      <hide part="noThanksButton"/><hide part="noThanksButton2"/>
      <goto button="waitButton" frame="2"/>
    </frame>
  </frames>
"""

for o, (w, h) in {"l": (1024, 600), "p": (600, 1024)}.items():
    cx = w // 2
    bx = cx - 140
    top = 150 if o == "l" else 260
    body = f'    <picture name="backdrop" src="screens/reward-panel-{o}.png"/>\n'
    body += f'    <clip name="brandLogo" x="{cx - 75}" y="{top - 60}"><picture src="screens/brand-moth.png"/></clip>\n'
    body += text("achievementText", cx - 300, top + 90, 600, 60, 40, "FFE9A8", "initial")
    body += text("rewardText", cx - 300, top + 150, 600, 50, 30, "FFFFFF", "initial")
    qw = 600 if o == "l" else 440
    body += text("question", cx - qw // 2, top + 150, qw, 50, 28 if o == "l" else 22, "E0D8F0",
                 "Watch a short video for a bonus?")
    y = top + 220
    if o == "l":
        left, right = cx - 300, cx + 20
    else:
        left, right = bx, bx
    ry = y if o == "l" else y + 96
    body += btn("button", "sureButton", left, y, "button-go.png", "Sure!")
    body += btn("button", "noThanksButton", right, ry, "button-no.png", "No thanks")
    body += btn("clip", "btn_claimReward", left, y, "button-go.png", "Watch video")
    body += btn("button", "noThanksButton2", right, ry, "button-no.png", "No thanks")
    body += btn("clip", "btn_cancel", right, ry, "button-no.png", "Skip the bonus")
    body += btn("button", "waitButton", left, y, "button-wait.png", "Wait, I'll watch!")
    write(f"brandOptIn-{o}", w, h, body, OPT_IN_FRAMES)

    body = f'    <picture name="backdrop" src="screens/reward-panel-{o}.png"/>\n'
    body += f'    <picture name="star" x="{cx - 60}" y="{top - 40}" src="screens/star-gold.png"/>\n'
    # Not named after the title part: only the last bound part of a name is refreshed.
    body += text("successTitle", cx - 300, top + 90, 600, 60, 40, "FFE9A8", "Well done!")
    body += text("finalRewardText", cx - 300, top + 150, 600, 60, 34, "FFFFFF", "initial")
    body += btn("clip", "btn_closeConfirmation", bx, top + 230, "button-go.png", "Great!")
    write(f"rewardSuccess-{o}", w, h, body)

    body = f'    <picture name="backdrop" src="screens/reward-panel-{o}.png"/>\n'
    body += f'    <picture name="star" x="{cx - 60}" y="{top - 40}" src="screens/star-grey.png"/>\n'
    body += text("failureTitle", cx - 300, top + 90, 600, 60, 40, "E0D8F0", "No bonus this time")
    body += text("failureText", cx - 300, top + 150, 600, 60, 28, "FFFFFF",
                 "The video did not finish. Try again later!")
    body += btn("clip", "btn_closeFailure", bx, top + 230, "button-no.png", "OK")
    write(f"rewardFailure-{o}", w, h, body)
