import QtQuick 2.15
import QtQuick.Controls 2.15

// A rounded text button of the macro panels, with an optional tooltip.
Rectangle {
    id: button
    property real s: 1
    property QtObject theme
    property string text
    property string tip
    property bool highlighted: false
    signal clicked()

    readonly property color accent: theme ? theme.themeOneColor : "#97B9FF"
    width: Math.max(72 * s, label.implicitWidth + 24 * s)
    height: 30 * s
    radius: height / 2
    opacity: enabled ? 1 : 0.4
    color: highlighted ? accent : (area.containsMouse && enabled ? Qt.rgba(accent.r, accent.g, accent.b, 0.3) : "transparent")
    border.width: 1
    border.color: accent

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 13 * button.s
        color: button.highlighted ? "#FFFFFF" : (button.theme ? button.theme.color1 : "#000000")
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
