.pragma library

// The arithmetic of the parameter page's dials, sliders and fields.

var MinAngle = -30
var MaxAngle = 30

function clamp(value, low, high) {
    return Math.max(low, Math.min(high, value))
}

// ---- sensor angle dial: two arcs of one circle, angles of the canvas
// (clockwise from the positive x axis): -30..0 on 0.78π..1.4π, 0..30 on 1.6π..2.23π.

// The canvas angle of an angle value, on its arc.
function dialAngle(value) {
    var v = clamp(value, MinAngle, MaxAngle)
    if (v < 0)
        return 1.4 * Math.PI - (v / MinAngle) * 0.62 * Math.PI
    return 1.6 * Math.PI + (v / MaxAngle) * 0.63 * Math.PI
}

// The angle value under a point seen from the dial's centre (dx, dy in screen
// coordinates, y down); null where the point is beside both arcs.
function dialValue(dx, dy) {
    var a = Math.atan2(dy, dx)
    if (a < 2.17)
        a += 2 * Math.PI
    var value
    // The left arc takes presses a little beyond its drawn end; both arcs map
    // the way they are drawn, so a press on the dot reads the dot's value.
    if (a >= 0.71 * Math.PI && a <= 1.4 * Math.PI)
        value = (1.4 * Math.PI - a) / (0.62 * Math.PI) * MinAngle
    else if (a >= 1.6 * Math.PI && a <= 2.23 * Math.PI)
        value = (a - 1.6 * Math.PI) / (0.63 * Math.PI) * MaxAngle
    else
        return null
    return clamp(Math.round(value), MinAngle, MaxAngle)
}

// The pointer turns 4.1 degrees per degree of angle.
function pointerRotation(value) {
    return 4.1 * clamp(value, MinAngle, MaxAngle)
}

// ---- button debounce sliders

// "KX_OLD": 1 to 15 in steps of 1, then 16 to 30 in steps of 2 drawn twice as wide.
// "KX_NEW": 0 to 16 in steps of 1, then 18 to 32 in steps of 2.
function debounceStops(newStyle) {
    var stops = []
    var v
    if (newStyle) {
        for (v = 0; v <= 16; ++v)
            stops.push(v)
        for (v = 18; v <= 32; v += 2)
            stops.push(v)
    } else {
        for (v = 1; v <= 15; ++v)
            stops.push(v)
        for (v = 16; v <= 30; v += 2)
            stops.push(v)
    }
    return stops
}

// The slider's value for a delay: an odd delay of the two-millisecond segment is
// shown on its even neighbour (below for "KX_OLD", above for "KX_NEW").
function debounceValue(delay, newStyle) {
    var stops = debounceStops(newStyle)
    var v = clamp(Math.round(delay), stops[0], stops[stops.length - 1])
    if (newStyle && v > 16 && v % 2 === 1)
        return v + 1
    if (!newStyle && v >= 16 && v % 2 === 1)
        return v - 1
    return v
}

// Distance of each stop from the slider's start, in design pixels.
function debounceOffsets(newStyle, width) {
    var stops = debounceStops(newStyle)
    var offsets = []
    var i
    if (newStyle) {
        // 14.5 px per millisecond up to 16, 23 px per step above.
        for (i = 0; i < stops.length; ++i)
            offsets.push(stops[i] <= 16 ? stops[i] * 14.5 : 16 * 14.5 + (stops[i] - 16) / 2 * 23)
        return offsets
    }
    // 14 steps of one unit, 7 of two units, across the width.
    var unit = width / (14 + 2 * 7)
    for (i = 0; i < stops.length; ++i)
        offsets.push(stops[i] <= 16 ? (stops[i] - 1) * unit : 15 * unit + (stops[i] - 16) / 2 * 2 * unit)
    return offsets
}

// The stop nearest to a position on the slider.
function debounceAt(position, newStyle, width) {
    var stops = debounceStops(newStyle)
    var offsets = debounceOffsets(newStyle, width)
    var best = 0
    for (var i = 1; i < offsets.length; ++i) {
        if (Math.abs(offsets[i] - position) < Math.abs(offsets[best] - position))
            best = i
    }
    return stops[best]
}

// The delay at which the low-delay tip shows.
function debounceTipValue(newStyle) {
    return newStyle ? 0 : 1
}

// ---- wheel line counter

// What a finished edit of the line field writes: null for an empty or unreadable
// field (nothing is written), else the count clamped to 1..100.
function lineFieldValue(text) {
    var trimmed = String(text === undefined || text === null ? "" : text).trim()
    if (trimmed.length === 0 || !/^-?\d+$/.test(trimmed))
        return null
    return clamp(parseInt(trimmed, 10), 1, 100)
}

// The lift-off slider's value label: one decimal, always.
function distanceText(value) {
    return (Math.round(value * 10) / 10).toFixed(1)
}
