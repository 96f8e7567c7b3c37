import QtQuick 2.15

// A layer that covers a panel and takes every click while the panel is blocked.
Rectangle {
    id: blocker
    property bool blocked: false
    anchors.fill: parent
    visible: blocked
    // A veil in the panel's own colour, so that it dims in both themes.
    readonly property color base: panelColor()
    function panelColor() {
        for (var item = parent; item; item = item.parent) {
            if (item.color !== undefined && item.color.a > 0)
                return item.color
        }
        return "#FFFFFF"
    }
    color: Qt.rgba(base.r, base.g, base.b, 0.55)
    radius: parent.radius !== undefined ? parent.radius : 0
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
}
