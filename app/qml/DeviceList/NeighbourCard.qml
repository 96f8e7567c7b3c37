import QtQuick 2.15
import "../Component"
import "DeviceListLogic.js" as Logic

// The row before or after the selection, small at the side; a click moves the
// selection by one.
Item {
    id: card
    property real s: 1
    property bool light: true
    property var row: ({})
    property string source: ""
    signal clicked()
    width: 220 * s
    height: 220 * s
    opacity: area.containsMouse ? 0.9 : 0.5

    LaterImage {
        id: picture
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        picture: card.visible ? card.source : ""
        asynchronous: true
    }
    LaterImage {
        anchors.centerIn: parent
        width: parent.width * 0.5
        height: width
        sourceSize: Qt.size(width, height)
        visible: picture.status !== Image.Ready && card.row.deviceType !== 99
        picture: Logic.genericPicture(card.row.deviceType, card.light)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
