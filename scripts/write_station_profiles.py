#!/usr/bin/env python3
"""Writes the built-in device profiles of the station models
(app/devices/DeviceProfile/Device/<model with "-" for blanks>.json): the picture
and its size, the product colours, the light strip's and nameplate's lighting
effects, the default light zone, the product series and the screen's
wallpapers. Every station model of the model table (device types 4, 5 and 6)
has one; the pictures they name are drawn by draw_station_pictures.py."""
import json, os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROFILES = os.path.join(ROOT, "app", "devices", "DeviceProfile", "Device")


def effect(index, text, kind, speed, brightness, colour, gradient=0):
    return {"index": index, "text": text, "type": kind, "hasSpeed": speed, "hasBrightness": brightness,
            "hasChangeableColor": colour, "gradientType": gradient}


BLACK = {"key": 1, "name": "Black", "rectColor": "#151515", "textColor": "#ffffff"}
WHITE = {"key": 2, "name": "White", "rectColor": "#F2F2F2", "textColor": "#151515"}

# The screen stations' effects; the sixth ("Charging") shows the paired mouse's
# battery first on the models whose lighting page has a charging tab.
SCREEN_STATION = [
    effect(0, "Off", 2, False, False, False),
    effect(1, "Steady", 2, False, True, True),
    effect(2, "Breathing", 1, True, True, True),
    effect(3, "Spectrum", 1, True, True, False),
    effect(4, "Rainbow", 1, True, True, False),
    effect(5, "Charging", 1, True, True, True),
]
# The desk stations' light strip and nameplate, with their gradient modes.
DESK_STRIP = [
    effect(1, "Steady", 2, False, True, True, 3),
    effect(2, "Breathing", 1, True, True, True, 3),
    effect(3, "Spectrum", 1, True, True, False),
    effect(4, "Rainbow", 1, True, True, False),
    effect(5, "Flow", 1, True, True, True, 2),
    effect(6, "Meteor", 1, True, True, True),
]
DESK_NAMEPLATE = [
    effect(1, "Steady", 1, False, True, True, 3),
    effect(2, "Breathing", 1, True, True, True, 3),
    effect(3, "Spectrum", 1, True, True, False, 3),
    effect(4, "Rainbow", 2, True, True, True, 3),
    effect(5, "Flow", 2, True, True, True, 3),
    effect(6, "Meteor", 2, True, True, True, 3),
]
CAFE_WALLPAPERS = ["blackParamager_Cybercafe", "blackParamager_Cybercafe1", "blackParamager_Cybercafe2"]
COMMON_WALLPAPERS = ["blackParamager_common", "blackParamager_common1", "blackParamager_common2"]


def image(model):
    return {"src": model, "width": 652, "height": 350}


def desk(model, wallpapers=None):
    profile = {"deviceName": model, "image": image(model), "NameplateLightMode": DESK_NAMEPLATE,
               "defaultLightType": 1}
    if wallpapers:
        profile["paramWallpaper"] = wallpapers
    profile["lightMode"] = DESK_STRIP
    profile["ProductColorType"] = [BLACK]
    return profile


def screen_station(model, wallpapers=None, modes=SCREEN_STATION):
    profile = {"deviceName": model, "image": image(model), "ProductColorType": [BLACK, WHITE], "lightMode": modes}
    if wallpapers:
        profile["paramWallpaper"] = wallpapers
    return profile


def cafe(model, nameplate):
    profile = {"deviceName": model, "productSeries": "Cybercafe", "image": image(model),
               "ProductColorType": [BLACK, WHITE], "lightMode": SCREEN_STATION}
    if nameplate:
        profile["NameplateLightMode"] = SCREEN_STATION
    profile["paramWallpaper"] = CAFE_WALLPAPERS
    return profile


STATIONS = [
    # The U6 PLUS names two wallpapers of its own; the desk stations have no screen page.
    desk("U6 PLUS", ["blackParamager", "blueParamager"]),
    desk("U5 PLUS"),
    screen_station("NQR8 PLUS", COMMON_WALLPAPERS),
    # The NQR6 has no charging effect and no wallpapers of its own (the screen page
    # then offers the café family's first wallpaper).
    screen_station("NQR6", None, SCREEN_STATION[:5]),
    cafe("RQPR7PRO", True),
    cafe("RQPR7", True),
    cafe("RQPR8", True),
    cafe("RQPR8PRO", True),
    cafe("RQPR5", False),
    cafe("RQPR3", False),
]

if __name__ == "__main__":
    for profile in STATIONS:
        name = profile["deviceName"].replace(" ", "-")
        with open(os.path.join(PROFILES, name + ".json"), "w") as f:
            f.write(json.dumps(profile, indent=1, ensure_ascii=False))
