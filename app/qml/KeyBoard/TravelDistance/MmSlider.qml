import QtQuick 2.15

// A plain millimetre slider of the café boards: from, to, stepSize; horizontal or
// vertical (the top end is `to`). released(value) at the end of a drag or click.
Item {
    id: slider
    property real s: 1
    property var theme
    property real from: 0
    property real to: 1
    property real stepSize: 0.01
    property real value: from
    property bool vertical: false
    readonly property real handleSize: 18 * s
    readonly property real track: (vertical ? height : width) - handleSize
    readonly property real fraction: to > from ? (value - from) / (to - from) : 0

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
        anchors.fill: parent
        function at(mouse) { return (slider.vertical ? mouse.y : mouse.x) - slider.handleSize / 2 }
        onPressed: { slider.value = slider.valueAt(at(mouse)); slider.moved(slider.value) }
        onPositionChanged: if (pressed) { slider.value = slider.valueAt(at(mouse)); slider.moved(slider.value) }
        onReleased: slider.released(slider.value)
    }
}
