import QtQuick 2.15
import QtQuick.Window 2.15
import "../Component"

// The switch tip near the bottom-right corner of the screen: what was switched on
// the device, shown for a moment without taking the focus.
Window {
    id: tip
    readonly property real s: window ? window.scale : 1
    readonly property QtObject theme: themeFiles.current
    readonly property QtObject fonts: fontLoader.item

    width: 350 * s
    height: 140 * s
    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    modality: Qt.NonModal
    visible: false
    color: "transparent"

    ThemeFiles {
        id: themeFiles
        file: themeManager && themeManager.currentTheme !== "" ? themeManager.currentTheme : "LightTheme.qml"
    }
    Loader { id: fontLoader; source: "qrc:/FontManager.qml" }

    function shortened(text) {
        var t = qsTranslate("ViewHandler", text)
        return t.length > 15 ? t.substring(0, 15) + "..." : t
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        border.width: 1
        border.color: "#11000000"
        color: tip.theme ? tip.theme.backgroundColor : "#F4F6F7"

        Row {
            id: head
            x: 16 * tip.s
            y: 16 * tip.s
            spacing: 8 * tip.s
            Image {
                source: window ? window.appIcon : ""
                width: 16 * tip.s; height: 16 * tip.s
                sourceSize: Qt.size(width, height)
            }
            Text {
                text: qsTr("K BAY")
                font.pixelSize: 12 * tip.s
                font.family: tip.fonts ? tip.fonts.oppoSansM : ""
                color: tip.theme ? tip.theme.primary : "#97B9FF"
            }
        }
        Text {
            id: device
            anchors.top: head.bottom
            anchors.topMargin: 8 * tip.s
            anchors.horizontalCenter: parent.horizontalCenter
            text: window ? window.deviceName : ""
            font.pixelSize: 16 * tip.s
            font.family: tip.fonts ? tip.fonts.oppoSansM : ""
            color: tip.theme ? tip.theme.color1 : "#000000"
        }
        Text {
            id: one
            anchors.top: device.bottom
            anchors.topMargin: 8 * tip.s
            anchors.horizontalCenter: parent.horizontalCenter
            text: window ? window.popupTextOne : ""
            font.pixelSize: 16 * tip.s
            font.family: tip.fonts ? tip.fonts.oppoSansM : ""
            color: tip.theme ? tip.theme.color1 : "#000000"
        }
        Text {
            anchors.top: one.bottom
            anchors.topMargin: 8 * tip.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 32 * tip.s
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.RichText
            text: window ? (window.popupTextTwo + "：  " + tip.shortened(window.popupTextThree)) : ""
            font.pixelSize: 14 * tip.s
            font.family: tip.fonts ? tip.fonts.oppoSansM : ""
            color: tip.theme ? tip.theme.color3 : "#3B3D41"
        }
    }
}
