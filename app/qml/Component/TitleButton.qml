import QtQuick 2.15

// A picture button of the title bar with its normal, hover and pressed pictures.
Item {
    id: button
    property string normal
    property string hover
    property string pressed
    property real s: 1
    signal clicked()

    width: 36 * s
    height: 36 * s
    LaterImage {
        anchors.centerIn: parent
        width: 20 * button.s
        height: 20 * button.s
        sourceSize: Qt.size(width, height)
        picture: area.pressed ? button.pressed : (area.containsMouse ? button.hover : button.normal)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
