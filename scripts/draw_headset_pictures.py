#!/usr/bin/env python3
"""Draws the device pictures of the headsets that have no SVG source: the
"TZ4" (a headset with a microphone boom, one picture per colour variant of its
device profile, the body in the variant's "rectColor" and the details in its
"textColor") and the "RQH750" (a headset on its station, no colour variants).
Writes app/devices/Image/Device/<picture>.png and <picture>_<colour>.png."""
import json, math, os

from picture_png import png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = os.path.join(ROOT, "app", "devices", "Image", "Device")
PROFILES = os.path.join(ROOT, "app", "devices", "DeviceProfile", "Device")
SIZE = 300
SAMPLES = 3  # per axis, for smooth edges


def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[k:k + 2], 16) for k in (0, 2, 4))


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def shade(c, t):
    """Darker (t < 0) or lighter (t > 0)."""
    return mix(c, (0, 0, 0), -t) if t < 0 else mix(c, (255, 255, 255), t)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def band(x, y, cx, cy, r, width):
    """The upper half ring of the headband, with straight legs down to y = 176."""
    if y <= cy:
        return abs(math.hypot(x - cx, y - cy) - r) <= width / 2
    return y <= 176 and (abs(x - (cx - r)) <= width / 2 or abs(x - (cx + r)) <= width / 2)


def headset(body, detail, boom, stand):
    outline = shade(body, -0.45) if sum(body) > 300 else shade(body, 0.35)
    def colour(x, y):
        # Front to back: the cups' rings, the cups, the boom, the band, the station.
        for cx in (52, 248):
            if in_ellipse(x, y, cx, 218, 13, 25) and not in_ellipse(x, y, cx, 218, 9.5, 21.5):
                return detail
            if in_ellipse(x, y, cx, 218, 33, 52):
                light = 0.18 * (1 - (y - 166) / 104) - 0.08
                return shade(body, light)
            if in_ellipse(x, y, cx, 218, 35, 54):
                return outline
        if boom:
            # From the left cup towards the mouth, ending in a capsule.
            t = max(0.0, min(1.0, ((x - 60) * 60 + (y - 246) * 28) / (60 * 60 + 28 * 28)))
            px, py = 60 + 60 * t, 246 + 28 * t
            if math.hypot(x - px, y - py) <= 4.5:
                return shade(body, -0.3)
            if math.hypot(x - 124, y - 276) <= 8:
                return detail
        if band(x, y, 150, 150, 102, 22):
            return shade(body, 0.08 * (1 - y / 150))
        if band(x, y, 150, 150, 102, 26):
            return outline
        if stand:
            if abs(x - 150) <= 7 and 60 <= y <= 286:
                return (70, 72, 78)
            if in_ellipse(x, y, 150, 288, 70, 9):
                return (58, 60, 66)
            if in_ellipse(x, y, 150, 288, 56, 3) and y > 286:
                return detail
        return None
    def pixel(i, j):
        acc = [0.0, 0.0, 0.0]
        hits = 0
        for a in range(SAMPLES):
            for b in range(SAMPLES):
                c = colour(i + (a + 0.5) / SAMPLES, j + (b + 0.5) / SAMPLES)
                if c is not None:
                    hits += 1
                    for k in range(3):
                        acc[k] += c[k]
        if hits == 0:
            return (0, 0, 0, 0)
        return (*(int(v / hits) for v in acc), int(255 * hits / SAMPLES ** 2))
    return pixel


def draw(model, boom, stand):
    profile = json.load(open(os.path.join(PROFILES, model + ".json"), encoding="utf-8"))
    picture = profile.get("image", {}).get("src", model)
    variants = profile.get("ProductColorType") or [{"key": 1, "rectColor": "#2A2D33", "textColor": "#8A8D93"}]
    for n, variant in enumerate(variants):
        pixel = headset(rgb(variant["rectColor"]), rgb(variant["textColor"]), boom, stand)
        names = ["%s_%d.png" % (picture, variant["key"])] + (["%s.png" % picture] if n == 0 else [])
        for name in names:
            png(os.path.join(DEVICE, name), SIZE, SIZE, pixel)


if __name__ == "__main__":
    os.makedirs(DEVICE, exist_ok=True)
    draw("TZ4", boom=True, stand=False)
    draw("RQH750", boom=False, stand=True)
