import QtQuick 2.15

// A question of the profiles page with a cancel and a confirm button; the
// buttons' object names are given by the user of the dialog. Its visibility
// is the user's to bind.
Rectangle {
    id: dialog
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property string text
    property string confirmText: qsTr("Delete")
    property string confirmName
    property string cancelName
    signal confirmed()
    signal cancelled()

    width: 360 * s
    height: 140 * s
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"
    // Clicks stay on the dialog.
    MouseArea { anchors.fill: parent }
    Text {
        x: 20 * dialog.s
        y: 20 * dialog.s
        width: parent.width - 40 * dialog.s
        wrapMode: Text.WordWrap
        text: dialog.text
        font.pixelSize: 14 * dialog.s
        font.family: dialog.fonts ? dialog.fonts.oppoSansM : ""
        color: dialog.theme ? dialog.theme.color1 : "#000000"
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 18 * dialog.s
        spacing: 20 * dialog.s
        Text {
            objectName: dialog.cancelName
            text: qsTr("Cancel")
            font.pixelSize: 14 * dialog.s
            color: dialog.theme ? dialog.theme.color3 : "#3B3D41"
            MouseArea { anchors.fill: parent; onClicked: dialog.cancelled() }
        }
        Text {
            objectName: dialog.confirmName
            text: dialog.confirmText
            font.pixelSize: 14 * dialog.s
            color: "#F0483E"
            MouseArea { anchors.fill: parent; onClicked: dialog.confirmed() }
        }
    }
}
