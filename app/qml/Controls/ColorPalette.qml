import QtQuick 2.15

// A saturation (left to right) and value (bottom to top) field over one hue;
// m_release when the pointer lets go. Each pointer move gives `picked`; with
// `followsPointer` off the field leaves its values to their bindings, so it can
// be a view of a colour kept elsewhere.
Item {
    id: palette
    property real hue: 0
    property real saturation: 1
    property real value: 1
    property bool followsPointer: true
    signal m_release()
    signal picked(real saturation, real value)
    implicitWidth: 240
    implicitHeight: 120
    Rectangle {
        anchors.fill: parent
        radius: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#FFFFFF" }
            GradientStop { position: 1; color: Qt.hsva(palette.hue, 1, 1, 1) }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#000000" }
        }
    }
    Rectangle {
        x: palette.saturation * palette.width - width / 2
        y: (1 - palette.value) * palette.height - height / 2
        width: 12
        height: 12
        radius: 6
        color: "transparent"
        border.color: "#FFFFFF"
        border.width: 2
    }
    MouseArea {
        anchors.fill: parent
        function follow(x, y) {
            var s = Math.max(0, Math.min(1, x / width))
            var v = Math.max(0, Math.min(1, 1 - y / height))
            if (palette.followsPointer) {
                palette.saturation = s
                palette.value = v
            }
            palette.picked(s, v)
        }
        onPressed: follow(mouse.x, mouse.y)
        onPositionChanged: follow(mouse.x, mouse.y)
        onReleased: palette.m_release()
    }
}
