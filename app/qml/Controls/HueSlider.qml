import QtQuick 2.15

// A hue bar: `hue` from 0 to 1 along its width; m_release when the pointer lets go.
// Each pointer move gives `picked`; with `followsPointer` off the bar leaves
// `hue` to its binding.
Item {
    id: slider
    property real hue: 0
    property bool followsPointer: true
    signal m_release()
    signal picked(real hue)
    implicitWidth: 240
    implicitHeight: 14
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#FF0000" }
            GradientStop { position: 0.17; color: "#FFFF00" }
            GradientStop { position: 0.33; color: "#00FF00" }
            GradientStop { position: 0.5; color: "#00FFFF" }
            GradientStop { position: 0.67; color: "#0000FF" }
            GradientStop { position: 0.83; color: "#FF00FF" }
            GradientStop { position: 1.0; color: "#FF0000" }
        }
    }
    Rectangle {
        x: slider.hue * (slider.width - width)
        anchors.verticalCenter: parent.verticalCenter
        width: slider.height + 4
        height: width
        radius: width / 2
        color: "transparent"
        border.color: "#FFFFFF"
        border.width: 2
    }
    MouseArea {
        anchors.fill: parent
        function follow(x) {
            var h = Math.max(0, Math.min(1, x / width))
            if (slider.followsPointer)
                slider.hue = h
            slider.picked(h)
        }
        onPressed: follow(mouse.x)
        onPositionChanged: follow(mouse.x)
        onReleased: slider.m_release()
    }
}
