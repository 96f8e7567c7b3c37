import QtQuick 2.15
import "../../Controls"

// A switch of the page with its label and a hover tip. `checked` is the
// manager's value; a click reports the state asked for in switched(on).
Item {
    id: row
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property alias label: caption.text
    property string tip: ""
    property bool checked: false
    readonly property bool tipShown: tipArea.hovered

    signal switched(bool on)

    implicitWidth: caption.implicitWidth + 40 * s + toggle.width + 16 * s
    implicitHeight: 28 * s

    Text {
        id: caption
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 15 * row.s
        font.family: row.fonts ? row.fonts.oppoSansM : ""
        color: row.theme ? row.theme.color1 : "#000000"
    }
    Image {
        id: tipIcon
        objectName: "tipIcon"
        anchors.left: caption.right
        anchors.leftMargin: 6 * row.s
        anchors.verticalCenter: parent.verticalCenter
        width: 16 * row.s
        height: width
        sourceSize: Qt.size(width, height)
        source: "qrc:/Image/Function/Performance/prompt.svg"
        TrMouseArea {
            id: tipArea
            anchors.fill: parent
        }
    }
    CustomToggleButton {
        id: toggle
        objectName: "toggle"
        anchors.left: tipIcon.right
        anchors.leftMargin: 16 * row.s
        anchors.verticalCenter: parent.verticalCenter
        s: row.s
        theme: row.theme
        width: 46 * row.s
        height: 20 * row.s
        checkable: false
        checked: row.checked
        onClicked: row.switched(!row.checked)
    }
    Rectangle {
        objectName: "tipBubble"
        visible: row.tipShown
        z: 10
        x: tipIcon.x - 20 * row.s
        y: row.height + 4 * row.s
        width: 320 * row.s
        height: tipText.implicitHeight + 20 * row.s
        radius: 8 * row.s
        color: row.theme ? row.theme.color7 : "#FFFFFF"
        border.width: 1
        border.color: row.theme ? row.theme.color6 : "#E8EAED"
        Text {
            id: tipText
            anchors.fill: parent
            anchors.margins: 10 * row.s
            wrapMode: Text.WordWrap
            text: row.tip
            font.pixelSize: 13 * row.s
            font.family: row.fonts ? row.fonts.oppoSansM : ""
            color: row.theme ? row.theme.color4 : "#3B3D41"
        }
    }
}
