import QtQuick 2.15

// The firmware panel of the keyboard (and, with its own texts, of the receiver).
VersionPanel {
    id: panel
    property QtObject manager
    property string current: ""
    property string second: ""
    property bool updated: false
    property bool updateEnabled: true
    signal updateClicked()
    signal logClicked()
    title: qsTr("Firmware Update")
    height: 96 * s
    Text {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        text: qsTr("Current Version: ") + panel.current + (panel.second !== "" ? " - " + panel.second : "")
        font.pixelSize: 13 * panel.s
        color: panel.theme ? panel.theme.color5 : "#8A8F99"
    }
    PanelButton {
        objectName: "updateButton"
        s: panel.s; theme: panel.theme
        anchors.right: parent.right
        y: -34 * panel.s
        text: qsTr("Update")
        enabled: panel.updateEnabled
        onClicked: panel.updateClicked()
        Image {
            visible: panel.updated
            source: "qrc:/Image/Function/Version/updated.svg"
            anchors.right: parent.right; anchors.top: parent.top
            anchors.margins: -4 * panel.s
            width: 12 * panel.s; height: 12 * panel.s
        }
    }
    PanelButton {
        objectName: "logButton"
        s: panel.s; theme: panel.theme
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: qsTr("Update log")
        onClicked: panel.logClicked()
    }
}
