.pragma library
// The station pages' rules that are not bindings: the picture name's byte
// limit, the display time field, the play-order drag target, the carousel's
// previews and the sliders' ranges.

// The preset colours of the lighting page's and the text picture's colour pickers.
var PresetColours = ["#FF0000", "#FF8A00", "#FFF500", "#00FF0A", "#00F0FF", "#0094FF", "#000AFF", "#FA00FF"]

// Bytes of one character in UTF-8 (a surrogate pair is one 4-byte character).
function utf8Bytes(code) {
    if (code < 0x80) return 1
    if (code < 0x800) return 2
    if (code < 0x10000) return 3
    return 4
}

// The name cut before the character that would take it past maxBytes bytes.
function cutName(text, maxBytes) {
    var bytes = 0
    var i = 0
    while (i < text.length) {
        var code = text.codePointAt(i)
        var size = utf8Bytes(code)
        if (bytes + size > maxBytes)
            return text.substring(0, i)
        bytes += size
        i += code > 0xFFFF ? 2 : 1
    }
    return text
}

function nameAccepted(text) {
    return text.trim().length > 0
}

// While typing: digits only (the field's validator), at most 65535.
function typedTime(text) {
    if (text === "")
        return ""
    return Number(text) > 65535 ? "65535" : text
}

// When editing ends: 3 to 65535 seconds.
function finishedTime(text) {
    var value = Number(text === "" ? 0 : text)
    return Math.max(3, Math.min(65535, value))
}

// The play-order position under a dragged card's centre, clamped to the cards.
function dropTarget(x, y, cellWidth, cellHeight, perLine, count) {
    if (count <= 0)
        return -1
    var column = Math.floor(x / cellWidth)
    var row = Math.floor(y / cellHeight)
    var position = row * perLine + column
    return Math.max(0, Math.min(count - 1, position))
}

// The carousel's preview rows and whether they are active.
function previews(current, count) {
    if (count <= 0)
        return {left: -1, right: -1, leftActive: false, rightActive: false}
    return {
        left: (current - 1 + count) % count,
        right: (current + 1) % count,
        leftActive: count >= 3,
        rightActive: count >= 2
    }
}

// The speed slider: TZ6 runs from 20 (slow, left) to 1 (fast, right).
function speedRange(deviceName) {
    if (deviceName === "TZ6")
        return {from: 20, to: 1}
    if (deviceName === "U5 PLUS" || deviceName === "U6 PLUS")
        return {from: 1, to: 100}
    return {from: 0, to: 100}
}

function brightnessRange(deviceName) {
    return (deviceName === "U5 PLUS" || deviceName === "U6 PLUS") ? {from: 1, to: 100} : {from: 0, to: 100}
}

// "#rrggbb" with lower-case digits from the three fields (each at most 255).
function rgbToHex(r, g, b) {
    function two(v) {
        var n = Math.max(0, Math.min(255, Number(v)))
        return (n < 16 ? "0" : "") + n.toString(16)
    }
    return "#" + two(r) + two(g) + two(b)
}

function hexToRgb(text) {
    var t = text.replace("#", "")
    return {r: parseInt(t.substr(0, 2), 16), g: parseInt(t.substr(2, 2), 16), b: parseInt(t.substr(4, 2), 16)}
}

// The colour of the plane and hue slider (hue h, saturation s and brightness b,
// each 0 to 1) as "#RRGGBB": lightness l = (2 - s) * b / 2 and the saturation of
// the lightness form s * b / (2l, or 2 - 2l above one half); black and white
// have no saturation.
function transferHSLAToColor(h, s, b) {
    var l = (2 - s) * b / 2
    var divisor = l <= 0.5 ? 2 * l : 2 - 2 * l
    var sl = divisor > 0 ? s * b / divisor : 0
    sl = Math.max(0, Math.min(1, sl))
    var c = (1 - Math.abs(2 * l - 1)) * sl
    var hue = ((h % 1) + 1) % 1 * 6
    var x = c * (1 - Math.abs(hue % 2 - 1))
    var m = l - c / 2
    var parts = hue < 1 ? [c, x, 0] : hue < 2 ? [x, c, 0] : hue < 3 ? [0, c, x]
              : hue < 4 ? [0, x, c] : hue < 5 ? [x, 0, c] : [c, 0, x]
    var text = "#"
    for (var i = 0; i < 3; ++i) {
        var v = Math.max(0, Math.min(255, Math.round((parts[i] + m) * 255)))
        text += (v < 16 ? "0" : "") + v.toString(16).toUpperCase()
    }
    return text
}
