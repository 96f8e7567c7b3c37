import QtQuick 2.15

// A round choice of the playback modes.
Item {
    id: radio
    property real s: 1
    property QtObject theme
    property string text
    property bool checked: false
    signal clicked()

    readonly property color accent: theme ? theme.themeOneColor : "#97B9FF"
    width: dot.width + 8 * s + label.implicitWidth
    height: 20 * s

    Rectangle {
        id: dot
        anchors.verticalCenter: parent.verticalCenter
        width: 16 * radio.s
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: radio.checked ? radio.accent : (radio.theme ? radio.theme.color5 : "#949EA6")
        Rectangle {
            anchors.centerIn: parent
            visible: radio.checked
            width: 8 * radio.s
            height: width
            radius: width / 2
            color: radio.accent
        }
    }
    Text {
        id: label
        x: dot.width + 8 * radio.s
        anchors.verticalCenter: parent.verticalCenter
        text: radio.text
        font.pixelSize: 12 * radio.s
        color: radio.theme ? radio.theme.color1 : "#000000"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: radio.clicked()
    }
}
