import QtQuick 2.15

Rectangle {
    id: button
    property real s: 1
    property bool accent: false
    property alias text: label.text
    signal clicked()
    width: Math.max(110 * s, label.implicitWidth + 32 * s)
    height: 38 * s
    radius: height / 2
    color: accent ? "#97B9FF" : "#E8EAED"
    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 14 * button.s
        color: "#000000"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
