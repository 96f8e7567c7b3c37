import QtQuick 2.15
import "../../Controls"

// The low-battery warning switch; the mouse flashes its lights while it is on.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null

    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Column {
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.leftMargin: 20 * panel.s
        anchors.rightMargin: 20 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12 * panel.s
        Text {
            text: qsTr("Low Battery Warning")
            font.pixelSize: 16 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("The mouse lighting effects will flash frequently to indicate a low battery")
            font.pixelSize: 13 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            color: panel.theme ? panel.theme.color5 : "#949EA6"
        }
    }

    CustomToggleButton {
        id: toggle
        objectName: "lowBatterySwitch"
        anchors.right: parent.right
        anchors.rightMargin: 20 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        s: panel.s
        theme: panel.theme
        width: 46 * panel.s
        height: 20 * panel.s
        // The switch shows what the mouse took.
        checkable: false
        checked: panel.manager ? panel.manager.lowBatteryWarn === 1 : false
        onClicked: if (panel.manager) panel.manager.writeLowBatteryWarn(checked ? 0 : 1)
    }
}
