import QtQuick 2.15

// The trigger travel slider: its value scale has two stretches. From `from` up to
// `from` + 0.25 mm it moves in steps of 0.01 mm over the first 25 units of handle
// travel (one unit per 0.01 mm); from there to `to` in steps of 0.05 mm spread
// evenly over the rest of the track. Values are millimetres. On a café board a
// click on the track does nothing and the handle stops 20 units from the left.
// A view of its owner's value: while the handle is held it shows the held value,
// on release it asks for it (released) and shows `value` again, which follows
// the manager whether or not the keyboard took the request.
Item {
    id: slider
    property real s: 1
    property QtObject theme
    property real from: 0.05
    property real to: 3.3
    property real value: from
    property bool cafe: false
    readonly property real fineSpan: 0.25
    readonly property real fineUnits: 25 * s
    readonly property real handleSize: 18 * s
    readonly property real track: width - handleSize
    readonly property bool dragging: area.holding
    // What the slider shows: the held value during a drag, else `value`.
    readonly property real shownValue: dragging ? area.heldValue : value
    readonly property real stepSize: shownValue <= 0.30 + 1e-9 ? 0.01 : 0.05
    readonly property real position: positionOf(shownValue)

    signal released(real value)

    function round2(v) { return Math.round(v * 100) / 100 }
    function minimumX() { return cafe ? 20 * s : 0 }
    // The value at handle position x (0 to track).
    function valueAt(x) {
        x = Math.max(minimumX(), Math.min(track, x))
        if (x <= fineUnits)
            return round2(from + Math.round(x / s) * 0.01)
        var start = from + fineSpan
        var steps = Math.round((to - start) / 0.05)
        var n = Math.round((x - fineUnits) / Math.max(1, track - fineUnits) * steps)
        return round2(Math.min(to, start + n * 0.05))
    }
    // The handle position of a value.
    function positionOf(v) {
        if (v <= from + fineSpan)
            return Math.max(0, (v - from) / 0.01 * s)
        var start = from + fineSpan
        var steps = Math.max(1, Math.round((to - start) / 0.05))
        return fineUnits + (v - start) / 0.05 / steps * (track - fineUnits)
    }

    implicitWidth: 400 * s
    implicitHeight: 40 * s

    Rectangle {
        id: groove
        anchors.verticalCenter: parent.verticalCenter
        x: slider.handleSize / 2
        width: slider.track
        height: 4 * slider.s
        radius: height / 2
        color: slider.theme ? slider.theme.color4 : "#E3E5EA"
        Rectangle {
            width: slider.position
            height: parent.height
            radius: parent.radius
            color: slider.theme ? slider.theme.themeOneColor : "#5C8DFF"
        }
    }
    Rectangle {
        id: handle
        objectName: "handle"
        x: slider.position
        anchors.verticalCenter: parent.verticalCenter
        width: slider.handleSize
        height: slider.handleSize
        radius: width / 2
        color: "#FFFFFF"
        border.width: 3 * slider.s
        border.color: slider.theme ? slider.theme.themeOneColor : "#5C8DFF"
    }
    Text {
        anchors.bottom: handle.top
        anchors.horizontalCenter: handle.horizontalCenter
        text: slider.shownValue.toFixed(2) + " mm"
        font.pixelSize: 12 * slider.s
        color: slider.theme ? slider.theme.color1 : "#1F2329"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        property bool onHandle: false
        property bool holding: false
        property real heldValue: 0
        onPressed: {
            onHandle = Math.abs(mouse.x - (slider.position + slider.handleSize / 2)) <= slider.handleSize
            if (!onHandle && slider.cafe)
                return
            heldValue = slider.valueAt(mouse.x - slider.handleSize / 2)
            holding = true
        }
        onPositionChanged: if (holding) heldValue = slider.valueAt(mouse.x - slider.handleSize / 2)
        onReleased: {
            if (!holding)
                return
            // Asked while the held value still shows, so the owner reads it too.
            slider.released(heldValue)
            holding = false
        }
        onCanceled: holding = false
    }
}
