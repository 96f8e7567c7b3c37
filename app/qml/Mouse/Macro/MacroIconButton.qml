import QtQuick 2.15
import QtQuick.Controls 2.15

// An icon button of the macro panels with a tooltip.
Item {
    id: button
    property real s: 1
    property QtObject theme
    property alias source: icon.source
    property string tip
    property real iconSize: 24
    signal clicked()

    width: iconSize * s
    height: iconSize * s
    opacity: enabled ? 1 : 0.35

    Rectangle {
        anchors.fill: parent
        radius: 6 * button.s
        color: button.theme ? button.theme.themeOneColor : "#97B9FF"
        opacity: area.containsMouse && button.enabled ? 0.3 : 0
    }
    Image {
        id: icon
        anchors.fill: parent
        sourceSize: Qt.size(width, height)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
    }
    ToolTip.visible: tip.length > 0 && area.containsMouse
    ToolTip.text: tip
    ToolTip.delay: 400
}
