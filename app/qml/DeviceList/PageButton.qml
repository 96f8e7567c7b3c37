import QtQuick 2.15

// A rounded text button of the device pages.
Rectangle {
    id: button
    property real s: 1
    property QtObject theme
    property alias text: label.text
    signal clicked()
    width: label.implicitWidth + 40 * s
    height: 40 * s
    radius: height / 2
    color: area.pressed ? (theme ? theme.auxiliaryColor : "#205EFF") : (theme ? theme.themeOneColor : "#97B9FF")
    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 15 * button.s
        color: "#000000"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
