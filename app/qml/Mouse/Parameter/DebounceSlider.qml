import QtQuick 2.15
import "qrc:/Controls"
import "ParameterLogic.js" as Logic

// A slider over the debounce delays of one style: a handle that snaps to the
// nearest stop of its segment, and a label under every stop. Releasing the
// handle or clicking a label emits chosen(delay).
Item {
    id: slider
    property real s: 1
    property QtObject theme
    property bool newStyle: false
    // The delay the manager holds.
    property int delay: 0
    property color accentColor: "#205EFF"
    property color trackColor: "#D2D5DD"
    property color textColor: "#000000"
    property color mutedColor: "#949EA6"
    signal chosen(int value)

    readonly property var stops: Logic.debounceStops(newStyle)
    readonly property var offsets: Logic.debounceOffsets(newStyle, (newStyle ? 416 : 411))
    readonly property real designLength: offsets[offsets.length - 1]
    // The value shown: the manager's delay, or the stop under the handle while dragged.
    property int shown: Logic.debounceValue(delay, newStyle)

    function offsetOf(value) {
        var i = stops.indexOf(value)
        return (i < 0 ? 0 : offsets[i]) * s
    }
    function follow() {
        shown = Qt.binding(function () { return Logic.debounceValue(slider.delay, slider.newStyle) })
    }

    implicitWidth: designLength * s
    implicitHeight: 56 * s

    Rectangle {
        id: track
        objectName: "debounceTrack"
        y: 10 * slider.s
        width: slider.designLength * slider.s
        height: 4 * slider.s
        radius: height / 2
        color: slider.trackColor
        Rectangle {
            width: slider.offsetOf(slider.shown)
            height: parent.height
            radius: parent.radius
            color: slider.accentColor
        }
    }
    Rectangle {
        objectName: "debounceHandle"
        width: 16 * slider.s
        height: width
        radius: width / 2
        x: slider.offsetOf(slider.shown) - width / 2
        y: track.y + track.height / 2 - height / 2
        color: "#FFFFFF"
        border.width: 3 * slider.s
        border.color: slider.accentColor
    }
    MouseArea {
        objectName: "debounceArea"
        x: -8 * slider.s
        width: track.width + 16 * slider.s
        height: 24 * slider.s
        function stopAt(mouseX) {
            return Logic.debounceAt((mouseX - 8 * slider.s) / slider.s, slider.newStyle, slider.newStyle ? 416 : 411)
        }
        onPressed: slider.shown = stopAt(mouse.x)
        onPositionChanged: if (pressed) slider.shown = stopAt(mouse.x)
        onReleased: {
            var value = slider.shown
            slider.chosen(value)
            slider.follow()
        }
    }
    Repeater {
        model: slider.stops
        Text {
            objectName: "debounceLabel" + modelData
            x: slider.offsetOf(modelData) - width / 2
            y: 30 * slider.s
            text: modelData
            font.pixelSize: 9 * slider.s
            color: modelData === slider.shown ? slider.accentColor : slider.mutedColor
            TrMouseArea {
                anchors.fill: parent
                anchors.margins: -3 * slider.s
                onClicked: {
                    slider.shown = modelData
                    slider.chosen(modelData)
                    slider.follow()
                }
            }
        }
    }
}
