import QtQuick 2.15

// The status message at the top of the main window, driven by promptManager.
Rectangle {
    id: popup
    property real s: window ? window.scale : 1
    property string state_: "normal"
    property alias text: label.text
    property QtObject fonts
    readonly property bool isTip: state_ === "tip"

    function looks(state) {
        switch (state) {
        case "normal": return { bg: "#EBF2FF", icon: "qrc:/Image/Log/prompt_normal.svg", fg: "#000000" }
        case "success": return { bg: "#C6F3D7", icon: "qrc:/Image/Log/prompt_success.svg", fg: "#000000" }
        case "tip": return { bg: "#C6F3D7", icon: "", fg: "#57585A" }
        case "warn": return { bg: "#FFD9C2", icon: "qrc:/Image/Log/prompt_warn.svg", fg: "#000000" }
        default: return { bg: "#FFD8D2", icon: "qrc:/Image/Log/prompt_error.svg", fg: "#000000" }
        }
    }
    readonly property var look: looks(state_)

    objectName: "promptPopup"
    anchors.top: parent.top
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.topMargin: (isTip ? 112 : 100) * s
    height: (isTip ? 26 : 38) * s
    width: isTip ? (20 * s + label.contentWidth) : 1118 * s
    radius: 6 * s
    color: look.bg
    opacity: 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 1000 } }

    // Hidden until a message comes: its picture waits for the first frame, so
    // that the start reads no picture (and loads no picture format) before it.
    LaterImage {
        id: icon
        visible: popup.look.icon !== ""
        picture: popup.look.icon
        width: 20 * popup.s
        height: 20 * popup.s
        sourceSize: Qt.size(width, height)
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 10 * popup.s
    }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: icon.visible ? icon.right : parent.left
        anchors.leftMargin: (icon.visible ? 8 : 10) * popup.s
        width: popup.isTip ? implicitWidth : 1042 * popup.s
        wrapMode: Text.WordWrap
        font.pixelSize: 14 * popup.s
        font.family: popup.fonts ? popup.fonts.oppoSansM : ""
        font.weight: Font.Medium
        color: popup.look.fg
    }

    Connections {
        target: promptManager
        ignoreUnknownSignals: true
        function onDisplayPromptPopup(state, text) {
            popup.state_ = state
            popup.text = text
            popup.opacity = 1
        }
        function onHidePromptPopup() { popup.opacity = 0 }
    }
}
