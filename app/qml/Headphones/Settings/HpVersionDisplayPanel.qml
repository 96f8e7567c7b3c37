import QtQuick 2.15
import QtQuick.Controls 2.15
import "../"

// The headset's firmware: its current versions, "Update" and the update log link.
HpCard {
    id: panel
    objectName: "HpVersionDisplayPanel"
    property QtObject manager: null
    property bool marked: false
    property string heading: qsTr("Firmware Update")
    property string current: {
        if (!manager)
            return ""
        var main = manager.curFWVersion, second = manager.curTransFWVersion
        if (main !== "" && second !== "")
            return main + " - " + second
        return main !== "" ? main : second
    }
    signal updateClicked()
    signal logClicked()
    title: heading

    Rectangle {
        objectName: "updateMarker"
        visible: panel.marked
        x: 20 * panel.s + 150 * panel.s
        y: 20 * panel.s
        width: 8 * panel.s; height: width; radius: width / 2
        color: "#F04848"
    }
    Text {
        objectName: "currentVersion"
        x: 20 * panel.s
        y: 64 * panel.s
        text: qsTr("Current Version: ") + panel.current
        font.pixelSize: 14 * panel.s
        color: panel.theme ? panel.theme.color3 : "#3B3D41"
    }
    Text {
        objectName: "logLink"
        x: 20 * panel.s
        y: 100 * panel.s
        text: qsTr("Update log")
        font.pixelSize: 14 * panel.s
        font.underline: true
        color: panel.theme ? panel.theme.color5 : "#949EA6"
        MouseArea { anchors.fill: parent; onClicked: panel.logClicked() }
    }
    Button {
        objectName: "updateButton"
        anchors.right: parent.right
        anchors.rightMargin: 20 * panel.s
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Update")
        onClicked: panel.updateClicked()
    }
}
