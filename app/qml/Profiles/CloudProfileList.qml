import QtQuick 2.15

// The profiles stored in the account for this model: each row can take a new
// name, be deleted after a confirmation or be downloaded into the device.
Rectangle {
    id: panel
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager
    property alias count: rows.count
    // The row waiting for the delete confirmation (-1: none).
    property int deleteRow: -1
    signal downloadRequested(int row)

    visible: false
    width: 620 * s
    height: 420 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"

    MouseArea { anchors.fill: parent }
    Text {
        id: heading
        x: 24 * panel.s
        y: 20 * panel.s
        text: qsTr("Cloud profiles")
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        color: panel.theme ? panel.theme.color1 : "#000000"
    }
    Text {
        objectName: "cloudListClose"
        anchors.right: parent.right
        anchors.rightMargin: 24 * panel.s
        anchors.verticalCenter: heading.verticalCenter
        text: qsTr("Close")
        font.pixelSize: 14 * panel.s
        color: panel.theme ? panel.theme.color3 : "#3B3D41"
        MouseArea { anchors.fill: parent; onClicked: panel.visible = false }
    }
    Text {
        anchors.centerIn: parent
        visible: rows.count === 0
        text: qsTr("No profile stored yet")
        font.pixelSize: 14 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }

    ListView {
        id: rows
        objectName: "cloudProfileList"
        anchors.fill: parent
        anchors.topMargin: 64 * panel.s
        anchors.leftMargin: 24 * panel.s
        anchors.rightMargin: 24 * panel.s
        anchors.bottomMargin: 20 * panel.s
        clip: true
        spacing: 8 * panel.s
        model: panel.manager ? panel.manager.cloudProfileModel : null
        delegate: Rectangle {
            width: rows.width
            height: 52 * panel.s
            radius: 8 * panel.s
            color: panel.theme ? panel.theme.backgroundColor : "#F4F6F7"
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 16 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2 * panel.s
                Text {
                    objectName: "cloudProfileName" + index
                    text: model.profile
                    font.pixelSize: 14 * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    color: panel.theme ? panel.theme.color1 : "#000000"
                }
                Text {
                    text: model.date
                    font.pixelSize: 12 * panel.s
                    color: panel.theme ? panel.theme.color5 : "#949EA6"
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                spacing: 18 * panel.s
                Text {
                    objectName: "cloudRename" + index
                    text: qsTr("Rename")
                    font.pixelSize: 13 * panel.s
                    color: panel.theme ? panel.theme.color3 : "#3B3D41"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { renameDialog.row = index; renameDialog.open(model.profile) }
                    }
                }
                Text {
                    objectName: "cloudDelete" + index
                    text: qsTr("Delete")
                    font.pixelSize: 13 * panel.s
                    color: "#F0483E"
                    MouseArea { anchors.fill: parent; onClicked: panel.deleteRow = index }
                }
                Text {
                    objectName: "cloudDownload" + index
                    text: qsTr("Download")
                    font.pixelSize: 13 * panel.s
                    color: panel.theme ? panel.theme.accent1 : "#205EFF"
                    MouseArea { anchors.fill: parent; onClicked: panel.downloadRequested(index) }
                }
            }
        }
    }

    CloudNameDialog {
        id: renameDialog
        property int row: -1
        anchors.centerIn: parent
        theme: panel.theme
        fonts: panel.fonts
        s: panel.s
        z: 2
        title: qsTr("Rename the profile")
        inputName: "cloudRenameInput"
        confirmName: "cloudRenameConfirm"
        onAccepted: if (panel.manager) panel.manager.renameConfig(row, name)
    }

    // The delete confirmation.
    ConfirmDialog {
        objectName: "cloudDeleteConfirmation"
        anchors.centerIn: parent
        z: 2
        visible: panel.deleteRow >= 0
        theme: panel.theme
        fonts: panel.fonts
        s: panel.s
        text: qsTr("Delete this profile from the cloud?")
        cancelName: "cloudDeleteCancel"
        confirmName: "cloudDeleteConfirm"
        onCancelled: panel.deleteRow = -1
        onConfirmed: {
            const row = panel.deleteRow
            panel.deleteRow = -1
            if (panel.manager)
                panel.manager.deleteConfig(row)
        }
    }
}
