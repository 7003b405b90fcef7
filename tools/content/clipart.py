"""Finding and rendering the public-domain clip art (Debian's openclipart-svg).

Every picture is rendered by rsvg-convert, cropped to its visible pixels and
then scaled and turned by Pillow. Renders are cached on disk by file and size;
the cache only saves time, the output never depends on it.
"""

import hashlib
import io
import os
import subprocess

from PIL import Image

CLIPART_ROOT = os.environ.get("CM_CLIPART_ROOT", "/usr/share/openclipart/svg")

_index = None


def index():
    """Maps a clip-art base name (file name without .svg) to its path.

    The package keeps many files twice (in a category and in a sub-category);
    the shortest path wins, ties broken by name, so the choice is stable.
    """
    global _index
    if _index is None:
        found = {}
        for folder, _dirs, files in os.walk(CLIPART_ROOT):
            for name in files:
                if not name.endswith(".svg"):
                    continue
                key = name[:-4]
                path = os.path.join(folder, name)
                best = found.get(key)
                if best is None or (len(path), path) < (len(best), best):
                    found[key] = path
        _index = found
    return _index


def path_of(key):
    path = index().get(key)
    if path is None:
        raise KeyError(f"clip art '{key}' is not in {CLIPART_ROOT}")
    return path


def relpath_of(key):
    return os.path.relpath(path_of(key), CLIPART_ROOT)


class Renderer:
    def __init__(self, cache_dir):
        self.cache_dir = cache_dir
        os.makedirs(cache_dir, exist_ok=True)

    def _render_raw(self, key, box):
        """The SVG rendered to fit a box x box square (aspect kept), as RGBA.
        Keys starting with "@" name pictures the generator draws itself."""
        if key.startswith("@"):
            import drawn
            return drawn.PAINTERS[key](box)
        path = path_of(key)
        tag = hashlib.sha1(f"{path}|{box}".encode()).hexdigest()[:16]
        cached = os.path.join(self.cache_dir, f"{key[:40]}_{box}_{tag}.png")
        if os.path.exists(cached):
            return Image.open(cached).convert("RGBA")
        out = subprocess.run(
            ["rsvg-convert", "-w", str(box), "-h", str(box), "--keep-aspect-ratio", path],
            capture_output=True, check=True, timeout=120).stdout
        img = Image.open(io.BytesIO(out)).convert("RGBA")
        tmp = cached + f".{os.getpid()}.tmp"
        img.save(tmp, "PNG")
        os.replace(tmp, cached)
        return img

    def picture(self, key, longest, rotation=0.0, flip=False):
        """The clip art cropped to its visible part, its longer side `longest`
        pixels, mirrored when asked and turned by `rotation` degrees
        (counter-clockwise), cropped again after the turn."""
        box = 1024
        img = crop_visible(self._render_raw(key, box))
        w, h = img.size
        if max(w, h) < longest * 1.3:
            # The drawing fills little of its canvas: render it larger so the
            # visible part keeps enough resolution.
            box = int(box * longest * 1.5 / max(w, h)) + 1
            img = crop_visible(self._render_raw(key, box))
            w, h = img.size
        aspect = max(w, h) / max(1, min(w, h))
        if aspect > 2.2:
            # long thin things would read too small at the common length
            longest = longest * min(1.3, 1 + (aspect - 2.2) * 0.15)
        scale = longest / max(w, h)
        img = resize(img, max(1, round(w * scale)), max(1, round(h * scale)))
        if flip:
            img = img.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
        if abs(rotation) > 0.01:
            img = rotate(img, rotation)
        return img


def crop_visible(img, threshold=24):
    alpha = img.getchannel("A").point(lambda a: 255 if a > threshold else 0)
    box = alpha.getbbox()
    if box is None:
        return img
    return img.crop(box)


def resize(img, w, h):
    """Resizes an RGBA picture with premultiplied alpha, so edges keep their
    colour instead of picking up the black of transparent pixels."""
    if img.size == (w, h):
        return img.copy()
    pre = img.convert("RGBa")
    pre = pre.resize((w, h), Image.Resampling.LANCZOS)
    return pre.convert("RGBA")


def rotate(img, degrees):
    pre = img.convert("RGBa")
    pre = pre.rotate(degrees, resample=Image.Resampling.BICUBIC, expand=True)
    return crop_visible(pre.convert("RGBA"), threshold=8)


def half(img):
    """The 1x version of a 2x picture."""
    w, h = img.size
    return resize(img, max(1, (w + 1) // 2), max(1, (h + 1) // 2))
