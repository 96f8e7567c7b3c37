#!/usr/bin/env python3
"""Draws the keyboard pictures of the keyboard view (app/qml/Image/BackImage):
the case of each model with its key plate, sized from the model's device profile
(45 pixels per key unit plus the profile's margins), in the light (_0) and dark
(_1) theme. The Z80 has its knob in the top right corner."""
import json, math, os

from picture_png import png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROFILES = os.path.join(ROOT, "app", "devices", "DeviceProfile", "Device")
OUT = os.path.join(ROOT, "app", "qml", "Image", "BackImage")
UNIT = 45


def layout_size(profile):
    width, y = 0.0, 0.0
    for row in profile["layout"]:
        x = 0.0
        for key in row:
            x += key.get("x", 0)
            y += key.get("y", 0)
            x += key.get("w", 1)
        width = max(width, x)
        y += 1
    return width, y


def inside_round(i, j, x0, y0, x1, y1, r):
    if i < x0 or i >= x1 or j < y0 or j >= y1:
        return False
    cx = min(max(i, x0 + r), x1 - 1 - r)
    cy = min(max(j, y0 + r), y1 - 1 - r)
    return (i - cx) ** 2 + (j - cy) ** 2 <= r * r


def draw(name, knob, theme):
    profile = json.load(open(os.path.join(PROFILES, name + ".json"), encoding="utf-8"))
    image = profile["image"]
    kw, kh = layout_size(profile)
    w = int(round(kw * UNIT)) + image["left"] + image["right"]
    h = int(round(kh * UNIT)) + image["top"] + image["bottom"]
    case, edge, plate, dial, ring = (
        ((232, 235, 240), (205, 209, 216), (214, 218, 225), (120, 124, 132), (170, 174, 182)) if theme == 0 else
        ((46, 48, 54), (30, 31, 35), (36, 38, 43), (150, 154, 162), (90, 94, 102)))
    px0, py0 = image["left"] - 8, image["top"] - 8
    px1, py1 = w - image["right"] + 8, h - image["bottom"] + 8
    kx, ky, kr = w - image["right"] - 26, image["top"] / 2, min(24, image["top"] / 2 - 4)

    def pixel(i, j):
        if not inside_round(i, j, 0, 0, w, h, 22):
            return (0, 0, 0, 0)
        if not inside_round(i, j, 3, 3, w - 3, h - 3, 20):
            return edge + (255,)
        if knob and kr > 0:
            d = math.hypot(i - kx, j - ky)
            if d <= kr:
                # Knurled dial: darker ridges around a lit centre.
                ridge = int(6 * math.cos(math.atan2(j - ky, i - kx) * 24))
                shade = tuple(max(0, min(255, c + ridge - int(d))) for c in dial)
                return shade + (255,)
            if d <= kr + 3:
                return ring + (255,)
        if inside_round(i, j, px0, py0, px1, py1, 10):
            return plate + (255,)
        return case + (255,)

    png(os.path.join(OUT, "%s_%d.png" % (name, theme)), w, h, pixel)
    print(name, theme, w, h)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for model, has_knob in (("Z80", True), ("Y700diy-98", False)):
        for theme in (0, 1):
            draw(model, has_knob, theme)
