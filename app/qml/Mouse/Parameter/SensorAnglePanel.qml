import QtQuick 2.15
import "qrc:/Controls"
import "ParameterLogic.js" as Logic

// The sensor angle, -30 to 30 degrees, on a dial of two arcs. A press or a drag
// on the dial writes each new step; the buttons beside it step by one degree.
ParameterPanel {
    id: panel
    title: qsTr("Sensor angle")
    readonly property int value: manager ? manager.sensorAngle : 0
    readonly property real dialSize: 250 * s
    // The step last written during the current press.
    property int lastWritten: 0

    function write(angle) {
        if (manager)
            manager.setSensorAngle(angle)
    }

    Item {
        id: dial
        objectName: "dial"
        width: panel.dialSize
        height: panel.dialSize
        anchors.horizontalCenter: parent.horizontalCenter
        y: 70 * panel.s

        Canvas {
            id: arcs
            anchors.fill: parent
            property int value: panel.value
            property color accent: panel.accentColor
            property color track: panel.trackColor
            onValueChanged: requestPaint()
            onAccentChanged: requestPaint()
            onTrackChanged: requestPaint()
            onWidthChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                var c = width / 2
                var r = width / 2 - 10 * panel.s
                ctx.lineWidth = 8 * panel.s
                ctx.lineCap = "round"
                ctx.strokeStyle = track
                ctx.beginPath(); ctx.arc(c, c, r, 0.78 * Math.PI, 1.4 * Math.PI, false); ctx.stroke()
                ctx.beginPath(); ctx.arc(c, c, r, 1.6 * Math.PI, 2.23 * Math.PI, false); ctx.stroke()
                var a = Logic.dialAngle(value)
                ctx.strokeStyle = accent
                if (value < 0) {
                    ctx.beginPath(); ctx.arc(c, c, r, a, 1.4 * Math.PI, false); ctx.stroke()
                } else if (value > 0) {
                    ctx.beginPath(); ctx.arc(c, c, r, 1.6 * Math.PI, a, false); ctx.stroke()
                }
            }
        }
        // The dot that marks the value on the arcs.
        Rectangle {
            objectName: "angleHandle"
            readonly property real angle: Logic.dialAngle(panel.value)
            readonly property real ring: dial.width / 2 - 10 * panel.s
            width: 18 * panel.s
            height: width
            radius: width / 2
            color: panel.accentColor
            x: dial.width / 2 + ring * Math.cos(angle) - width / 2
            y: dial.height / 2 + ring * Math.sin(angle) - height / 2
        }

        // The pointer: a needle that turns with the angle, towards the dot.
        Rectangle {
            objectName: "pointer"
            width: 4 * panel.s
            height: dial.height * 0.3
            radius: width / 2
            color: panel.textColor
            x: dial.width / 2 - width / 2
            y: dial.height / 2 - height
            transformOrigin: Item.Bottom
            rotation: (Logic.dialAngle(panel.value) - 1.5 * Math.PI) * 180 / Math.PI
        }
        Rectangle {
            width: 14 * panel.s
            height: width
            radius: width / 2
            color: panel.textColor
            anchors.centerIn: parent
        }

        Text {
            objectName: "angleText"
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.62
            text: panel.value + "°"
            font.pixelSize: 28 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: panel.textColor
        }

        Repeater {
            model: [-30, -15, 0, 15, 30]
            Text {
                readonly property real angle: Logic.dialAngle(modelData)
                readonly property real radius: dial.width / 2 + 16 * panel.s
                x: dial.width / 2 + radius * Math.cos(angle) - width / 2
                y: dial.height / 2 + radius * Math.sin(angle) - height / 2
                text: modelData + "°"
                font.pixelSize: 12 * panel.s
                font.family: panel.fonts ? panel.fonts.oppoSansR : ""
                color: panel.value === modelData ? panel.accentColor : panel.mutedColor
            }
        }

        MouseArea {
            objectName: "dialArea"
            anchors.fill: parent
            function angleAt(mouse) {
                return Logic.dialValue(mouse.x - width / 2, mouse.y - height / 2)
            }
            onPressed: {
                var angle = angleAt(mouse)
                if (angle === null)
                    return
                panel.lastWritten = angle
                panel.write(angle)
            }
            onPositionChanged: {
                if (!pressed)
                    return
                var angle = angleAt(mouse)
                if (angle === null || angle === panel.lastWritten)
                    return
                panel.lastWritten = angle
                panel.write(angle)
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 * panel.s
        spacing: 120 * panel.s
        Repeater {
            model: [{ text: "<", step: -1 }, { text: ">", step: 1 }]
            Rectangle {
                objectName: modelData.step < 0 ? "angleDown" : "angleUp"
                readonly property bool usable: modelData.step < 0 ? panel.value > Logic.MinAngle
                                                                   : panel.value < Logic.MaxAngle
                width: 36 * panel.s
                height: width
                radius: width / 2
                color: stepArea.hovered && usable ? panel.accentColor : panel.trackColor
                opacity: usable ? 1 : 0.4
                Text {
                    anchors.centerIn: parent
                    text: modelData.text
                    font.pixelSize: 16 * panel.s
                    color: stepArea.hovered && parent.usable ? "#FFFFFF" : panel.textColor
                }
                TrMouseArea {
                    id: stepArea
                    anchors.fill: parent
                    enabled: parent.usable
                    onClicked: panel.write(panel.value + modelData.step)
                }
            }
        }
    }
}
