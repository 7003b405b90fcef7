"""The more-games pictures the wrapper shows on stores without the more-games
site (content/wrapper/moregamesL.jpg, 1024 x 600, and moregamesP.jpg,
600 x 1024): the maker's other games as the house adverts draw them, on one
panel, with the hint that a tap returns to the game. Deterministic; run from
anywhere:

    /usr/bin/python3 tools/content/more_games.py
"""

import os

from PIL import Image, ImageDraw, ImageFont

from wrapper_promo import ADVERTS, FONT_SANS, FONT_SERIF, OUT, advert, centred, vertical_gradient

TOP, BOTTOM = (26, 34, 58), (84, 52, 36)


def backdrop(w, h):
    img = vertical_gradient(w, h, TOP, BOTTOM)
    d = ImageDraw.Draw(img)
    # Soft rings behind the title, the same motif as the updater's screen.
    cx, cy = w // 2, 70
    for i in range(12):
        r = 50 + i * 44
        d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=(46, 54, 78) if i % 2 else (58, 66, 92), width=2)
    return img


def shadowed(img, card, x, y):
    shadow = Image.new("RGBA", (card.width + 12, card.height + 12), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle([6, 8, card.width + 5, card.height + 7], radius=16, fill=(0, 0, 0, 90))
    img.paste(shadow, (x - 6, y - 6), shadow)
    img.paste(card, (x, y))


def picture(w, h, columns, scale=1.0):
    img = backdrop(w, h).convert("RGBA")
    d = ImageDraw.Draw(img)
    centred(d, "More Games", ImageFont.truetype(FONT_SERIF, 52), w / 2, 34, (255, 240, 220))
    centred(d, "From the makers of this game", ImageFont.truetype(FONT_SANS, 20), w / 2, 104, (220, 210, 200))

    cards = [advert(title, strap, top, bottom, kind) for _, title, strap, top, bottom, kind in ADVERTS]
    if scale != 1.0:
        cards = [c.resize((round(c.width * scale), round(c.height * scale)), Image.LANCZOS) for c in cards]
    cw, ch = cards[0].size
    rows = (len(cards) + columns - 1) // columns
    gap = 28
    grid_h = rows * ch + (rows - 1) * gap
    top = 150 + (h - 150 - 80 - grid_h) // 2
    for i, card in enumerate(cards):
        row, col = divmod(i, columns)
        in_row = min(columns, len(cards) - row * columns)
        row_w = in_row * cw + (in_row - 1) * gap
        x = (w - row_w) // 2 + col * (cw + gap)
        shadowed(img, card, x, top + row * (ch + gap))

    d = ImageDraw.Draw(img)
    centred(d, "Look for them in your app store", ImageFont.truetype(FONT_SANS, 20), w / 2, h - 72, (255, 236, 200))
    centred(d, "Tap anywhere to return to the game", ImageFont.truetype(FONT_SANS, 16), w / 2, h - 40,
            (200, 190, 180))
    return img.convert("RGB")


def save_jpeg(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "JPEG", quality=88, optimize=True, progressive=False)


def main():
    save_jpeg(picture(1024, 600, 3), os.path.join(OUT, "moregamesL.jpg"))
    save_jpeg(picture(600, 1024, 1, 0.9), os.path.join(OUT, "moregamesP.jpg"))


if __name__ == "__main__":
    main()
