import QtQuick 2.15

// A white rounded panel with a title, the frame of every settings panel.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property string title
    default property alias content: body.data
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    Text {
        id: heading
        x: 20 * panel.s; y: 16 * panel.s
        text: panel.title
        font.pixelSize: 16 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        color: panel.theme ? panel.theme.color1 : "#1F2329"
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: 44 * panel.s
        anchors.leftMargin: 20 * panel.s
        anchors.rightMargin: 20 * panel.s
        anchors.bottomMargin: 12 * panel.s
    }
}
