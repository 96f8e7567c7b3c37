.pragma library

// The DPI sliders place the value list on two linear halves of their track:
// indices 0 to midIndex on the left half, midIndex to maxIndex - 1 on the right,
// so that the middle value sits at the middle and the last one at the right end.

function leftStep(width, midIndex) {
    return midIndex > 0 ? (width / 2) / midIndex : 0
}

function rightStep(width, midIndex, maxIndex) {
    var count = maxIndex - midIndex - 1
    return count > 0 ? (width / 2) / count : 0
}

// Where the value at `index` sits on a track of `width`.
function positionOf(index, width, midIndex, maxIndex) {
    if (index < 0 || maxIndex <= 0)
        return 0
    if (index <= midIndex)
        return index * leftStep(width, midIndex)
    return width / 2 + (index - midIndex) * rightStep(width, midIndex, maxIndex)
}

// The index nearest to a handle centred at `centre` (0 to width); -1 without values.
function indexAt(centre, width, midIndex, maxIndex) {
    if (maxIndex <= 0)
        return -1
    var half = width / 2
    var index
    if (centre > half) {
        var right = rightStep(width, midIndex, maxIndex)
        index = right > 0 ? midIndex + Math.round((centre - half) / right) : midIndex
    } else {
        var left = leftStep(width, midIndex)
        index = left > 0 ? Math.round(centre / left) : 0
    }
    return Math.max(0, Math.min(maxIndex - 1, index))
}

// The index of `value` in the list, -1 when it is not there. The list rises (as
// the mouse's value lists do), so it is searched by halves: some mice list tens
// of thousands of values.
function indexOfValue(values, value) {
    if (!values)
        return -1
    var low = 0
    var high = values.length - 1
    while (low <= high) {
        var middle = (low + high) >> 1
        var at = values[middle]
        if (at === value)
            return middle
        if (at < value)
            low = middle + 1
        else
            high = middle - 1
    }
    return -1
}

// The row (0 or 1) of each scale label, left to right: a label that would come
// closer than `gap` to the last label of the first row moves to the second row
// (unless it crowds that row's last label as well), so that close values
// (1200 and 1600 on the left half) never run into each other. `centres` and
// `widths` are the labels' centres and widths, in the order of the scale list.
function scaleRows(centres, widths, gap) {
    var rows = []
    var rightEdge = [-Infinity, -Infinity]
    for (var i = 0; i < centres.length; ++i) {
        var left = centres[i] - widths[i] / 2
        var row = left >= rightEdge[0] + gap ? 0 : (left >= rightEdge[1] + gap ? 1 : 0)
        rows.push(row)
        rightEdge[row] = centres[i] + widths[i] / 2
    }
    return rows
}

// The rows of the scale labels at the value-list indices `indices`, placed by
// `positionOf(index)` and as wide as `widthOf(index)`.
function labelRows(indices, positionOf, widthOf, gap) {
    var centres = []
    var widths = []
    var list = indices ? indices : []
    for (var i = 0; i < list.length; ++i) {
        centres.push(positionOf(list[i]))
        widths.push(widthOf(list[i]))
    }
    return scaleRows(centres, widths, gap)
}
