.pragma library

// The keyboard macro editor's own rules, apart from its panels so that they can be
// checked: the name field's byte limit and how a delay is shown.

// The keyboard stores 16 bytes of a name in UTF-8. While typing, the character
// whose bytes pass the limit is cut with everything after it; a character counts
// 1 byte up to code 127, 2 up to 2047, 3 up to 65535 and 4 above.
function cutToUtf8Bytes(text, maxBytes) {
    var size = 0
    var i = 0
    while (i < text.length) {
        var point = text.codePointAt(i)
        var units = point > 0xFFFF ? 2 : 1
        size += point <= 127 ? 1 : (point <= 2047 ? 2 : (point <= 65535 ? 3 : 4))
        if (size > maxBytes)
            return text.substring(0, i)
        i += units
    }
    return text
}

// A delay in milliseconds as the grid shows it: {value, unit}, the value cut (not
// rounded) to two decimals; "ms" below a second, "sec" below a minute, "min"
// below an hour, else "hour".
function delayDisplay(ms) {
    var divisor = 1
    var unit = "ms"
    if (ms >= 3600000) {
        divisor = 3600000
        unit = "hour"
    } else if (ms >= 60000) {
        divisor = 60000
        unit = "min"
    } else if (ms >= 1000) {
        divisor = 1000
        unit = "sec"
    }
    // In hundredths rounded to thousandths first, so that 1150 ms gives 1.15 and not 1.14.
    var hundredths = Math.floor(Math.round(ms * 100 / divisor * 1000) / 1000)
    return { value: hundredths / 100, unit: unit }
}

// The layer entries the layer switch offers for a system mode: 0 Windows, 1 Mac,
// anything else both.
function layerEntries(systemMode) {
    if (systemMode === 0)
        return [{ name: "Win Default", layer: 0 }, { name: "Win Fn", layer: 1 }]
    if (systemMode === 1)
        return [{ name: "Mac Default", layer: 2 }, { name: "Mac Fn", layer: 3 }]
    return [{ name: "Win Default", layer: 0 }, { name: "Win Fn", layer: 1 },
            { name: "Mac Default", layer: 2 }, { name: "Mac Fn", layer: 3 }]
}
