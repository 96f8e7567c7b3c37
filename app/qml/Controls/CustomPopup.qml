import QtQuick 2.15

// The confirmation dialog of the pages: a title, a prompt and up to two buttons.
// The owner places it (usually centred over a mask), shows it with open() and
// closes it from the button handlers; the dialog itself only reports the clicks.
Rectangle {
    id: popup
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property string m_title: qsTr("Delete Custom Lighting Effect")
    property string m_prompt: qsTr("Confirm deletion of this lighting effect. Once deleted, it must be re-added and cannot be recovered.")
    property string m_leftBtnText: qsTr("Cancel")
    property string m_rightBtnText: qsTr("Confirm")
    property bool leftBtnVisible: true
    property bool rightBtnVisible: true

    signal leftBtnClicked()
    signal rightBtnClicked()

    function open() { visible = true }
    function close() { visible = false }

    width: 420 * s
    height: column.implicitHeight + 56 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    // Swallows the clicks, so nothing behind the dialog reacts to them.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 28 * popup.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 56 * popup.s
        spacing: 16 * popup.s

        Text {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: popup.m_title
            font.pixelSize: 18 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popup.theme ? popup.theme.color1 : "#000000"
        }
        Text {
            objectName: "prompt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: popup.m_prompt
            font.pixelSize: 14 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            color: popup.theme ? popup.theme.color4 : "#3B3D41"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16 * popup.s
            CustomTextButton {
                objectName: "leftButton"
                visible: popup.leftBtnVisible
                s: popup.s
                theme: popup.theme
                fonts: popup.fonts
                text: popup.m_leftBtnText
                onClicked: popup.leftBtnClicked()
            }
            CustomTextButton {
                objectName: "rightButton"
                visible: popup.rightBtnVisible
                s: popup.s
                theme: popup.theme
                fonts: popup.fonts
                accent: true
                text: popup.m_rightBtnText
                onClicked: popup.rightBtnClicked()
            }
        }
    }
}
