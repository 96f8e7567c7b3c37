#!/usr/bin/env python3
"""Draws the mice that have no hand-drawn pictures, seen from above, and writes
their device profiles. For each mouse of MICE below it writes
- app/devices/DeviceProfile/Device/<model, blanks as "-">.json: the picture
  name, the colour variants and the button layout (key number, factory
  function, where the caption stands beside the picture);
- app/devices/Image/Source/<picture>.svg: the device list's picture (the body
  in #2A2D33 and the details in #FFFFFF, which scripts/make-icons recolours per
  colour variant);
- app/qml/Image/Keys/Source/<picture>_background_<colour>.svg: the mouse on the
  remap, DPI and parameter pages (940 x 456), one per colour variant, which
  scripts/make-icons renders into app/qml/Image/Keys/<picture>/background_<colour>.png;
- app/qml/Image/Keys/<picture>/<function picture>.svg: the highlight of each
  button, named by the picture of its factory function in the key-code table.
Run scripts/make-icons afterwards for the PNG pictures."""
import json, math, os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROFILES = os.path.join(ROOT, "app", "devices", "DeviceProfile", "Device")
DEVICE_SOURCES = os.path.join(ROOT, "app", "devices", "Image", "Source")
KEYS = os.path.join(ROOT, "app", "qml", "Image", "Keys")

WIDTH, HEIGHT = 940, 456          # the page picture
CX = WIDTH / 2
ACCENT = "#205EFF"
CAPTION_WIDTH = 128               # the page's caption box beside a button
CAPTION_GAP = 14

BLACK = {"key": 1, "name": "Black", "rectColor": "#1b1b1f", "textColor": "#ffffff"}
WHITE = {"key": 2, "name": "White", "rectColor": "#f2f2f2", "textColor": "#202020"}

# The shape of a mouse: its outline runs from `top` to `bottom`; the half width
# at a point t (0 front, 1 back) is `width` times the profile interpolated from
# `left` / `right` ([t, factor] pairs), rounded off at both ends. `split` is
# where the main buttons end, `wheel` and `dpi` the wheel's and the DPI
# button's places (t of their top and bottom), `side` the side buttons on the
# left flank, `palm` an oval button on the back (the DIY key) or None. `buttons`
# lists the layout: key number, keyword of the factory function in the
# key-code table, and the part of the drawing it belongs to.
MICE = [
    {
        "model": "KX9 MAX V2",
        "picture": "KX9-MAX-V2",
        "top": 34, "bottom": 442, "width": 112,
        "left": [[0, 0.78], [0.22, 0.9], [0.45, 0.84], [0.72, 1.0], [1, 0.86]],
        "right": [[0, 0.78], [0.22, 0.9], [0.45, 0.84], [0.72, 1.0], [1, 0.86]],
        "split": 0.42, "wheel": [0.11, 0.25], "dpi": [0.29, 0.34],
        "side": [[0.40, 0.49], [0.52, 0.61]],
        "palm": [0.74, 40, 30],
        "colours": [BLACK, WHITE,
                    {"key": 3, "name": "Blue", "rectColor": "#27408b", "textColor": "#ffffff"}],
        "buttons": [[0, "左击", "left"], [2, "右击", "right"], [1, "中键", "wheel"],
                    [5, "左侧", "side0"], [6, "右侧", "side1"], [3, "DPI cycle+", "dpi"],
                    [9, "上滚", "wheelUp"], [10, "下滚", "wheelDown"], [13, "DIY", "palm"]],
    },
    {
        "model": "KX7SE",
        "picture": "KX7SE",
        "top": 56, "bottom": 426, "width": 116,
        "left": [[0, 0.72], [0.25, 0.84], [0.5, 0.8], [0.74, 1.0], [1, 0.9]],
        "right": [[0, 0.7], [0.25, 0.8], [0.5, 0.86], [0.74, 0.98], [1, 0.86]],
        "split": 0.44, "wheel": [0.12, 0.27], "dpi": [0.31, 0.37],
        "side": [[0.42, 0.52], [0.55, 0.65]],
        "palm": None,
        "colours": [BLACK, WHITE],
        "buttons": [[0, "左击", "left"], [2, "右击", "right"], [1, "中键", "wheel"],
                    [5, "左侧", "side0"], [6, "右侧", "side1"], [3, "DPI cycle+", "dpi"],
                    [9, "上滚", "wheelUp"], [10, "下滚", "wheelDown"]],
    },
    {
        "model": "KX7ULTRA NL",
        "picture": "KX7ULTRA-NL",
        "top": 30, "bottom": 446, "width": 104,
        "left": [[0, 0.74], [0.2, 0.86], [0.42, 0.78], [0.68, 1.0], [1, 0.8]],
        "right": [[0, 0.74], [0.2, 0.86], [0.42, 0.78], [0.68, 1.0], [1, 0.8]],
        "split": 0.40, "wheel": [0.10, 0.23], "dpi": [0.27, 0.32],
        "side": [[0.37, 0.46], [0.49, 0.58]],
        "palm": None,
        "colours": [BLACK,
                    {"key": 2, "name": "Silver", "rectColor": "#c9ccd1", "textColor": "#202020"}],
        "buttons": [[0, "左击", "left"], [2, "右击", "right"], [1, "中键", "wheel"],
                    [5, "左侧", "side0"], [6, "右侧", "side1"], [3, "DPI cycle+", "dpi"],
                    [9, "上滚", "wheelUp"], [10, "下滚", "wheelDown"]],
    },
    {
        # An office mouse of the Telink family, whose key numbers differ; no
        # colour variants: its pictures are drawn in the first colour.
        "model": "LW760",
        "picture": "LW760",
        "top": 62, "bottom": 420, "width": 110,
        "left": [[0, 0.8], [0.3, 0.9], [0.55, 0.92], [0.78, 1.0], [1, 0.9]],
        "right": [[0, 0.8], [0.3, 0.9], [0.55, 0.92], [0.78, 1.0], [1, 0.9]],
        "split": 0.45, "wheel": [0.12, 0.27], "dpi": [0.31, 0.37],
        "side": [[0.44, 0.54], [0.57, 0.67]],
        "palm": [0.76, 34, 24],
        "colours": [],
        "buttons": [[0, "左击", "left"], [1, "右击", "right"], [2, "中键", "wheel"],
                    [3, "左侧", "side0"], [4, "右侧", "side1"], [5, "DPI cycle+", "dpi"],
                    [9, "上滚", "wheelUp"], [10, "下滚", "wheelDown"], [6, "DIY", "palm"]],
    },
]


def key_pictures():
    """Keyword -> picture name ("name") of the key-code table."""
    table = json.load(open(os.path.join(ROOT, "app", "devices", "DeviceProfile", "keycode.json"),
                           encoding="utf-8-sig"))
    names = {}
    for entry in table["key_code_default"]["key"]:
        name = entry["name"]
        names[entry["keywords"]] = name if isinstance(name, str) else name.get("standard", "")
    return names


def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[k:k + 2], 16) for k in (0, 2, 4))


def hex_colour(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in c)


def shade(text, t):
    """Darker (t < 0) or lighter (t > 0)."""
    c = rgb(text)
    target = (0, 0, 0) if t < 0 else (255, 255, 255)
    return hex_colour(tuple(c[k] + (target[k] - c[k]) * abs(t) for k in range(3)))


class Shape:
    """The outline of one mouse on the page picture."""

    def __init__(self, mouse):
        self.m = mouse
        self.top, self.bottom = mouse["top"], mouse["bottom"]

    def y(self, t):
        return self.top + (self.bottom - self.top) * t

    def half(self, side, t):
        points = self.m[side]
        factor = points[-1][1]
        for (t0, f0), (t1, f1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                s = (1 - math.cos(math.pi * (t - t0) / (t1 - t0))) / 2
                factor = f0 + (f1 - f0) * s
                break
        # Round ends: a superellipse along the length.
        u = abs(2 * t - 1)
        cap = max(0.0, 1 - u ** 2.6) ** (1 / 2.6)
        return self.m["width"] * factor * cap

    def edge(self, side, t):
        h = self.half(side, t)
        return (CX - h if side == "left" else CX + h, self.y(t))

    def outline(self, steps=120):
        left = [self.edge("left", i / steps) for i in range(steps + 1)]
        right = [self.edge("right", 1 - i / steps) for i in range(steps + 1)]
        return left + right

    def split_y(self):
        return self.y(self.m["split"])

    def button(self, side, steps=40):
        """The left or right main button: the flank down to the split, then the
        split curve back to the centre line."""
        split = self.m["split"]
        points = [(CX, self.top + 1)]
        points += [self.edge(side, split * i / steps) for i in range(1, steps + 1)]
        ex, ey = points[-1]
        for i in range(1, steps + 1):
            s = i / steps
            # A gentle curve that dips towards the centre.
            points.append((ex + (CX - ex) * s, ey + 14 * math.sin(math.pi * s / 2)))
        return points

    def wheel(self):
        t0, t1 = self.m["wheel"]
        return CX - 12, self.y(t0), 24, self.y(t1) - self.y(t0)

    def dpi(self):
        t0, t1 = self.m["dpi"]
        h = self.y(t1) - self.y(t0)
        return CX - 11, self.y(t0), 22, h

    def side_button(self, index):
        t0, t1 = self.m["side"][index]
        x = min(self.edge("left", t0)[0], self.edge("left", t1)[0])
        return x + 4, self.y(t0), 14, self.y(t1) - self.y(t0)

    def palm(self):
        t, rx, ry = self.m["palm"]
        return CX, self.y(t), rx, ry


def poly(points):
    return "M" + " L".join("%.1f %.1f" % p for p in points) + "Z"


def rect(box, rx, fill, stroke, extra=""):
    x, y, w, h = box
    return ('  <rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%d" fill="%s" stroke="%s" '
            'stroke-width="1.5"%s/>' % (x, y, w, h, rx, fill, stroke, extra))


def svg(width, height, body, scale=None):
    inner = "\n".join(body)
    if scale:
        inner = '  <g transform="%s">\n%s\n  </g>' % (scale, inner)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (width, height, width, height, inner))


def mouse_drawing(shape, body, line, part, wheel=None, shadow=True):
    """The mouse's outline and parts, in page coordinates; the wheel in `part`
    unless `wheel` names a colour of its own."""
    m = shape.m
    out = []
    if shadow:
        out.append('  <path d="%s" fill="#000000" fill-opacity="0.10" transform="translate(3 6)"/>'
                   % poly(shape.outline()))
    out.append('  <path d="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (poly(shape.outline()), body, line))
    left = shape.button("left")
    right = shape.button("right")
    out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="2"/>'
               % ("M" + " L".join("%.1f %.1f" % p for p in left[40:]), line))
    out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="2"/>'
               % ("M" + " L".join("%.1f %.1f" % p for p in right[40:]), line))
    out.append('  <path d="M%.1f %.1fV%.1f" stroke="%s" stroke-width="2"/>'
               % (CX, shape.top, shape.split_y() + 14, line))
    if m["palm"]:
        cx, cy, rx, ry = shape.palm()
        out.append('  <ellipse cx="%.1f" cy="%.1f" rx="%d" ry="%d" fill="%s" stroke="%s" stroke-width="1.5"/>'
                   % (cx, cy, rx, ry, part, line))
    out.append(rect(shape.wheel(), 10, wheel or part, line))
    out.append(rect(shape.dpi(), 5, part, line))
    for i in range(len(m["side"])):
        out.append(rect(shape.side_button(i), 6, part, line))
    return out


def highlight(shape, part):
    """The highlight of one button, as an SVG element."""
    style = 'fill="%s" fill-opacity="0.45" stroke="%s" stroke-width="2.5"' % (ACCENT, ACCENT)
    if part in ("left", "right"):
        return '  <path d="%s" %s/>' % (poly(shape.button(part)), style)
    if part == "palm":
        cx, cy, rx, ry = shape.palm()
        return '  <ellipse cx="%.1f" cy="%.1f" rx="%d" ry="%d" %s/>' % (cx, cy, rx, ry, style)
    if part in ("wheelUp", "wheelDown"):
        x, y, w, h = shape.wheel()
        half = h / 2
        y0 = y if part == "wheelUp" else y + half
        return '  <rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="6" %s/>' % (x, y0, w, half, style)
    box = {"wheel": shape.wheel(), "dpi": shape.dpi()}.get(part)
    if box is None:
        box = shape.side_button(int(part[-1]))
    x, y, w, h = box
    return '  <rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="6" %s/>' % (x, y, w, h, style)


def anchor(shape, part):
    """Where a button's caption stands: its y and the flank it points from."""
    m = shape.m
    if part == "left":
        t = m["split"] * 0.4
        return shape.y(t), "left", t
    if part == "right":
        t = m["split"] * 0.4
        return shape.y(t), "right", t
    if part == "palm":
        t = m["palm"][0]
        return shape.y(t), "right", t
    if part in ("wheel", "wheelUp", "wheelDown", "dpi"):
        t0, t1 = m["dpi" if part == "dpi" else "wheel"]
        t = {"wheelUp": t0 + (t1 - t0) * 0.25, "wheelDown": t0 + (t1 - t0) * 0.75}.get(part, (t0 + t1) / 2)
        return shape.y(t), "right", t
    t0, t1 = m["side"][int(part[-1])]
    return shape.y((t0 + t1) / 2), "left", (t0 + t1) / 2


def layout(shape):
    rows = []
    for key, keyword, part in shape.m["buttons"]:
        y, flank, t = anchor(shape, part)
        # One column of captions on each side, clear of the widest part.
        widest = max(shape.half(flank, i / 100) for i in range(101))
        if flank == "left":
            x = CX - widest - CAPTION_GAP - CAPTION_WIDTH
        else:
            x = CX + widest + CAPTION_GAP
        rows.append({"key": key, "keywords": keyword, "x": int(round(x)), "y": int(round(y - 10)),
                     "alignLeft": flank != "left"})
    return rows


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def profile_text(mouse, rows):
    lines = ['{', '    "deviceName": %s,' % json.dumps(mouse["model"], ensure_ascii=False),
             '    "image": {"src": %s},' % json.dumps(mouse["picture"])]
    if mouse["colours"]:
        lines.append('    "ProductColorType": [')
        lines.append(",\n".join("        " + json.dumps(c, ensure_ascii=False) for c in mouse["colours"]))
        lines.append('    ],')
    lines.append('    "layout": [')
    lines.append(",\n".join("        " + json.dumps(r, ensure_ascii=False) for r in rows))
    lines += ['    ]', '}']
    return "\n".join(lines) + "\n"


def main():
    names = key_pictures()
    for mouse in MICE:
        shape = Shape(mouse)
        picture = mouse["picture"]
        rows = layout(shape)
        write(os.path.join(PROFILES, mouse["model"].replace(" ", "-") + ".json"), profile_text(mouse, rows))
        for colour in mouse["colours"] or [BLACK]:
            body = colour["rectColor"]
            dark = sum(rgb(body)) < 384
            line = shade(body, 0.3) if dark else shade(body, -0.25)
            part = shade(body, 0.07) if dark else shade(body, -0.05)
            write(os.path.join(KEYS, "Source", "%s_background_%d.svg" % (picture, colour["key"])),
                  svg(WIDTH, HEIGHT, mouse_drawing(shape, body, line, part)))
        for key, keyword, part in mouse["buttons"]:
            write(os.path.join(KEYS, picture, names[keyword] + ".svg"), svg(WIDTH, HEIGHT, [highlight(shape, part)]))
        # The device list's picture: the same drawing scaled into 240 x 320.
        scale = 288.0 / (shape.bottom - shape.top)
        transform = "translate(120 16) scale(%.4f) translate(%.1f %.1f)" % (scale, -CX, -shape.top)
        write(os.path.join(DEVICE_SOURCES, picture + ".svg"),
              svg(240, 320, mouse_drawing(shape, "#2A2D33", "#8A8D93", "#2A2D33", wheel="#FFFFFF", shadow=False), transform))


if __name__ == "__main__":
    main()
