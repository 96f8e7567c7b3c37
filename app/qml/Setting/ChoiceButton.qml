import QtQuick 2.15
import "../Controls"

// A round choice with its text: one of a group where the owner decides which is
// checked (it never checks itself); a click only emits clicked().
Item {
    id: choice
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool checked: false
    property alias text: label.text
    signal clicked()

    implicitWidth: mark.width + 8 * s + label.implicitWidth
    implicitHeight: 24 * s
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1 : 0.45

    Rectangle {
        id: mark
        objectName: "mark"
        width: 18 * choice.s
        height: width
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: "transparent"
        border.width: 2 * choice.s
        border.color: choice.checked ? (choice.theme ? choice.theme.auxiliaryColor : "#205EFF")
                                     : (choice.theme ? choice.theme.neutral6 : "#A6A9B2")
        Rectangle {
            visible: choice.checked
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            radius: width / 2
            color: choice.theme ? choice.theme.auxiliaryColor : "#205EFF"
        }
    }
    Text {
        id: label
        anchors.left: mark.right
        anchors.leftMargin: 8 * choice.s
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 14 * choice.s
        font.family: choice.fonts ? choice.fonts.oppoSansR : ""
        color: choice.theme ? choice.theme.color2 : "#1E2024"
    }
    TrMouseArea {
        anchors.fill: parent
        enabled: choice.enabled
        onClicked: choice.clicked()
    }
}
