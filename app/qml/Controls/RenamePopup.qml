import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Station/StationLogic.js" as Logic

// The naming dialog of the screen pictures: a name of at most 16 bytes in UTF-8
// (typing beyond that cuts the text before the character that overflows), a
// note, and two buttons; the confirm button waits for a name that is not blank.
Rectangle {
    id: popup
    objectName: "renamePopup"
    property real s: 1
    property QtObject theme
    property string m_title: qsTr("Image naming")
    property string m_leftBtnText: qsTr("Cancel")
    property string m_rightBtnText: qsTr("Upload and save")
    property string note: qsTr("If the name is duplicated, the existing material will be overwritten.")
    property int maxBytes: 16
    property alias text: field.text
    readonly property bool accepted: Logic.nameAccepted(field.text)

    signal leftBtnClicked()
    signal rightBtnClicked(string name)

    function open(start) { field.text = start === undefined ? "" : start; visible = true }
    function close() { visible = false }

    width: 420 * s
    height: 230 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false
    MouseArea { anchors.fill: parent }

    Column {
        anchors.fill: parent
        anchors.margins: 24 * s
        spacing: 14 * s
        Text { text: popup.m_title; font.pixelSize: 18 * popup.s; font.bold: true; color: theme ? theme.color1 : "#151515" }
        TextField {
            id: field
            objectName: "nameField"
            width: parent.width
            height: 40 * popup.s
            placeholderText: qsTr("Please enter a name")
            onTextChanged: {
                var cut = Logic.cutName(text, popup.maxBytes)
                if (cut !== text)
                    text = cut
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.note
            font.pixelSize: 12 * popup.s
            color: "#8A8D93"
        }
        Row {
            anchors.right: parent.right
            spacing: 12 * popup.s
            Button { text: popup.m_leftBtnText; onClicked: popup.leftBtnClicked() }
            Button {
                objectName: "confirmButton"
                text: popup.m_rightBtnText
                enabled: popup.accepted
                onClicked: popup.rightBtnClicked(field.text)
            }
        }
    }
}
