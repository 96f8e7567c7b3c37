.pragma library

// The macro editor's own rules, kept apart from the panels so that they can be
// checked: the name field's byte limit, how a delay is shown, the mouse buttons
// and wheel directions the recording surface records, and the pictures of their
// events.

// The device stores 16 bytes of a name. While typing, the text is cut before the
// character at which its size passes the limit; a UTF-16 unit counts 1 byte up to
// 127, 2 up to 2047 and 3 above.
function cutToBytes(text, maxBytes) {
    var size = 0
    for (var i = 0; i < text.length; ++i) {
        var unit = text.charCodeAt(i)
        size += unit <= 127 ? 1 : (unit <= 2047 ? 2 : 3)
        if (size > maxBytes)
            return text.substring(0, i)
    }
    return text
}

// A delay in milliseconds as the grid shows it: {value, unit} with the value cut
// (not rounded) to two decimals; unit "ms", "sec", "min" or "hour".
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
    // In hundredths first, so that 1150 ms is 1.15 and not 1.14.
    var hundredths = Math.floor(ms * 100 / divisor)
    return { value: String(hundredths / 100), unit: unit }
}

// What the delay field stores: the typed number in milliseconds whatever unit the
// cell showed, at most maxDelay; -1 when the text is no non-negative number.
function typedDelay(text, maxDelay) {
    if (!/^[0-9]+(\.[0-9]*)?$/.test(text))
        return -1
    var number = Math.floor(Number(text))
    return number > maxDelay ? maxDelay : number
}

// The five mouse buttons by Qt button; another button gives an empty name and code 0.
function buttonEvent(button) {
    switch (button) {
    case Qt.LeftButton: return { name: "Left", code: 0xF0 }
    case Qt.RightButton: return { name: "Right", code: 0xF1 }
    case Qt.MiddleButton: return { name: "Middle", code: 0xF2 }
    case Qt.BackButton: return { name: "Back", code: 0xF3 }
    case Qt.ForwardButton: return { name: "Forward", code: 0xF4 }
    }
    return { name: "", code: 0 }
}

// A wheel turn: vertical first (type 5), else horizontal (type 4); null for none.
function wheelEvent(angleX, angleY) {
    if (angleY > 0)
        return { type: 5, name: "forwardwheel", code: 1 }
    if (angleY < 0)
        return { type: 5, name: "backwheel", code: -1 }
    if (angleX > 0)
        return { type: 4, name: "leftwheel", code: -1 }
    if (angleX < 0)
        return { type: 4, name: "rightwheel", code: 1 }
    return null
}

// "qrc:/Image/Function/Remap/Mouse " + the name in lower case + "_day.svg",
// "_dark.svg" or "_checked.svg".
var pictures = {
    "left": { day: "qrc:/Image/Function/Remap/Mouse left_day.svg", dark: "qrc:/Image/Function/Remap/Mouse left_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse left_checked.svg" },
    "right": { day: "qrc:/Image/Function/Remap/Mouse right_day.svg", dark: "qrc:/Image/Function/Remap/Mouse right_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse right_checked.svg" },
    "middle": { day: "qrc:/Image/Function/Remap/Mouse middle_day.svg", dark: "qrc:/Image/Function/Remap/Mouse middle_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse middle_checked.svg" },
    "back": { day: "qrc:/Image/Function/Remap/Mouse back_day.svg", dark: "qrc:/Image/Function/Remap/Mouse back_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse back_checked.svg" },
    "forward": { day: "qrc:/Image/Function/Remap/Mouse forward_day.svg", dark: "qrc:/Image/Function/Remap/Mouse forward_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse forward_checked.svg" },
    "forwardwheel": { day: "qrc:/Image/Function/Remap/Mouse forwardwheel_day.svg", dark: "qrc:/Image/Function/Remap/Mouse forwardwheel_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse forwardwheel_checked.svg" },
    "backwheel": { day: "qrc:/Image/Function/Remap/Mouse backwheel_day.svg", dark: "qrc:/Image/Function/Remap/Mouse backwheel_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse backwheel_checked.svg" },
    "leftwheel": { day: "qrc:/Image/Function/Remap/Mouse leftwheel_day.svg", dark: "qrc:/Image/Function/Remap/Mouse leftwheel_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse leftwheel_checked.svg" },
    "rightwheel": { day: "qrc:/Image/Function/Remap/Mouse rightwheel_day.svg", dark: "qrc:/Image/Function/Remap/Mouse rightwheel_dark.svg", checked: "qrc:/Image/Function/Remap/Mouse rightwheel_checked.svg" }
}

// The buttons by code, for events whose name is not one of the five (a macro read
// back takes its names from the key-code table).
var buttonNames = { 240: "left", 241: "right", 242: "middle", 243: "back", 244: "forward" }

function picture(name, light, checked, code) {
    var entry = pictures[String(name).toLowerCase()]
    if (!entry && code !== undefined)
        entry = pictures[buttonNames[code]]
    if (!entry)
        return ""
    return checked ? entry.checked : (light ? entry.day : entry.dark)
}
