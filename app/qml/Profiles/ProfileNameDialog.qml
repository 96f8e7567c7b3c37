import QtQuick 2.15
import "ProfilesLogic.js" as Logic

// The name entry of the profiles page, for a new configuration or a new name;
// at most 16 characters.
Rectangle {
    id: dialog
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property bool renaming: false
    property alias text: input.text
    signal accepted(string name)
    signal rejected()

    visible: false
    width: 360 * s
    height: 170 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"

    function open(name) {
        input.text = name
        visible = true
        input.forceActiveFocus()
    }
    function accept() {
        if (!Logic.nameAccepted(input.text))
            return false
        visible = false
        accepted(input.text.trim())
        return true
    }

    Text {
        x: 20 * dialog.s
        y: 18 * dialog.s
        text: dialog.renaming ? qsTr("Rename the profile") : qsTr("New profile")
        font.pixelSize: 16 * dialog.s
        font.family: dialog.fonts ? dialog.fonts.oppoSansM : ""
        color: dialog.theme ? dialog.theme.color1 : "#000000"
    }
    Rectangle {
        x: 20 * dialog.s
        y: 56 * dialog.s
        width: parent.width - 40 * dialog.s
        height: 36 * dialog.s
        radius: 6 * dialog.s
        color: "transparent"
        border.color: dialog.theme ? dialog.theme.color5 : "#949EA6"
        TextInput {
            id: input
            objectName: "profileNameInput"
            anchors.fill: parent
            anchors.margins: 8 * dialog.s
            maximumLength: Logic.MaxNameLength
            font.pixelSize: 14 * dialog.s
            color: dialog.theme ? dialog.theme.color1 : "#000000"
            clip: true
            onAccepted: dialog.accept()
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 18 * dialog.s
        spacing: 20 * dialog.s
        Text {
            objectName: "profileNameCancel"
            text: qsTr("Cancel")
            font.pixelSize: 14 * dialog.s
            color: dialog.theme ? dialog.theme.color3 : "#3B3D41"
            MouseArea { anchors.fill: parent; onClicked: { dialog.visible = false; dialog.rejected() } }
        }
        Text {
            objectName: "profileNameConfirm"
            text: qsTr("Confirm")
            font.pixelSize: 14 * dialog.s
            color: Logic.nameAccepted(input.text) ? (dialog.theme ? dialog.theme.accent1 : "#205EFF")
                                                  : (dialog.theme ? dialog.theme.color5 : "#949EA6")
            MouseArea { anchors.fill: parent; onClicked: dialog.accept() }
        }
    }
}
