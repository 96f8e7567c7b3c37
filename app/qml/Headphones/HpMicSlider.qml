import QtQuick 2.15
import QtQuick.Controls 2.15

// A horizontal level slider with -1 and +1 buttons at its ends and the end labels
// below; moved sets value and emits moved(value) (the buttons too).
Item {
    id: control
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int from: 0
    property int to: 100
    property int value: 0
    property bool showEnds: true
    signal moved(int value)
    // The slider itself let go (not the buttons).
    signal released(int value)

    implicitHeight: 48 * s
    // A drag breaks the slider's binding; later values still reach it.
    onValueChanged: slider.value = value

    function step(delta) {
        var next = Math.max(from, Math.min(to, value + delta))
        if (next !== value)
            control.moved(next)
    }

    Text {
        id: minus
        objectName: "minus"
        anchors.left: parent.left
        anchors.verticalCenter: slider.verticalCenter
        text: "\u2212"
        font.pixelSize: 20 * control.s
        color: control.theme ? control.theme.color1 : "#000000"
        MouseArea { anchors.fill: parent; anchors.margins: -6 * control.s; onClicked: control.step(-1) }
    }
    Slider {
        id: slider
        objectName: "slider"
        anchors.left: minus.right
        anchors.right: plus.left
        anchors.top: parent.top
        anchors.leftMargin: 10 * control.s
        anchors.rightMargin: 10 * control.s
        height: 28 * control.s
        from: control.from
        to: control.to
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: control.value
        onMoved: control.moved(Math.round(value))
        onPressedChanged: if (!pressed) control.released(Math.round(value))
    }
    Text {
        id: plus
        objectName: "plus"
        anchors.right: parent.right
        anchors.verticalCenter: slider.verticalCenter
        text: "+"
        font.pixelSize: 20 * control.s
        color: control.theme ? control.theme.color1 : "#000000"
        MouseArea { anchors.fill: parent; anchors.margins: -6 * control.s; onClicked: control.step(1) }
    }
    Text {
        visible: control.showEnds
        anchors.left: slider.left
        anchors.top: slider.bottom
        text: String(control.from)
        font.pixelSize: 12 * control.s
        color: control.theme ? control.theme.color5 : "#949EA6"
    }
    Text {
        visible: control.showEnds
        anchors.right: slider.right
        anchors.top: slider.bottom
        text: String(control.to)
        font.pixelSize: 12 * control.s
        color: control.theme ? control.theme.color5 : "#949EA6"
    }
    Text {
        anchors.horizontalCenter: slider.horizontalCenter
        anchors.top: slider.bottom
        text: String(control.value)
        font.pixelSize: 13 * control.s
        color: control.theme ? control.theme.color1 : "#000000"
    }
}
