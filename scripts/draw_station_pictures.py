#!/usr/bin/env python3
"""Draws the station pages' pictures: the screen wallpapers of the home page
(app/qml/Image/Function/screenDevice/<name>.png), the default library picture
"Logo.png" (app/config/default/screenPicture), the station pictures of the
lighting page (app/qml/Image/BackImage/<model>_0/_1.png, light and dark theme,
with the "_0_rainbow" strip overlay; the "TZ6" and "RQH750" headsets' with their light rings),
the device list's pictures of every station model but the "U6 PLUS" (drawn by
make-icons) in app/devices/Image/Device, and the page's small icons (SVG).
The station models are those of write_station_profiles.py."""
import math, os

from picture_png import png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = os.path.join(ROOT, "app", "qml", "Image", "Function", "screenDevice")
BACK = os.path.join(ROOT, "app", "qml", "Image", "BackImage")
DEFAULT = os.path.join(ROOT, "app", "config", "default", "screenPicture")
DEVICE = os.path.join(ROOT, "app", "devices", "Image", "Device")


def mix(a, b, t):
    return tuple(int(a[k] + (b[k] - a[k]) * t) for k in range(3))


def wallpaper(name, base, accent, waves):
    w, h = 480, 270
    def pixel(i, j):
        t = j / h
        c = mix(base, (8, 8, 10), t)
        for k in range(waves):
            y = h * (0.35 + 0.15 * k) + 28 * math.sin(i / 60.0 + k * 1.7)
            d = abs(j - y)
            if d < 3:
                c = mix(c, accent, 1 - d / 3)
        return (*c, 255)
    png(os.path.join(SCREEN, name + ".png"), w, h, pixel)


def logo():
    w, h = 480, 270
    def pixel(i, j):
        c = (12, 12, 14)
        # A "Z" of three bars in the middle.
        x, y = i - w / 2, j - h / 2
        if abs(x) < 70 and (abs(y + 50) < 10 or abs(y - 50) < 10):
            c = (225, 255, 1)
        if abs(y) < 50 and abs(x + y * 1.3) < 12:
            c = (225, 255, 1)
        return (*c, 255)
    png(os.path.join(DEFAULT, "Logo.png"), w, h, pixel)


def station(model, dark, screen, rainbow=False, cradle=120):
    w, h = 652, 350
    body = (38, 40, 46) if dark else (205, 208, 214)
    edge = (70, 74, 82) if dark else (160, 164, 172)
    def pixel(i, j):
        x, y = i - w / 2, j - h * 0.55
        # An elliptic base with a cradle on top; the strip runs along the base's front.
        inside = (x / 250) ** 2 + (y / 90) ** 2 <= 1
        in_cradle = abs(x) < cradle and -150 < y < -20
        strip = abs((x / 250) ** 2 + (y / 90) ** 2 - 0.8) < 0.06 and y > 0
        if rainbow:
            if strip:
                hue = (i / w) * 6
                k = int(hue) % 6
                f = hue - int(hue)
                r, g, b = [(255, int(255 * f), 0), (int(255 * (1 - f)), 255, 0), (0, 255, int(255 * f)),
                           (0, int(255 * (1 - f)), 255), (int(255 * f), 0, 255), (255, 0, int(255 * (1 - f)))][k]
                return (r, g, b, 255)
            return (0, 0, 0, 0)
        if strip:
            return (0, 0, 0, 0)  # the page's colour shows through
        if screen and abs(x) < 90 and -140 < y < -40:
            return (10, 10, 12, 255)
        if in_cradle:
            return (*edge, 255)
        if inside:
            return (*mix(body, edge, max(0.0, y / 90)), 255)
        return (0, 0, 0, 0)
    suffix = "_0_rainbow" if rainbow else ("_1" if dark else "_0")
    png(os.path.join(BACK, model + suffix + ".png"), w, h, pixel)
    # The device list's pictures of the two screen stations (light, dark, and the overview's).
    if not rainbow and model != "U6 PLUS":
        for name in ([model + ".png", model + "_2.png"] if not dark else [model + "_1.png"]):
            png(os.path.join(DEVICE, name), w, h, pixel)


def headset(model, dark, rainbow=False):
    w, h = 652, 350
    body = (38, 40, 46) if dark else (205, 208, 214)
    edge = (70, 74, 82) if dark else (160, 164, 172)
    def pixel(i, j):
        x, y = i - w / 2, j - h * 0.5
        # A headband over two ear cups; the light ring of each cup shows the page's colour.
        r = math.hypot(x / 1.05, y + 10)
        band = 140 < r < 158 and y < 60
        cups = []
        for cx in (-150, 150):
            cups.append(math.hypot((x - cx) / 0.8, y - 70))
        ring = any(52 < d < 62 for d in cups)
        cup = any(d <= 52 for d in cups)
        if rainbow:
            if ring:
                hue = (j / h) * 6
                k = int(hue) % 6
                f = hue - int(hue)
                r_, g, b = [(255, int(255 * f), 0), (int(255 * (1 - f)), 255, 0), (0, 255, int(255 * f)),
                            (0, int(255 * (1 - f)), 255), (int(255 * f), 0, 255), (255, 0, int(255 * (1 - f)))][k]
                return (r_, g, b, 255)
            return (0, 0, 0, 0)
        if ring:
            return (0, 0, 0, 0)  # the page's colour shows through
        if cup:
            return (*mix(body, edge, 0.4), 255)
        if band:
            return (*edge, 255)
        return (0, 0, 0, 0)
    suffix = "_0_rainbow" if rainbow else ("_1" if dark else "_0")
    png(os.path.join(BACK, model + suffix + ".png"), w, h, pixel)


ICONS = {
    "upload.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                  '<path d="M12 4l-6 6h4v6h4v-6h4z M5 18h14v2H5z" fill="#151515"/></svg>',
    "noUpload.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                    '<path d="M12 4l-6 6h4v6h4v-6h4z M5 18h14v2H5z" fill="#8A8D93"/></svg>',
    "true.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<circle cx="12" cy="12" r="11" fill="#E1FF01"/>'
                '<path d="M6 12l4 4 8-8" stroke="#151515" stroke-width="2.5" fill="none"/></svg>',
}

if __name__ == "__main__":
    for folder in (SCREEN, BACK, DEFAULT):
        os.makedirs(folder, exist_ok=True)
    families = {
        "blackParamager_Cybercafe": ((24, 24, 30), (225, 255, 1)),
        "blackParamager_common": ((20, 26, 40), (0, 148, 255)),
    }
    for family, (base, accent) in families.items():
        for n, suffix in enumerate(["", "1", "2"]):
            wallpaper(family + suffix, mix(base, (60, 20, 80), n * 0.4), accent, 1 + n)
    wallpaper("whiteParamager_type", (230, 232, 236), (60, 60, 70), 2)
    wallpaper("greyParamager_type", (120, 122, 128), (240, 240, 240), 2)
    logo()
    # Every station model of the model table; the cradle's width tells the models apart.
    for model, screen, cradle in (("U6 PLUS", False, 120), ("NQR8 PLUS", True, 120), ("RQPR7PRO", True, 120),
                                  ("U5 PLUS", False, 100), ("NQR6", True, 104), ("RQPR7", True, 110),
                                  ("RQPR8", True, 130), ("RQPR8PRO", True, 140), ("RQPR5", True, 96),
                                  ("RQPR3", True, 90)):
        station(model, False, screen, cradle=cradle)
        station(model, True, screen, cradle=cradle)
        station(model, False, screen, rainbow=True, cradle=cradle)
    for model in ("TZ6", "RQH750"):
        for dark, rainbow in ((False, False), (True, False), (False, True)):
            headset(model, dark, rainbow)
    for name, text in ICONS.items():
        with open(os.path.join(SCREEN, name), "w") as f:
            f.write(text)
