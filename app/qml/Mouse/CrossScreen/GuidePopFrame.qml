import QtQuick 2.15
import "../../Controls"
import "CrossScreenLogic.js" as Logic

// The frame of the two instruction pop-ups: the title "Operating Instructions",
// the mode's picture for the theme, the texts the pop-up puts in, and two
// buttons. It centres itself on its parent, 5 pixels above the middle, every
// time it opens.
Rectangle {
    id: frame
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool light: true
    property bool lanMode: true
    property string leftText: ""
    property string rightText: qsTr("Confirm")
    default property alias content: body.data

    signal leftClicked()
    signal rightClicked()

    function open() {
        if (parent) {
            x = (parent.width - width) / 2
            y = (parent.height - height) / 2 - 5 * s
        }
        visible = true
    }
    function close() { visible = false }

    visible: false
    width: 560 * s
    height: column.implicitHeight + 48 * s
    radius: 16 * s
    color: theme ? theme.color7 : "#FFFFFF"

    // Nothing behind the pop-up reacts to its clicks.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 24 * frame.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 48 * frame.s
        spacing: 14 * frame.s
        Text {
            objectName: "guideTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Operating Instructions")
            font.pixelSize: 18 * frame.s
            font.family: frame.fonts ? frame.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: frame.theme ? frame.theme.color1 : "#000000"
        }
        Image {
            objectName: "guidePicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400 * frame.s
            height: 130 * frame.s
            sourceSize: Qt.size(width, height)
            source: Logic.guidePicture(frame.lanMode, frame.light)
        }
        Column {
            id: body
            width: parent.width
            spacing: 6 * frame.s
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16 * frame.s
            CustomTextButton {
                objectName: "guideLeftButton"
                s: frame.s
                theme: frame.theme
                fonts: frame.fonts
                text: frame.leftText
                onClicked: frame.leftClicked()
            }
            CustomTextButton {
                objectName: "guideConfirmButton"
                s: frame.s
                theme: frame.theme
                fonts: frame.fonts
                accent: true
                text: frame.rightText
                onClicked: frame.rightClicked()
            }
        }
    }
}
