import QtQuick 2.15

// A plain millimetre slider of the café boards (and the level slider of the dead
// zone): from, to, stepSize; horizontal or vertical (the top end is `to`). A view
// of its owner's value: while it is held it shows the held value and reports
// it (moved), at the end of a drag or click it asks for it (released), and then
// shows `value` again, which follows the manager.
Item {
    id: slider
    property real s: 1
    property QtObject theme
    property real from: 0
    property real to: 1
    property real stepSize: 0.01
    property real value: from
    property bool vertical: false
    readonly property bool dragging: area.holding
    // What the slider shows: the held value during a drag, else `value`.
    readonly property real shownValue: dragging ? area.heldValue : value
    readonly property real handleSize: 18 * s
    readonly property real track: (vertical ? height : width) - handleSize
    readonly property real fraction: to > from ? Math.max(0, Math.min(1, (shownValue - from) / (to - from))) : 0

    signal moved(real value)
    signal released(real value)

    function valueAt(p) {
        var f = Math.max(0, Math.min(1, p / Math.max(1, track)))
        if (vertical)
            f = 1 - f
        var v = from + Math.round(f * (to - from) / stepSize) * stepSize
        return Math.round(Math.min(to, Math.max(from, v)) * 100) / 100
    }

    Rectangle {
        x: slider.vertical ? (slider.width - width) / 2 : slider.handleSize / 2
        y: slider.vertical ? slider.handleSize / 2 : (slider.height - height) / 2
        width: slider.vertical ? 4 * slider.s : slider.track
        height: slider.vertical ? slider.track : 4 * slider.s
        radius: 2 * slider.s
        color: slider.theme ? slider.theme.color4 : "#E3E5EA"
    }
    Rectangle {
        objectName: "handle"
        width: slider.handleSize
        height: slider.handleSize
        radius: width / 2
        x: slider.vertical ? (slider.width - width) / 2 : slider.fraction * slider.track
        y: slider.vertical ? (1 - slider.fraction) * slider.track : (slider.height - height) / 2
        color: "#FFFFFF"
        border.width: 3 * slider.s
        border.color: slider.theme ? slider.theme.themeOneColor : "#5C8DFF"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        property bool holding: false
        property real heldValue: 0
        function at(mouse) { return (slider.vertical ? mouse.y : mouse.x) - slider.handleSize / 2 }
        onPressed: {
            heldValue = slider.valueAt(at(mouse))
            holding = true
            slider.moved(heldValue)
        }
        onPositionChanged: if (holding) { heldValue = slider.valueAt(at(mouse)); slider.moved(heldValue) }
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
