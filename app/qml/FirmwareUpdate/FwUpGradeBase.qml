import QtQuick 2.15

// A firmware confirmation popup: title, text, picture, the newest version and
// the buttons "Cancel" and "Update now". Modal; it never closes by itself.
Rectangle {
    id: popup
    property real s: 1
    property QtObject theme
    property QtObject manager: null
    property string title: qsTr("Firmware update")
    property string text: ""
    property string extraText: ""
    property string picture: ""
    property string versionLine: ""

    signal cancelAction()
    signal close()
    signal startUpGrade()

    width: 520 * s
    height: column.implicitHeight + 48 * s
    radius: 16 * s
    color: theme ? theme.backgroundColor : "#FFFFFF"
    visible: false

    // Swallows clicks so that nothing behind the popup reacts.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 24 * popup.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 48 * popup.s
        spacing: 14 * popup.s
        Text {
            text: popup.title
            font.pixelSize: 20 * popup.s
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200 * popup.s
            height: 140 * popup.s
            fillMode: Image.PreserveAspectFit
            source: popup.picture
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.versionLine
            font.pixelSize: 15 * popup.s
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: popup.text
            font.pixelSize: 14 * popup.s
            color: popup.theme ? popup.theme.color5 : "#949EA6"
        }
        Text {
            width: parent.width
            visible: popup.extraText !== ""
            wrapMode: Text.WordWrap
            text: popup.extraText
            font.pixelSize: 14 * popup.s
            color: popup.theme ? popup.theme.color5 : "#949EA6"
        }
        Row {
            anchors.right: parent.right
            spacing: 12 * popup.s
            PopupButton {
                objectName: "cancelButton"
                s: popup.s
                text: qsTr("Cancel")
                onClicked: popup.close()
            }
            PopupButton {
                objectName: "updateButton"
                s: popup.s
                accent: true
                text: qsTr("Update now")
                onClicked: {
                    popup.startUpGrade()
                    if (popup.manager)
                        popup.manager.downloadFWUpgradeFile()
                    popup.cancelAction()
                }
            }
        }
    }
}
