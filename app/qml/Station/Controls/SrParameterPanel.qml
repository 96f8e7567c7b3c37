import QtQuick 2.15

// The screen page's "HomePage" tab: one button per wallpaper of the model; the
// home page's wallpaper is covered, framed and marked; a click on another one
// chooses it.
Column {
    id: panel
    objectName: "SrParameterPanel"
    property real s: 1
    property QtObject manager: null
    property color fg: "#151515"
    spacing: 12 * s
    Text { text: qsTr("HomePage"); color: panel.fg; font.pixelSize: 16 * panel.s; font.bold: true }
    Flow {
        width: panel.width
        spacing: 16 * panel.s
        Repeater {
            model: panel.manager ? panel.manager.wallpapers : []
            Rectangle {
                objectName: "wallpaper" + index
                width: 240 * panel.s; height: 135 * panel.s; radius: 8 * panel.s; clip: true
                readonly property bool current: panel.manager && panel.manager.homeBackground === index
                border.color: "#FFFFFF"; border.width: current ? 2 : 0
                Image { anchors.fill: parent; source: "qrc:/Image/Function/screenDevice/" + modelData + ".png" }
                Rectangle { anchors.fill: parent; color: "#80FFFFFF"; visible: parent.current }
                Image { anchors.centerIn: parent; visible: parent.current; source: "qrc:/Image/Function/screenDevice/true.svg" }
                MouseArea { anchors.fill: parent; onClicked: if (!parent.current) panel.manager.setHomeBackground(index, true) }
            }
        }
    }
}
