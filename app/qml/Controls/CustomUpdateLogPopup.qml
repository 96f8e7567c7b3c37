import QtQuick 2.15
import QtQuick.Controls 2.15

// The release-notes dialog: the tab titles of `m_model` over `m_content`, which is
// shown as rich text in a scrolling area, and a "Confirm" button that emits
// confirmBtnClicked(). The owner escapes what it puts into `m_content`; links in
// the notes are not followed.
Rectangle {
    id: popup
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property QtObject fonts
    property string m_content: ""
    property var m_model
    property int currentIndex: 0

    signal confirmBtnClicked()

    function open() { visible = true }
    function close() { visible = false }

    width: 600 * s
    height: 460 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"
    visible: false

    // Swallows the clicks, so nothing behind the dialog reacts to them.
    MouseArea { anchors.fill: parent }

    TitleSwitchView {
        id: titles
        objectName: "titles"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 24 * popup.s
        anchors.leftMargin: 28 * popup.s
        s: popup.s
        theme: popup.theme
        fonts: popup.fonts
        model: popup.m_model
        delegateWidth: 200 * popup.s
        currentIndex: popup.currentIndex
        flag: true
        onM_clicked: popup.currentIndex = index
    }

    Flickable {
        id: notes
        objectName: "notes"
        anchors.top: titles.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: confirm.top
        anchors.margins: 28 * popup.s
        anchors.topMargin: 16 * popup.s
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: notes.contentHeight > notes.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        Text {
            id: content
            objectName: "content"
            width: notes.width - 12 * popup.s
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: popup.m_content
            font.pixelSize: 14 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            color: popup.theme ? popup.theme.color4 : "#3B3D41"
        }
    }

    CustomTextButton {
        id: confirm
        objectName: "confirmButton"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 24 * popup.s
        s: popup.s
        theme: popup.theme
        fonts: popup.fonts
        accent: true
        text: qsTr("Confirm")
        onClicked: popup.confirmBtnClicked()
    }
}
