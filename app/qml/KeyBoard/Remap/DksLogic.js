.pragma library

// The dynamic keystroke panel's track: a U of one 54-wide stroke on a 193 x 205
// canvas, its centre C = (96.5, 104) and radius 69.5. An angle along the track is
// 180 on the left line, 90 at the bottom of the arc and 0 on the right line.

var CX = 96.5
var CY = 104
var R = 69.5
var SnapDelayMs = 500

function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)) }

// The angle of a canvas point along the track.
function angleAt(x, y) {
    if (y < CY)
        return x < CX ? 180 : 0
    var dx = x - CX
    var dy = y - CY
    var len = Math.sqrt(dx * dx + dy * dy)
    if (len === 0)
        return 90
    return Math.acos(clamp(dx / len, -1, 1)) * 180 / Math.PI
}

// The sliders (1 to 3) that follow a drag on the panel, by the active buttons.
function followers(a1, a2, a3, angle) {
    if (a2 && a3 && !a1)
        return [angle > 45 ? 2 : 3]
    if (a1 && a3 && !a2)
        return [angle > 45 ? 1 : 3]
    if (a1 && a2 && !a3)
        return [angle > 170 ? 1 : 2]
    if (a1 && a2 && a3)
        return [angle > 45 && angle < 170 ? 2 : (angle > 170 ? 1 : 3)]
    var all = []
    if (a1) all.push(1)
    if (a2) all.push(2)
    if (a3) all.push(3)
    return all
}

// The release position a slider snaps to when it has rested.
function snapEnd(slider, angle, y, a1, a2, a3) {
    var top = angle >= 180 && y < 70
    if (slider === 1) {
        if (a2)
            return top ? 1 : 2
        if (a3)
            return top ? 1 : (angle > 100 ? 2 : 3)
        return top ? 1 : (angle > 100 ? 2 : (angle > 0 ? 3 : 4))
    }
    if (slider === 2) {
        if (a3)
            return angle > 100 ? 2 : 3
        return angle > 100 ? 2 : (angle > 0 ? 3 : 4)
    }
    return angle > 0 ? 3 : 4
}

// Where a slider's end rests at a release position: {angle, x, y}.
var Ends = {
    1: { 1: [180, 27, 27], 2: [180, 27, 82], 3: [79, 111, 162], 4: [0, 170, 84] },
    2: { 2: [149, 53, 169], 3: [79, 166, 128], 4: [0, 188, 84] },
    3: { 3: [30, 191, 149], 4: [0, 179, 84] }
}
function endPoint(slider, end) {
    var e = Ends[slider] ? Ends[slider][end] : undefined
    return e ? { angle: e[0], x: e[1], y: e[2] } : undefined
}

// The parts of the track a slider covers, to be stroked: lines {line, x, y1, y2}
// and arcs {arc, from, to} in track angles. A slider never passes an active button.
function sliderParts(slider, x, y, angle, a2, a3) {
    var parts = []
    function line(lx, y1, y2) { parts.push({ kind: "line", x: lx, y1: y1, y2: y2 }) }
    function arc(from, to) { parts.push({ kind: "arc", from: from, to: to }) }
    var above = y < CY
    var right = x >= CX
    if (slider === 1) {
        if (a2) {
            line(27, 27, clamp(y, 27, 82))
        } else if (a3) {
            if (angle >= 180) {
                line(27, 27, clamp(y, 27, 104))
            } else {
                line(27, 27, 104)
                arc(180, Math.max(angle, 79))
            }
        } else if (above && !right) {
            line(27, 27, clamp(y, 27, 104))
        } else if (!above) {
            line(27, 27, 104)
            arc(180, angle)
        } else {
            line(27, 27, 104)
            arc(180, 0)
            line(166, 104, clamp(y, 84, 104))
        }
    } else if (slider === 2) {
        if (a3) {
            arc(149, clamp(angle, 79, 149))
        } else if (!above) {
            arc(149, clamp(angle, 0, 149))
        } else if (right) {
            arc(150, 0)
            line(166, 104, clamp(y, 84, 104))
        }
    } else if (angle < 90) {
        arc(30, clamp(angle, 0, 30))
        if (above)
            line(166, 104, clamp(y, 84, 104))
    }
    return parts
}

// The snap clock: a slider that has not moved for 500 ms is due. The panel
// feeds it the time; a test feeds it any time it likes.
function createSnapper() { return { last: {} } }
function moved(snapper, slider, nowMs) { snapper.last[slider] = nowMs }
function pending(snapper) { return Object.keys(snapper.last).length > 0 }
function due(snapper, nowMs) {
    var ready = []
    for (var key in snapper.last) {
        if (nowMs - snapper.last[key] >= SnapDelayMs)
            ready.push(Number(key))
    }
    for (var i = 0; i < ready.length; ++i)
        delete snapper.last[ready[i]]
    return ready.sort()
}

// The actuation slider of the key pairs: the level kept within 22 to 204 and the
// height in 0.01 mm it stands for at a physical travel in 0.01 mm.
function pairSliderMove(value, physicalTravel) {
    var level = clamp(Math.round(value), 22, 204)
    var mTo = Math.round(physicalTravel) / 100
    return { level: level, height: Math.round(level / 255 * mTo * 100) }
}
function pairSliderMm(value, physicalTravel) {
    return (value / 255 * (Math.round(physicalTravel) / 100)).toFixed(2)
}
