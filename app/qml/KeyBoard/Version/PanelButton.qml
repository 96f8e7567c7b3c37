import QtQuick 2.15

Rectangle {
    id: button
    property real s: 1
    property QtObject theme
    property string text
    property bool highlighted: false
    signal clicked()
    width: Math.max(90 * s, label.implicitWidth + 24 * s)
    height: 30 * s
    radius: 8 * s
    opacity: enabled ? 1 : 0.4
    color: highlighted ? (theme ? theme.themeOneColor : "#5C8DFF") : (theme ? theme.backgroundColor : "#F4F5F7")
    border.width: highlighted ? 0 : 1
    border.color: theme ? theme.color4 : "#E3E5EA"
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 13 * button.s
        color: button.highlighted ? "#FFFFFF" : (button.theme ? button.theme.color1 : "#1F2329")
    }
    MouseArea { anchors.fill: parent; onClicked: button.clicked() }
}
