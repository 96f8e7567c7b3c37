import QtQuick 2.15
import "../Controls"

// The RF enhancement switch of the diagnostic page: on while the manager's RF
// strategy is not 0.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme: null
    property QtObject manager: null

    radius: 14 * s
    color: theme ? theme.color9 : "#FBFBFB"
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 24 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8 * panel.s
        Text {
            text: qsTr("RF enhanced")
            font.pixelSize: 18 * panel.s
            font.bold: true
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
        Text {
            text: qsTr("Enhanced RF switch")
            font.pixelSize: 14 * panel.s
            color: panel.theme ? panel.theme.color8 : "#999B9F"
        }
    }
    CustomToggleButton {
        objectName: "rfToggle"
        anchors.right: parent.right
        anchors.rightMargin: 24 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        width: 46 * panel.s
        height: 20 * panel.s
        s: panel.s
        theme: panel.theme
        // The switch follows the manager; a click asks for the other state.
        checkable: false
        checked: panel.manager ? panel.manager.rfStrengthSwitch !== 0 : false
        onClicked: if (panel.manager) panel.manager.setRfStrengthSwitch(checked ? 0 : 1)
    }
}
