import QtQuick 2.15

// A layer that covers a panel and takes every click while the panel is blocked.
Rectangle {
    id: blocker
    property bool blocked: false
    anchors.fill: parent
    visible: blocked
    color: "#80FFFFFF"
    radius: parent.radius !== undefined ? parent.radius : 0
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
}
