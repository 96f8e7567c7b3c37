import QtQuick 2.15
import "qrc:/Controls"

// A panel of one on/off parameter: title, description and a switch that shows
// the manager's value and asks for the other one when clicked.
ParameterPanel {
    id: panel
    property string description
    property bool on: false
    signal switched(int value)

    Text {
        objectName: "description"
        x: panel.pad
        y: 48 * panel.s
        width: toggle.x - x - 16 * panel.s
        text: panel.description
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        lineHeight: 0.95
        font.pixelSize: 11 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansR : ""
        color: panel.mutedColor
    }
    CustomToggleButton {
        id: toggle
        objectName: "toggle"
        s: panel.s
        theme: panel.theme
        anchors.right: parent.right
        anchors.rightMargin: panel.pad
        anchors.verticalCenter: parent.verticalCenter
        width: 46 * panel.s
        height: 20 * panel.s
        // The switch follows the manager: a refused change leaves it as it was.
        checkable: false
        checked: panel.on
        onClicked: panel.switched(panel.on ? 0 : 1)
    }
}
